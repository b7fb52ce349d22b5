// The members of a `userdata` part in binary dialog files: the table ('.m', 23 bytes per
// member) and, for each member in order, its value records (all forced): extras ('.S' and
// one ';d' per string set), indexed values (';a' and ';e'), a shadow (';S' and ';s'), or
// keyed values (';x', ';s' for a string default, ';p', ';f', ';i'). Strings are presence
// marks in the blocks and follow as records. The table is read aside and attached only when
// it is whole; its references are then noted for the end of the load.
#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/userdata.h"

namespace {

// Each layout size counts bytes in the file: a key entry is its encoded fields with the key word
// at 6 and the value word at 10 (6 + 4 + 4 = 14), and a shadow has its object word at 6 and its
// index word at 10.
constexpr uint32_t kBilememberEntry = 23, kExtras = 10, kShadow = 22, kKeyed = 12, kKey = 14;
constexpr uint32_t kSlot = 5; // a typed value: datatype byte and 4-byte payload

// The 4-byte payload of a value in the image: a presence mark for a string, nothing for a
// pointer, the word otherwise.
uint32_t bilememberPayloadWord(PK_Type type, const YPayload& v) {
    // A string's text is never in the block: it is written as a record after it, so the word only
    // says whether that record follows (1) or not (0).
    if (type == DT_string) return v.s != nullptr;
    if (type == DT_pointer || type == DT_deferred || type == DT_pending) return 0;
    return v.u;
}

// Decides on reading whether a string record must be taken next; any other datatype, or a string
// whose mark is 0, has no record.
bool bilememberMarked(PK_Type type, uint32_t word) {
    return type == DT_string && word != 0;
}

// --- writing --------------------------------------------------------------------------------

int writeSlots(const YTypedSlot* slots, uint16_t n) {
    // One spare byte keeps the block non-empty when n is 0. Slot k starts at byte 5k with its
    // payload at 5k + 1, so slot 2 occupies bytes 10 to 14.
    auto* bytes = static_cast<uint8_t*>(YMemCalloc(kSlot * n + 1));
    if (!bytes) return 0;
    for (uint16_t k = 0; k < n; ++k) {
        bytes[kSlot * k] = slots[k].type;
        YStore32(bytes + kSlot * k + 1, bilememberPayloadWord(slots[k].type, slots[k].v));
    }
    int ok = YBileWriteArray(YTag(';', 'a'), n, bytes, kSlot, 1);
    YMemFree(bytes);
    // The texts go in slot order and only for non-null strings, which is the order and test that
    // readSlots uses to take them back.
    for (uint16_t k = 0; ok && k < n; ++k)
        if (slots[k].type == DT_string && slots[k].v.s)
            ok = YBileWriteString(YTag(';', 'e'), slots[k].v.s, 1);
    return ok;
}

int writeShadow(const YShadowDesc* d) {
    uint8_t bytes[kShadow] = {};
    YFieldsEncode(bytes, d, YShadowDescFields, std::size(YShadowDescFields));
    YStore32(bytes + 6, bilememberPayloadWord(d->objectType, d->object));
    YStore32(bytes + 10, bilememberPayloadWord(d->indexType, d->index));
    // This check comes before any record is written, so a refused shadow leaves nothing of itself
    // in the file.
    if (d->objectType == DT_pending) return 0; // a label never resolved cannot be carried
    if (!YBileWriteRecord(YTag(';', 'S'), 1, bytes, kShadow, 1)) return 0;
    // The index text follows its ';S' record only when the index is a non-null string, which is
    // what the mark written at offset 10 says.
    if (d->indexType == DT_string && d->index.s)
        return YBileWriteString(YTag(';', 's'), d->index.s, 1);
    return 1;
}

int writeKeys(const YKeyedHeader* h, uint16_t n) {
    uint8_t head[kKeyed] = {};
    YFieldsEncode(head, h, YKeyedHeaderFields, std::size(YKeyedHeaderFields));
    YStore32(head + 4, bilememberPayloadWord(h->defaultType, h->defaultValue));
    // The header and its default text come before the key array; readKeys reads them in the same
    // order.
    if (!YBileWriteRecord(YTag(';', 'x'), 1, head, kKeyed, 1)) return 0;
    if (h->defaultType == DT_string && h->defaultValue.s &&
        !YBileWriteString(YTag(';', 's'), h->defaultValue.s, 1))
        return 0;
    auto* bytes = static_cast<uint8_t*>(YMemCalloc(kKey * n + 1));
    if (!bytes) return 0;
    for (uint16_t k = 0; k < n; ++k) {
        const YKeyEntry& e = h->keys[k];
        YFieldsEncode(bytes + kKey * k, &e, YKeyEntryFields, std::size(YKeyEntryFields));
        YStore32(bytes + kKey * k + 6, bilememberPayloadWord(e.keyType, e.key));
        YStore32(bytes + kKey * k + 10, bilememberPayloadWord(e.valueType, e.value));
    }
    int ok = YBileWriteArray(YTag(';', 'p'), n, bytes, kKey, 1);
    YMemFree(bytes);
    // Per entry the value text goes before the key text; readKeyEntries takes ';f' before ';i',
    // and swapping these would give each text to the wrong field.
    for (uint16_t k = 0; ok && k < n; ++k) {
        const YKeyEntry& e = h->keys[k];
        if (e.valueType == DT_string && e.value.s)
            ok = YBileWriteString(YTag(';', 'f'), e.value.s, 1);
        if (ok && e.keyType == DT_string && e.key.s)
            ok = YBileWriteString(YTag(';', 'i'), e.key.s, 1);
    }
    return ok;
}

int writeExtras(const YUserAttrExtras* x) {
    uint8_t bytes[kExtras] = {};
    YStore32(bytes, x->reposId != nullptr);
    YStore32(bytes + 4, x->convFormat != nullptr);
    // The size goes low byte first: 300 is written as 0x2C then 0x01, and readExtras rebuilds it
    // as 0x2C | 0x01 << 8.
    bytes[8] = static_cast<uint8_t>(x->size);
    bytes[9] = static_cast<uint8_t>(x->size >> 8);
    // Both texts share the tag ';d', so on reading they are told apart only by this order and by
    // the two presence marks.
    return YBileWriteRecord(YTag('.', 'S'), 1, bytes, kExtras, 1) &&
           (!x->reposId || YBileWriteString(YTag(';', 'd'), x->reposId, 1)) &&
           (!x->convFormat || YBileWriteString(YTag(';', 'd'), x->convFormat, 1));
}

int writeMember(YUserAttrEntry* e) {
    // Extras come before the shape's records because readMember reads them first, when the entry's
    // word at offset 15 is set.
    if (e->extras && !writeExtras(e->extras)) return 0;
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED: return writeSlots(static_cast<YTypedSlot*>(e->storage), e->count);
    case YUA_SHADOW: return writeShadow(static_cast<YShadowDesc*>(e->storage));
    case YUA_KEYED: return writeKeys(static_cast<YKeyedHeader*>(e->storage), e->count);
    // Other shapes write nothing; readMember accepts them only with a count of 0.
    default: return 1;
    }
}

