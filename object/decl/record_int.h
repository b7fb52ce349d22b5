// Helpers shared by the modules of the `record` class: the parts of a locked record and the
// questions its attribute, query and copy modules ask about records.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/record.h"

namespace yrecord {

constexpr const char* kModule = "object/record";

inline YRecordPart* part(void* object) {
    return YRecordPartOf(object);
}
inline YInheritPart* inheritOf(void* object) {
    return &static_cast<YRecordObject*>(object)->inherit;
}
inline YUserdataPart* userdataOf(void* object) {
    return &static_cast<YRecordObject*>(object)->userdata;
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
// Records and forms (and links standing for them).
inline bool isRecord(PK_ID id) {
    const YClassRecord* cls = id && YObjectIsLive(id) ? YObjectClass(id) : nullptr;
    return cls && YClassDerives(cls, &YRecordClassRec);
}
inline bool isParameter(PK_ID id) {
    return id && YObjectQuery(id, YA_parameter, 0);
}

extern const YRecordPart kDefaults;

// Set, set void and get of the record's own attributes: 1 handled, 0 failed, -1 not one
// of them.
int attributes(YMessage* msg);

} // namespace yrecord
