// Helpers shared by the files of the class `object`: its part, its attribute table and the
// rules that span them (visibility, the override state).
#pragma once

#include "file/count.h"

#include "object/core/thing.h"
#include "object/visual/objbase.h"
#include "object/visual/partkit.h"

namespace yobject {

constexpr const char* kModule = YObjectKit.module;

// The kit rows the part's rules take: `.sensitive`, `.navigable` and the six references,
// every row after `.visible`.
inline constexpr YKitPart kPart = {kModule,         YObjectKit.offset,
                                   YObjectKit.size, YObjectKit.defaults,
                                   YObjectRows + 1, YCount(YObjectRows) - 1};

inline YObjectRecord* record(void* object) {
    return static_cast<YObjectRecord*>(object);
}
inline YObjectPart* part(void* object) {
    return &record(object)->base;
}
inline bool realized(void* object) {
    return YWsiFlags(object) & YWSI_REALIZED;
}
inline bool noIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}

// The engine's override state: on while the setup object holds an override cursor.
bool overrideOn();
// The override cursor that replaces an object's own sensitivity and cursor: the state is
// on and the object has no peer of its own (peer mode 0). 0 otherwise.
PK_ID overrideFor(void* object);

// `.visible` and `.ed_visible`: -1 for other attributes, else the message's result.
int setVisibility(YMessage* msg);
int setVoidVisibility(YMessage* msg);
int getVisibility(YMessage* msg);
// An inherited `.visible` takes the source part's value and the object is shown again.
void propagateVisible(YMessage* msg, const YObjectPart& source);

// The attribute messages: -1 when the attribute is none of `object`'s.
int setAttribute(YMessage* msg);
int setVoidAttribute(YMessage* msg);
int getAttribute(YMessage* msg);

} // namespace yobject
