// Helpers shared by the files of the `link` class (link*.cpp).
#pragma once

#include "object/core/link.h"
#include "object/core/slot.h"

namespace ylink {

constexpr const char* kModule = "object/link";

inline YLinkPart* part(void* object) {
    return YLinkPartOf(object);
}
inline PK_ID ownId(void* object) {
    return YHeader(object)->id;
}
inline bool isLink(PK_ID id) {
    return id && YObjectClassRaw(id) == &YLinkClassRec;
}
// The parent class of `link`: everything the link does not handle goes there.
inline YClassRecord* parentClass() {
    return YLinkClassRec.parent;
}

// The set and get tables (linkattr.cpp): 1 or 0 when handled, -1 for the parent class.
int setAttr(YMessage* msg);
int getAttr(YMessage* msg);

} // namespace ylink