int writeMembers(YUserdataPart* ud) {
    // No '.m' record is written for an empty table.
    if (ud->memberCount == 0) return 1;
    auto* bytes = static_cast<uint8_t*>(YMemCalloc(kBilememberEntry * ud->memberCount));
    if (!bytes) return 0;
    for (uint16_t k = 0; k < ud->memberCount; ++k)
        YFieldsEncode(bytes + kBilememberEntry * k, &ud->members[k], YUserAttrEntryFields,
                      std::size(YUserAttrEntryFields));
    int ok = YBileWriteArray(YTag('.', 'm'), ud->memberCount, bytes, kBilememberEntry);
    YMemFree(bytes);
    // The whole table comes first, then each member's records in table order. Reading depends on
    // this, since member k's records are found only after those of members 0 to k-1.
    for (uint16_t k = 0; ok && k < ud->memberCount; ++k) ok = writeMember(&ud->members[k]);
    return ok;
}

// --- reading a member table aside -----------------------------------------------------------

void freeSlots(YTypedSlot* slots, unsigned n, bool inEntry) {
    // Only string payloads are owned here. The block is freed only when it is not the entry's own
    // single slot.
    for (unsigned k = 0; slots && k < n; ++k)
        if (slots[k].type == DT_string) YMemFree(slots[k].v.s);
    if (!inEntry) YMemFree(slots);
}

