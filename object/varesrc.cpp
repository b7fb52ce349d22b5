// The `format` class, as far as typed assignment needs it: the default variant of an
// unnamed format, with its format string and its format procedure.
#include "object/varesrc.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/assign.h"
#include "object/slot.h"
#include "object/types.h"

namespace {
constexpr const char* kModule = "object/varesrc";
// A key of this value never matches in YVaresrcFindEntry, so a caller can look up by one key alone
// by passing it as the other.
constexpr unsigned kNoKey = 0xFFFF;

YFormatObject* format(void* object) {
    return static_cast<YFormatObject*>(object);
}

// The error carries severity E, this module's tag and the caller's line.
void raise(unsigned index, unsigned line) {
    YErrorRaiseCode(YErrorCode(index, YSEV_E), kModule, line, 0);
}

// Storing YMemFree's result nulls the string pointer. The procedure's reference is released along
// with it.
void releaseEntry(PK_ID id, YVaresrcEntry* entry) {
    entry->format = static_cast<char*>(YMemFree(entry->format));
    YValueRelease(id, &entry->procedure);
}

// The string is copied before the old format string is freed, so a `string` that points into this
// entry's own format string is still readable. The old string goes only after both the copy and
// the procedure assignment have succeeded.
int setVariant(PK_ID id, YFormatObject* f, const char* string, const YValue* procedure) {
    // Any locked object can arrive here, so the class is checked before the record is read as a
    // format.
    if (f->header.cls != &YFormatClassRec) {
        raise(YE_ClassClash, __LINE__);
        return 0;
    }
    char* copy = string ? YMemStrdup(string) : nullptr;
    if (string && !copy) return 0;
    YValue proc = procedure ? *procedure : YValue{};
    if (!YValueAssign(id, &f->entry.procedure, &proc, 0)) {
        YMemFree(copy);
        return 0;
    }
    YMemFree(f->entry.format);
    f->entry.format = copy;
    f->entry.variant = 0;
    // The string "%d", for example, gives sizeof(YVaresrcEntry) + 2.
    f->entry.length = static_cast<uint16_t>(sizeof(YVaresrcEntry) + (copy ? std::strlen(copy) : 0));
    // A count of 1 marks the entry as present. YVaresrcFindEntry answers null while it is 0.
    f->variantCount = 1;
    return 1;
}
} // namespace

int YFormatClassFunc(YMessage* msg) {
    YFormatObject* f = format(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        f->resrc = YResrcPart{msg->parent, 0};
        f->variantCount = 0;
        f->entry = YVaresrcEntry{};
        break;
    // Only the procedure's reference is dropped here. The format string stays until YM_DESTROY.
    case YM_RELEASEREFS:
        YValueDropRef(msg->id, &f->entry.procedure.type, &f->entry.procedure.v);
        break;
    case YM_DESTROY:
        releaseEntry(msg->id, &f->entry);
        f->variantCount = 0;
        break;
    default: break;
    }
    // Every message, handled or not, goes on to the parent class afterwards.
    return YFormatClassRec.parent->classfunc(msg);
}

intptr_t YFormatQuery(void* object, PK_Attribute query, intptr_t arg) {
    // The parent comes straight from the resource part. Every other query goes to the parent
    // class.
    if (query == YA_parent) return format(object)->resrc.parent;
    return YFormatClassRec.parent->queryfunc(object, query, arg);
}

// Only the default variant is kept; other variant numbers are refused.
int YFormatSetVariant(PK_ID id, void* locked, unsigned variant, const char* string,
                      const YValue* procedure) {
    if (variant != 0) {
        raise(YE_IndexRange, __LINE__);
        return 0;
    }
    // A caller's lock is reused rather than locking twice, and only a lock taken here is undone.
    void* object = locked ? locked : YObjectLock(id);
    int ok = setVariant(id, format(object), string, procedure);
    if (!locked) YObjectUnlock(id, object);
    return ok;
}

const YVaresrcEntry* YVaresrcFindEntry(PK_ID id, unsigned key1, unsigned key2) {
    if (!id || !YObjectIsLive(id) || YObjectClassRaw(id) != &YFormatClassRec) return nullptr;
    void* object = YObjectLock(id);
    YFormatObject* f = format(object);
    YObjectUnlock(id, object); // the entry stays with the live format
    if (!f->variantCount) return nullptr;
    unsigned number = f->entry.variant;
    // With the entry at variant 0, keys (0xFFFF, 0) match through key2. Keys (3, 0xFFFF) give
    // null.
    return (key1 != kNoKey && number == key1) || (key2 != kNoKey && number == key2) ? &f->entry
                                                                                    : nullptr;
}
