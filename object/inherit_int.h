// Helpers shared by the modules of the `inherit` class: the part of a locked object, the
// model link and the instance lists.
#pragma once

#include <cstdint>

#include "object/class.h"
#include "object/inherit.h"
#include "object/slot.h"
#include "object/thing.h"

namespace yinherit {

constexpr const char* kModule = "object/inherit";

// Pushes an error of this module (the stack emptied first) and answers 0.
int fail(unsigned index, unsigned line);

inline YInheritPart* part(void* object) {
    return &static_cast<YInheritObject*>(object)->inherit;
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
inline YClassRecord* classOf(void* object) {
    return YHeader(object)->cls;
}
inline intptr_t ask(void* object, PK_Attribute query, intptr_t arg = 0) {
    return classOf(object)->queryfunc(object, query, arg);
}
inline bool isInherit(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YInheritClassRec);
}

// Makes `model` the object's model: the object joins its instance list (not for a link)
// and holds a reference to it; the old model is left. 0 after an error, nothing changed.
int switchModel(void* object, PK_ID model);
// The object's model with its reference and instance-list entry dropped.
void leaveModel(void* object);

// Set, set void and get of the attributes of this class: 1 handled, 0 failed, -1 not one
// of them.
int attributes(YMessage* msg);

} // namespace yinherit