void freeStorage(YUserAttrEntry* e) {
    if (e->extras) {
        YMemFree(e->extras->reposId);
        YMemFree(e->extras->convFormat);
        e->extras = static_cast<YUserAttrExtras*>(YMemFree(e->extras));
    }
    // The shape decides how storage is read: a slot block, one shadow descriptor, or a keyed
    // header with its key array.
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED: freeSlots(static_cast<YTypedSlot*>(e->storage), e->count, e->inlined); break;
    case YUA_SHADOW: {
        auto* d = static_cast<YShadowDesc*>(e->storage);
        if (d && d->indexType == DT_string) YMemFree(d->index.s);
        YMemFree(d);
        break;
    }
    case YUA_KEYED: {
        auto* h = static_cast<YKeyedHeader*>(e->storage);
        if (!h) break;
        if (h->defaultType == DT_string) YMemFree(h->defaultValue.s);
        for (unsigned k = 0; h->keys && k < e->count; ++k) {
            if (h->keys[k].keyType == DT_string) YMemFree(h->keys[k].key.s);
            if (h->keys[k].valueType == DT_string) YMemFree(h->keys[k].value.s);
        }
        YMemFree(h->keys);
        YMemFree(h);
        break;
    }
    default: break;
    }
    // With storage and the inlined flag reset, the entry no longer refers to anything just freed.
    e->storage = nullptr;
    e->inlined = 0;
}

// Members being read: freed with everything they hold unless attached.
struct Members {
    YUserAttrEntry* entries = nullptr;
    // The number of entries decoded so far. The destructor frees storage only for these, so
    // entries beyond the last decoded one are never walked.
    unsigned count = 0;
    Members() = default;
    Members(const Members&) = delete;
    Members& operator=(const Members&) = delete;
    ~Members() {
        for (unsigned k = 0; k < count; ++k) freeStorage(&entries[k]);
        YMemFree(entries);
    }
};

int bilememberReadString(uint16_t tag, char** to, bool present) {
    // An absent text leaves *to as it is. A text that is marked but comes back null makes the file
    // corrupt.
    if (!present) return 1;
    return YBileReadString(tag, to) && (*to ? 1 : YBileCorrupt(__LINE__));
}

int readExtras(YUserAttrEntry* e) {
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag('.', 'S'), kExtras, &n));
    if (!bytes) return 0;
    // The marks and the size are taken before the block is freed. All three fall back to zero when
    // the record does not hold exactly one element.
    const bool repos = n == 1 && YLoad32(bytes), conv = n == 1 && YLoad32(bytes + 4);
    const auto size = static_cast<uint16_t>(n == 1 ? bytes[8] | bytes[9] << 8 : 0);
    YMemFree(bytes);
    if (n != 1) return YBileCorrupt(__LINE__);
    e->extras = static_cast<YUserAttrExtras*>(YMemCalloc(sizeof(YUserAttrExtras)));
    if (!e->extras) return 0;
    e->extras->size = size;
    return bilememberReadString(YTag(';', 'd'), &e->extras->reposId, repos) &&
           bilememberReadString(YTag(';', 'd'), &e->extras->convFormat, conv);
}

