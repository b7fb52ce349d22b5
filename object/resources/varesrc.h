// Resources with variants (`varesrc`): a resource whose value exists once per 16-bit variant
// key. The entries sit in one buffer that the object owns (so the record never moves while
// messages hold it), packed and sorted by ascending key, at most one per key; each starts
// with its size and key. Entries may sit at any byte address, so their fields are read and
// written through the byte helpers below. The engine picks the entry of the kind's current key,
// else the key-0 entry. The `format` class keeps its variants here too (format string and format
// procedure).
// Halves: object/resources/varesrc*.cpp, format/print/resprint.*, format/bile/bileres*.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "file/value.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "object/core/variantkey.h"
#include "pk.h"

// --- entries ---------------------------------------------------------------------------------

// The header of an entry: u16 size (header included), u16 key; the data follow. Byte-aligned:
// read it with YEntrySize and YEntryKey, and reach its bytes through YEntryData (never
// through the member, which covers the header only).
struct YVaresrcEntry {
    uint8_t header[4];
};
constexpr unsigned YENTRY_HEADER = 4;
constexpr unsigned YVARIANT_NONE = 0xFFFF; // a lookup key that is skipped

inline uint8_t* YEntryData(YVaresrcEntry* e) {
    return reinterpret_cast<uint8_t*>(e);
}
inline const uint8_t* YEntryData(const YVaresrcEntry* e) {
    return reinterpret_cast<const uint8_t*>(e);
}
inline unsigned YEntryGet8(const YVaresrcEntry* e, unsigned offset) {
    return YEntryData(e)[offset];
}
inline unsigned YEntryGet16(const YVaresrcEntry* e, unsigned offset) {
    uint16_t v;
    std::memcpy(&v, YEntryData(e) + offset, sizeof v);
    return v;
}
inline uint32_t YEntryGet32(const YVaresrcEntry* e, unsigned offset) {
    uint32_t v;
    std::memcpy(&v, YEntryData(e) + offset, sizeof v);
    return v;
}
inline void YEntryPut8(YVaresrcEntry* e, unsigned offset, unsigned v) {
    YEntryData(e)[offset] = static_cast<uint8_t>(v);
}
inline void YEntryPut16(YVaresrcEntry* e, unsigned offset, unsigned v) {
    auto w = static_cast<uint16_t>(v);
    std::memcpy(YEntryData(e) + offset, &w, sizeof w);
}
inline void YEntryPut32(YVaresrcEntry* e, unsigned offset, uint32_t v) {
    std::memcpy(YEntryData(e) + offset, &v, sizeof v);
}
inline unsigned YEntrySize(const YVaresrcEntry* e) {
    return YEntryGet16(e, 0);
}
inline unsigned YEntryKey(const YVaresrcEntry* e) {
    return YEntryGet16(e, 2);
}
inline const char* YEntryText(const YVaresrcEntry* e, unsigned offset) {
    return reinterpret_cast<const char*>(YEntryData(e) + offset);
}
inline const uint8_t* YEntryBytes(const YVaresrcEntry* e, unsigned offset) {
    return YEntryData(e) + offset;
}
// The text at `offset` of an entry of `size` bytes, or null when no zero ends it inside.
inline const char* YEntryName(const YVaresrcEntry* e, unsigned offset, unsigned size) {
    if (size <= offset || !std::memchr(YEntryData(e) + offset, 0, size - offset)) return nullptr;
    return YEntryText(e, offset);
}

// --- the varesrc part ------------------------------------------------------------------------

struct YVaresrcPart {
    uint16_t totalSize; // instance size of the concrete class plus all entries
    uint16_t entryCount;
    uint8_t* entries; // totalSize - instance size bytes of entries (engine memory), or null
};

struct YVaresrcObject {
    YObjectHeader header;
    YResrcPart resrc;
    YVaresrcPart varesrc;
};

// The part in the 32-bit image (8 bytes): the entries are a presence mark, and the total
// size counts the image and the entries in their file form, which follow the image.
constexpr uint16_t YVARESRC_FIELDS = 3;
inline constexpr YFieldDesc YVaresrcFields[YVARESRC_FIELDS] = {
    {"entries.total", offsetof(YVaresrcObject, varesrc.totalSize), 0, 2, YFieldKind::Int},
    {"entries.count", offsetof(YVaresrcObject, varesrc.entryCount), 2, 2, YFieldKind::Int},
    {"entries", offsetof(YVaresrcObject, varesrc.entries), 4, 4, YFieldKind::Pointer},
};
static_assert(YFieldImageSize(YVaresrcFields, YVARESRC_FIELDS) == 8);

// Class slots of `varesrc`.
int YVaresrcClassFunc(YMessage* msg);

// The first entry of a varesrc object (null when it has none) and the one after an entry
// (null after the last).
YVaresrcEntry* YVaresrcFirstEntry(void* object);
YVaresrcEntry* YVaresrcNextEntry(void* object, const YVaresrcEntry* entry);

// Inserts, replaces (entry given) or removes (entry null) the entry of a key of a locked
// varesrc record (the record does not move; only its entry buffer does). The entry's size
// field gives its size (4 at least; the total stays within 64K, else RangeErr); it must not
// point into the object. With `out` the new entry is left uninitialised behind its header
// and returned there; else the given entry's data are copied. 1 on success; 0 after an
// error (growth failure: the memory error and the internal error of "object/varesrc" on
// the stack), the object unchanged.
int YVaresrcSetEntry(void* object, unsigned key, const YVaresrcEntry* entry, YVaresrcEntry** out);
// The entry of key1, else of key2 (YVARIANT_NONE skips a key); null when none (or when the
// object is no varesrc). The answer stays valid until the object's entries next change.
const YVaresrcEntry* YVaresrcFindEntry(PK_ID object, unsigned key1, unsigned key2);
const YVaresrcEntry* YVaresrcFindEntryIn(void* object, unsigned key1, unsigned key2);

// --- format ----------------------------------------------------------------------------------

// A format variant: the format procedure (a counted reference to a function, a pending
// label path still to be resolved, or void for the built-in procedure) and the format
// string. Format entries are padded to keep the procedure aligned.
struct YFormatEntry {
    YVaresrcEntry head;
    uint8_t pad[4];
    YTypedSlot procedure;
    char format[8]; // NUL-terminated; the entry's size covers the whole string
};

// Class slots of `format`.
int YFormatClassFunc(YMessage* msg);
intptr_t YFormatQuery(void* object, PK_Attribute query, intptr_t arg);
int YFormatPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);

// Stores the format string (copied; null: empty) and the procedure (null or void: the
// built-in) of a variant; `locked` is the format's record when the caller holds it locked.
// 0 after an error, nothing changed.
int YFormatSetVariant(PK_ID format, void* locked, unsigned variant, const char* string,
                      const YValue* procedure);
// The format entry of key1, else key2; null when none or when the object is no format.
const YFormatEntry* YFormatFindEntry(PK_ID format, unsigned key1, unsigned key2);
