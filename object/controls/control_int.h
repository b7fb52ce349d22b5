// Inside the `control` class: the part accessors and the handlers its files share.
#pragma once

#include "object/controls/control.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

namespace ycontrol {
inline constexpr const char* kModule = "object/control";

inline YControlPart* part(void* object) {
    return YControlPartOf(object);
}
inline YInheritPart* inheritOf(void* object) {
    return &static_cast<YControlObject*>(object)->inherit;
}
inline YClassRecord* parentClass() {
    return YControlClassRec.parent;
}
inline int passOn(YMessage* msg) {
    return parentClass()->classfunc(msg);
}

extern const YControlPart kDefaults;

// Set, setvoid and get of the class's own attributes: 1 handled, 0 failed, -1 not one of
// them (controlattr.cpp).
int attributes(YMessage* msg);
// The client-mode hand-through of a user-defined attribute or method: the message's result,
// or -1 when the message is not handed through (controlcall.cpp).
int handThrough(YMessage* msg);
// Takes or releases the one child (controlquery.cpp).
int takeChild(void* object, PK_ID child, int* position);
} // namespace ycontrol