int readSlots(YUserAttrEntry* e) {
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag(';', 'a'), kSlot, &n));
    if (!bytes) return 0;
    // The slot array must hold exactly the member's count from the table; any other length makes
    // the file corrupt.
    if (n != e->count) {
        YMemFree(bytes);
        return YBileCorrupt(__LINE__);
    }
    // One element stays in the entry (the table does not move once read).
    auto* slots = n == 1 ? &e->single
                  : n    ? static_cast<YTypedSlot*>(YMemCalloc(sizeof(YTypedSlot) * n))
                         : nullptr;
    // The comma expression frees the block and still returns 0, meaning an allocation failure
    // rather than a corrupt file.
    if (n && !slots) return YMemFree(bytes), 0;
    // Storage is attached before any text is read, so a failure part way through still lets
    // Members free the slots read so far.
    e->storage = slots;
    e->inlined = n == 1;
    // Every slot starts as void, so a failed read leaves freeSlots no string to free in the slots
    // not yet reached.
    for (uint32_t k = 0; k < n; ++k) slots[k].type = DT_void;
    int ok = 1;
    for (uint32_t k = 0; ok && k < n; ++k) {
        PK_Type type = bytes[kSlot * k];
        const uint32_t word = YLoad32(bytes + kSlot * k + 1);
        char* text = nullptr;
        ok = bilememberReadString(YTag(';', 'e'), &text, bilememberMarked(type, word));
        // A pending value reads back as void with an empty payload. Pointer and deferred slots
        // keep their datatype but also get no payload from the file.
        slots[k].type = type == DT_pending ? PK_Type{DT_void} : type;
        slots[k].v = YPayload{};
        if (type == DT_string)
            slots[k].v.s = text;
        else if (type != DT_pointer && type != DT_deferred && type != DT_pending)
            slots[k].v.u = word;
    }
    YMemFree(bytes);
    return ok;
}

int readShadow(YUserAttrEntry* e) {
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag(';', 'S'), kShadow, &n));
    if (!bytes) return 0;
    // A shadow member holds exactly one 22-byte record.
    auto* d = n == 1 ? static_cast<YShadowDesc*>(YMemCalloc(sizeof(YShadowDesc))) : nullptr;
    if (d) {
        YFieldsDecode(d, bytes, YShadowDescFields, std::size(YShadowDescFields), YBileRebase);
        d->object = YPayload{};
        d->index = YPayload{};
        d->object.u = YLoad32(bytes + 6);
        d->index.u = YLoad32(bytes + 10);
    }
    // Whether an index text follows is judged from the datatype and word in the file, before the
    // pending-to-void change and the clearing below.
    const bool text = d && bilememberMarked(d->indexType, YLoad32(bytes + 10));
    YMemFree(bytes);
    // When n is 1 but no descriptor exists, allocation failed and 0 is returned; any other count
    // makes the file corrupt.
    if (!d) return n == 1 ? 0 : YBileCorrupt(__LINE__);
    // The descriptor is attached before the checks below, so a corrupt object type still leaves it
    // to be freed with the entry.
    e->storage = d;
    // What a live index holds outside the file (a string, a pointer, a deferred or pending
    // value's handle) is never taken from it: a pending index comes back unset.
    if (d->indexType == DT_pending) d->indexType = DT_void;
    if (d->indexType == DT_string || d->indexType == DT_pointer || d->indexType == DT_deferred ||
        d->indexType == DT_void)
        d->index = YPayload{};
    // The object must be an object datatype, void, or 0; anything else is cleared and makes the
    // file corrupt.
    if (!YTypeIsObject(d->objectType) && d->objectType != DT_void && d->objectType != 0) {
        d->objectType = DT_void;
        d->object = YPayload{};
        return YBileCorrupt(__LINE__);
    }
    // This reads straight into index.s, which was cleared just above for a string index.
    return bilememberReadString(YTag(';', 's'), &d->index.s, text);
}

