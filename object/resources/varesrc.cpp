// The entry list of the resources with variants: insert, replace and remove of the entry of
// a key, lookup by (current key, 0), and the `varesrc` class messages that create, copy and
// free the list. The list is one buffer owned by the object; it grows exactly as needed and
// is not shrunk (a shrink must not fail), so the buffer may be longer than the entries.
#include <cstring>

#include "file/alloc.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/varesrc";
constexpr unsigned kVaresrcMaxTotal = 0xFFFF;

YVaresrcEntry* varesrcAt(YVaresrcPart* p, unsigned offset) {
    return reinterpret_cast<YVaresrcEntry*>(p->entries + offset);
}

// The entry operations of the object's class, or null for entries of plain bytes.
const YVaresrcEntryOps* opsOf(const YClassRecord* cls) {
    static const struct {
        const YClassRecord* cls;
        const YVaresrcEntryOps* ops;
    } kTable[] = {{&YFormatClassRec, &YFormatEntryOps}, {&YDataexchClassRec, &YDataexchEntryOps}};
    for (; cls; cls = cls->parent)
        for (const auto& row : kTable)
            if (row.cls == cls) return row.ops;
    return nullptr;
}

// Gives back what the first `count` entries of a buffer own.
void releaseEntries(PK_ID id, const YVaresrcEntryOps* ops, uint8_t* buffer, unsigned count) {
    if (!ops) return;
    for (unsigned offset = 0, k = 0; k < count; ++k) {
        auto* e = reinterpret_cast<YVaresrcEntry*>(buffer + offset);
        offset += YEntrySize(e);
        ops->release(id, e);
    }
}

void releaseAll(PK_ID id, void* object) {
    YVaresrcPart* p = part(object);
    releaseEntries(id, opsOf(YHeader(object)->cls), p->entries, p->entryCount);
    p->entries = static_cast<uint8_t*>(YMemFree(p->entries));
    p->entryCount = 0;
    p->totalSize = static_cast<uint16_t>(instanceSize(object));
}

// A copy of the source's entries, owned by the copy; null after an error (or when the
// source has none: then *ok stays true).
uint8_t* varesrcCopyEntries(PK_ID id, void* object, void* source, bool* ok) {
    YVaresrcPart* from = part(source);
    unsigned bytes = entryBytes(source);
    *ok = true;
    if (!from->entryCount) return nullptr;
    auto* buffer = static_cast<uint8_t*>(YMemAlloc(bytes));
    *ok = buffer != nullptr;
    if (!buffer) return nullptr;
    std::memcpy(buffer, from->entries, bytes);
    const YVaresrcEntryOps* ops = opsOf(YHeader(object)->cls);
    for (unsigned offset = 0, k = 0; ops && k < from->entryCount; ++k) {
        auto* e = reinterpret_cast<YVaresrcEntry*>(buffer + offset);
        if (!ops->adopt(id, e)) { // what it made is given back; the rest is not its own
            releaseEntries(id, ops, buffer, k);
            *ok = false;
            return static_cast<uint8_t*>(YMemFree(buffer));
        }
        offset += YEntrySize(e);
    }
    return buffer;
}

// Copy: the new list is made first, so that a failure leaves the object as it was.
int varesrcCopy(YMessage* msg) {
    void* source = YObjectLock(msg->source);
    bool ok = true;
    uint8_t* buffer = varesrcCopyEntries(msg->id, msg->object, source, &ok);
    YVaresrcPart from = *part(source);
    YObjectUnlock(msg->source, source);
    if (!ok) return 0;
    if (!YVaresrcClassRec.parent->classfunc(msg)) {
        releaseEntries(msg->id, opsOf(YHeader(msg->object)->cls), buffer, from.entryCount);
        YMemFree(buffer);
        return 0;
    }
    releaseAll(msg->id, msg->object);
    *part(msg->object) = YVaresrcPart{from.totalSize, from.entryCount, buffer};
    return 1;
}

void varesrcEachEntry(YMessage* msg,
                      void (*step)(YMessage*, const YVaresrcEntryOps*, YVaresrcEntry*)) {
    const YVaresrcEntryOps* ops = opsOf(YHeader(msg->object)->cls);
    if (!ops) return;
    for (YVaresrcEntry* e = YVaresrcFirstEntry(msg->object); e;
         e = YVaresrcNextEntry(msg->object, e))
        step(msg, ops, e);
}
} // namespace

// --- the entry list --------------------------------------------------------------------------

YVaresrcEntry* YVaresrcFirstEntry(void* object) {
    YVaresrcPart* p = part(object);
    return p->entryCount ? varesrcAt(p, 0) : nullptr;
}

YVaresrcEntry* YVaresrcNextEntry(void* object, const YVaresrcEntry* entry) {
    YVaresrcPart* p = part(object);
    auto offset = static_cast<unsigned>(YEntryData(entry) - p->entries) + YEntrySize(entry);
    return offset < entryBytes(object) ? varesrcAt(p, offset) : nullptr;
}

