// Inside the `timer` class: the part accessors and the handlers its files share.
#pragma once

#include "object/core/slot.h"
#include "object/decl/timerobj.h"

namespace ytimer {
inline constexpr const char* kModule = "object/timer";

inline YTimerPart* part(void* object) {
    return YTimerPartOf(object);
}
inline YInheritPart* inheritOf(void* object) {
    return &static_cast<YTimerObject*>(object)->inherit;
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
inline YClassRecord* parentClass() {
    return YTimerClassRec.parent;
}

extern const YTimerPart kDefaults;

// The dialog (module) of the timer runs.
bool running(void* object);
// Whether it still has events to raise.
inline bool eventsLeft(const YTimerPart* p) {
    return p->count == 0 || p->remaining > 0;
}
// Replaces a text slot by a copy of `text` (null or "" leaves none).
void setText(char** slot, const char* text);

// Set, set void and get of the timer's own attributes: 1 handled, 0 failed, -1 not one of
// them.
int attributes(YMessage* msg);
} // namespace ytimer