int readKeyEntries(YKeyedHeader* h, uint16_t count) {
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag(';', 'p'), kKey, &n));
    if (!bytes) return 0;
    // The entries must match the member's count and fit the header's capacity; for example, 5 keys
    // under a capacity of 4 are corrupt.
    if (n != count || n > h->capacity) {
        YMemFree(bytes);
        return YBileCorrupt(__LINE__);
    }
    // Room is made for the whole capacity plus one extra entry, all zeroed, even when fewer keys
    // are read.
    h->keys = static_cast<YKeyEntry*>(YMemCalloc(sizeof(YKeyEntry) * (h->capacity + 1u)));
    if (!h->keys) return YMemFree(bytes), 0;
    int ok = 1;
    for (uint32_t k = 0; ok && k < n; ++k) {
        YKeyEntry& entry = h->keys[k];
        const uint8_t* at = bytes + kKey * k;
        YFieldsDecode(&entry, at, YKeyEntryFields, std::size(YKeyEntryFields), YBileRebase);
        const uint32_t key = YLoad32(at + 6), value = YLoad32(at + 10);
        entry.key = YPayload{};
        entry.value = YPayload{};
        const PK_Type keyType = entry.keyType, valueType = entry.valueType;
        entry.keyType = entry.valueType = DT_void; // until their strings are read
        char *valueText = nullptr, *keyText = nullptr;
        ok = bilememberReadString(YTag(';', 'f'), &valueText, bilememberMarked(valueType, value)) &&
             bilememberReadString(YTag(';', 'i'), &keyText, bilememberMarked(keyType, key));
        // The datatypes are restored even after a failed read, so freeStorage still frees any text
        // that was read for this entry.
        entry.keyType = keyType;
        entry.valueType = valueType;
        if (keyType == DT_string)
            entry.key.s = keyText;
        else if (keyType != DT_pointer && keyType != DT_deferred)
            entry.key.u = key;
        if (valueType == DT_string)
            entry.value.s = valueText;
        else if (valueType != DT_pointer && valueType != DT_deferred)
            entry.value.u = value;
        // Pending key and value datatypes read back as void.
        if (keyType == DT_pending) entry.keyType = DT_void;
        if (valueType == DT_pending) entry.valueType = DT_void;
    }
    YMemFree(bytes);
    return ok;
}

int readKeys(YUserAttrEntry* e) {
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag(';', 'x'), kKeyed, &n));
    if (!bytes) return 0;
    // The keyed header is exactly one 12-byte record, with the default value's word at offset 4.
    auto* h = n == 1 ? static_cast<YKeyedHeader*>(YMemCalloc(sizeof(YKeyedHeader))) : nullptr;
    uint32_t word = 0;
    if (h) {
        YFieldsDecode(h, bytes, YKeyedHeaderFields, std::size(YKeyedHeaderFields), YBileRebase);
        word = YLoad32(bytes + 4);
    }
    YMemFree(bytes);
    if (!h) return n == 1 ? 0 : YBileCorrupt(__LINE__);
    // The header is attached before its default text and keys are read, so a later failure frees
    // it with the entry.
    e->storage = h;
    h->defaultValue = YPayload{};
    const PK_Type type = h->defaultType;
    h->defaultType = DT_void;
    char* text = nullptr;
    if (!bilememberReadString(YTag(';', 's'), &text, bilememberMarked(type, word))) return 0;
    // Once the default text is read, the real datatype goes back, except that pending becomes
    // void.
    h->defaultType = type == DT_pending ? PK_Type{DT_void} : type;
    if (type == DT_string)
        h->defaultValue.s = text;
    else if (type != DT_pointer && type != DT_deferred)
        h->defaultValue.u = word;
    // The key entries come after the default text and are bounded by the member's count from the
    // table.
    return readKeyEntries(h, e->count);
}

int readMember(YUserAttrEntry* e, const uint8_t* image) {
    // A non-zero word at offset 15 of the member's table entry means an '.S' extras record comes
    // before its value records.
    const bool extras = YLoad32(image + 15) != 0;
    if (extras && !readExtras(e)) return 0;
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED: return readSlots(e);
    // A shadow member must have a count of exactly 1.
    case YUA_SHADOW: return e->count == 1 ? readShadow(e) : YBileCorrupt(__LINE__);
    case YUA_KEYED: return readKeys(e);
    default: return e->count == 0 ? 1 : YBileCorrupt(__LINE__);
    }
}

