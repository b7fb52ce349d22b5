// Inside the resources with variants: part accessors, the class-checked record, and the entry
// operations of the classes whose entries own memory or hold references.
#pragma once

#include "file/error.h"
#include "object/core/slot.h"
#include "object/resources/varesrc.h"

namespace yvaresrc {
inline YVaresrcPart* part(void* object) {
    return &static_cast<YVaresrcObject*>(object)->varesrc;
}
inline unsigned instanceSize(void* object) {
    return YHeader(object)->cls->instanceSize;
}
inline unsigned entryBytes(void* object) {
    return part(object)->totalSize - instanceSize(object);
}
// The record of an object ID when the object is alive and of the class (or derived from it);
// else an error of `module` and no record. A record the caller has locked (`locked`) is used
// as it is; otherwise the object is locked for the holder's scope.
class ClassRecord {
  public:
    ClassRecord(PK_ID id, void* locked, YClassRecord* cls, const char* module, unsigned line);
    void* object() const { return object_; }

  private:
    YObjectLockGuard own_;
    void* object_ = nullptr;
};
} // namespace yvaresrc

// What a class whose entries own memory or references does with them.
struct YVaresrcEntryOps {
    void (*release)(PK_ID owner, YVaresrcEntry* entry);  // everything the entry owns
    int (*adopt)(PK_ID owner, YVaresrcEntry* entry);     // after a byte copy; 0: failed
    void (*dropRefs)(PK_ID owner, YVaresrcEntry* entry); // references only
    unsigned (*remap)(PK_ID owner, YVaresrcEntry* entry, const YMessage* msg);
};
extern const YVaresrcEntryOps YFormatEntryOps, YDataexchEntryOps;

// Format variants (object/resources/varesrcfmt.cpp): stores the string and procedure of a variant
// of a locked format; resolves the pending procedure names after loading (0 after a failure).
int YFormatStoreVariant(PK_ID id, void* object, unsigned variant, const char* string,
                        const YValue* procedure);
int YFormatFinishEntries(YMessage* msg);

// Stores an entry that a setter built: class check, size limits, the entry itself. The
// entry's size field must be set. 1 on success; 0 after an error.
int YVaresrcStore(PK_ID id, void* locked, YClassRecord* cls, const char* module, unsigned variant,
                  const YVaresrcEntry* entry);