int YVaresrcSetEntry(void* object, unsigned key, const YVaresrcEntry* entry, YVaresrcEntry** out) {
    if (key >= YVARIANT_NONE) return Y_RAISE(YE_IndexRange, 0); // 16 bits, no skip key
    YVaresrcPart* p = part(object);
    unsigned used = entryBytes(object);
    unsigned offset = 0, k = 0;
    while (k < p->entryCount && YEntryKey(varesrcAt(p, offset)) < key) {
        offset += YEntrySize(varesrcAt(p, offset));
        ++k;
    }
    bool found = k < p->entryCount && YEntryKey(varesrcAt(p, offset)) == key;
    unsigned oldSize = found ? YEntrySize(varesrcAt(p, offset)) : 0;
    unsigned tail = used - offset - oldSize; // bytes after the old entry
    if (!entry) {
        if (!found) return 1;
        std::memmove(p->entries + offset, p->entries + offset + oldSize, tail);
        p->totalSize = static_cast<uint16_t>(p->totalSize - oldSize);
        if (--p->entryCount == 0) p->entries = static_cast<uint8_t*>(YMemFree(p->entries));
        return 1;
    }
    unsigned size = YEntrySize(entry);
    if (size < YENTRY_HEADER || p->totalSize - oldSize + size > kVaresrcMaxTotal)
        return Y_RAISE(YE_RangeErr, 0);
    if (size > oldSize) {
        void* grown = YMemRealloc(p->entries, used - oldSize + size);
        if (!grown) {
            Y_RAISE(YE_XXXX, 1);
            return 0;
        }
        p->entries = static_cast<uint8_t*>(grown);
    }
    std::memmove(p->entries + offset + size, p->entries + offset + oldSize, tail);
    p->totalSize = static_cast<uint16_t>(p->totalSize - oldSize + size);
    if (!found) ++p->entryCount;
    YVaresrcEntry* stored = varesrcAt(p, offset);
    YEntryPut16(stored, 0, size);
    YEntryPut16(stored, 2, key);
    if (out)
        *out = stored;
    else
        std::memcpy(YEntryData(stored) + YENTRY_HEADER, YEntryData(entry) + YENTRY_HEADER,
                    size - YENTRY_HEADER);
    return 1;
}

const YVaresrcEntry* YVaresrcFindEntryIn(void* object, unsigned key1, unsigned key2) {
    YVaresrcPart* p = part(object);
    for (unsigned key : {key1, key2}) {
        if (key == YVARIANT_NONE) continue;
        unsigned offset = 0;
        for (unsigned k = 0; k < p->entryCount; ++k) {
            const YVaresrcEntry* e = varesrcAt(p, offset);
            if (YEntryKey(e) == key) return e;
            if (YEntryKey(e) > key) break;
            offset += YEntrySize(e);
        }
    }
    return nullptr;
}

const YVaresrcEntry* YVaresrcFindEntry(PK_ID id, unsigned key1, unsigned key2) {
    if (!id || !YObjectIsLive(id) || !YClassDerives(YObjectClassRaw(id), &YVaresrcClassRec))
        return nullptr;
    void* object = YObjectLock(id);
    const YVaresrcEntry* e = YVaresrcFindEntryIn(object, key1, key2);
    YObjectUnlock(id, object); // the entries stay with the live object
    return e;
}

// --- storing for the setters -------------------------------------------------------------

yvaresrc::ClassRecord::ClassRecord(PK_ID id, void* locked, YClassRecord* cls, const char* module,
                                   unsigned line) {
    if (locked) {
        if (YClassDerives(YHeader(locked)->cls, cls)) object_ = locked;
    } else if (id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), cls)) {
        own_ = YObjectLockGuard(id);
        object_ = own_.object();
    }
    if (!object_) YErrorRaiseIndex(YE_ClassClash, module, line, 0);
}

int YVaresrcStore(PK_ID id, void* locked, YClassRecord* cls, const char* module, unsigned variant,
                  const YVaresrcEntry* entry) {
    ClassRecord held(id, locked, cls, module, __LINE__);
    if (!held.object()) return 0;
    if (variant >= YVARIANT_NONE) return YErrorRaiseIndex(YE_IndexRange, module, __LINE__, 0);
    return YVaresrcSetEntry(held.object(), variant, entry, nullptr);
}

// --- class messages ----------------------------------------------------------------------

int YVaresrcClassFunc(YMessage* msg) {
    YVaresrcPart* p = part(msg->object);
    YClassRecord* parent = YVaresrcClassRec.parent;
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) {
            Y_ASSERT(instanceSize(msg->object) != 0, kModule);
            *p = YVaresrcPart{static_cast<uint16_t>(instanceSize(msg->object)), 0, nullptr};
        }
        return parent->classfunc(msg);
    case YM_COPY: return varesrcCopy(msg);
    case YM_DESTROY:
        releaseAll(msg->id, msg->object);
        parent->classfunc(msg);
        return 0;
    case YM_RELEASEREFS:
        varesrcEachEntry(msg, [](YMessage* m, const YVaresrcEntryOps* ops, YVaresrcEntry* e) {
            ops->dropRefs(m->id, e);
        });
        return parent->classfunc(msg);
    case YM_REMAP:
        varesrcEachEntry(msg, [](YMessage* m, const YVaresrcEntryOps* ops, YVaresrcEntry* e) {
            m->resultWord += ops->remap(m->id, e, m);
        });
        parent->classfunc(msg);
        return 0;
    case YM_RELEASEDATA: parent->classfunc(msg); return 1;
    default: return parent->classfunc(msg);
    }
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YVaresrcClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YVaresrcObject),
    .code = YCode('v', 'r'),
    .name = "varesrc",
    .fields = YVaresrcFields,
    .fieldCount = YVARESRC_FIELDS,
    .classfunc = YVaresrcClassFunc,
};