// The references of an attached table: checked and counted at the end of the load.
void noteValues(YUserAttrEntry* e) {
    // This runs only on a table that has been attached. Attribute slot words are rebased here
    // rather than while reading, and every value is handed to YBileNoteValue to be checked at the
    // end of the load.
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED:
        for (uint16_t k = 0; k < e->count; ++k) {
            auto* slot = &static_cast<YTypedSlot*>(e->storage)[k];
            if (slot->type == DT_attribute) slot->v.u = YBileRebase(slot->v.u);
            YBileNoteValue(&slot->type, &slot->v);
        }
        break;
    case YUA_SHADOW: {
        auto* d = static_cast<YShadowDesc*>(e->storage);
        YBileNoteValue(&d->objectType, &d->object);
        // The shadow's attribute is rebased and its resolved id is noted, beside its object value.
        d->attribute = YBileRebase(d->attribute);
        YBileNoteId(&d->resolved);
        break;
    }
    case YUA_KEYED: {
        auto* h = static_cast<YKeyedHeader*>(e->storage);
        YBileNoteValue(&h->defaultType, &h->defaultValue);
        for (uint16_t k = 0; k < e->count; ++k) {
            YBileNoteValue(&h->keys[k].keyType, &h->keys[k].key);
            YBileNoteValue(&h->keys[k].valueType, &h->keys[k].value);
        }
        break;
    }
    default: break;
    }
}

int readMembers(const YClassRecord* cls, YUserdataPart* ud) {
    // The count and capacity come from the object's image. The '.m' array must match the count,
    // and the capacity must be at least the count: a count of 3 with a capacity of 2 is corrupt.
    const auto count =
        static_cast<uint16_t>(YBileImageValue(cls, YBileCurrentImage(), "members.count"));
    const auto capacity =
        static_cast<uint16_t>(YBileImageValue(cls, YBileCurrentImage(), "members.cap"));
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(YTag('.', 'm'), kBilememberEntry, &n));
    if (!bytes) return 0;
    if (n != count || capacity < count) {
        YMemFree(bytes);
        return YBileCorrupt(__LINE__);
    }
    // An empty table attaches nothing and leaves the part's members as they were.
    if (n == 0) return YMemFree(bytes), 1;
    Members m;
    m.entries = static_cast<YUserAttrEntry*>(YMemCalloc(sizeof(YUserAttrEntry) * count));
    if (!m.entries) return YMemFree(bytes), 0;
    int ok = 1;
    for (uint32_t k = 0; ok && k < n; ++k) {
        YUserAttrEntry* e = &m.entries[k];
        YFieldsDecode(e, bytes + kBilememberEntry * k, YUserAttrEntryFields,
                      std::size(YUserAttrEntryFields), YBileRebase);
        // The count is raised before the member's records are read, so a failure also frees what
        // this entry had read so far.
        m.count = k + 1;
        // An indexed member with no slots must have a zero word at offset 19 of its table entry.
        if ((e->shape & YUA_SHAPEMASK) == YUA_INDEXED && e->count == 0 &&
            YLoad32(bytes + kBilememberEntry * k + 19))
            ok = YBileCorrupt(__LINE__);
        if (ok) ok = readMember(e, bytes + kBilememberEntry * k);
        // A keyed member that failed before any header was attached gets its count zeroed.
        if (!ok && (e->shape & YUA_SHAPEMASK) == YUA_KEYED && !e->storage) e->count = 0;
    }
    YMemFree(bytes);
    if (!ok) return 0;
    // The table is attached only when every member was read whole. Clearing m afterwards hands
    // ownership to the part, so the destructor frees nothing.
    ud->members = m.entries;
    ud->memberCount = count;
    ud->memberCapacity = capacity;
    ud->memberRoom = count; // the block holds just the members read
    m.entries = nullptr;
    m.count = 0;
    // References are noted only now, after attaching, so a table that was dropped never leaves
    // notes behind.
    for (uint16_t k = 0; k < count; ++k) noteValues(&ud->members[k]);
    return 1;
}
} // namespace

int YBileWriteMembers(YUserdataPart* ud) {
    return writeMembers(ud);
}

int YBileReadMembers(const YClassRecord* cls, YUserdataPart* ud) {
    return readMembers(cls, ud);
}

// Frees the member's extras and everything its storage owns, and leaves the entry with no storage.
// The entry's own memory is not freed.
void YBileFreeMember(YUserAttrEntry* e) {
    freeStorage(e);
}
