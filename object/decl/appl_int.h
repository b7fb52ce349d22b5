// Inside the `application` class: the part accessors and the attribute handlers shared by
// its files.
#pragma once

#include "object/core/slot.h"
#include "object/decl/appl.h"

namespace yappl {
inline constexpr const char* kModule = "object/appl";

inline YApplPart* part(void* object) {
    return YApplPartOf(object);
}
inline PK_ID ownId(void* object) {
    return YHeader(object)->id;
}
inline YClassRecord* parentClass() {
    return YApplicationClassRec.parent;
}
inline YApplWsi* wsiOf(void* object) {
    return static_cast<YApplWsi*>(YWsiPart(object));
}
// The module of the application is started (its dialog runs).
bool running(void* object);
// The module of the application is in edit mode (`.Editable`).
bool editable(void* object);

// The attribute handlers of `classfunc`: 1 done, 0 failed.
int setAttribute(YMessage* msg);
int getAttribute(YMessage* msg);
} // namespace yappl
