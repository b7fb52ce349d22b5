// The `accelerator` class: encoding and decoding of accelerator entries (kind, modifiers,
// then the character, key number or unknown key name of the kind), the parser's setter,
// which resolves key names first, and the class's queries.
#include "object/resources/accel.h"

#include <cstring>

#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
// The module name given to YVaresrcStore with every store and removal.
constexpr const char* kModule = "object/accel";
// Encoding keeps only these three bits. For example, modifiers 0x0B are stored as 0x03.
constexpr uint8_t kModifierBits = YACCEL_ALT | YACCEL_CONTROL | YACCEL_SHIFT;

// The bytes of the largest accelerator entry.
struct AccelBuffer {
    // 6 header bytes + 31 name characters + 1 NUL = 38 bytes, which is the size of the longest
    // YACCEL_STRING entry.
    uint8_t bytes[YACCEL_OFF_KEY + YACCEL_NAME_MAX + 1];
    YVaresrcEntry* entry() { return reinterpret_cast<YVaresrcEntry*>(bytes); }
};

// 1..99 are the function keys and 100..133 are the table keys. 0 and anything from 134 up are
// rejected.
bool validKey(unsigned key) {
    return (key >= 1 && key <= 99) || (key >= YACCEL_KEY_FIRST && key <= YACCEL_KEY_LAST);
}

// The entry size starts at the 6 header bytes (size word, zero word, kind, modifiers): a mnemonic
// stays at 6, a character or key number takes 7, and a name takes 6 + length + 1, so "Foo" gives
// 10. YACCEL_NAME reaches the default case, so names must be resolved before they are encoded.
// Returns 0 after raising BadValue, and nothing is written in that case.
int accelEncode(const YAccelDesc* desc, YVaresrcEntry* e) {
    unsigned size = YACCEL_OFF_KEY;
    size_t length = 0;
    switch (desc->kind) {
    case YACCEL_MNEMONIC: break;
    case YACCEL_CHAR: size += 1; break;
    case YACCEL_KEY:
        if (!validKey(desc->key)) return Y_RAISE(YE_BadValue, 0);
        size += 1;
        break;
    case YACCEL_STRING:
        // The scan stops at 32 bytes, which is enough to see that a name is too long. A null name
        // counts as empty, giving a 7-byte entry.
        length = strnlen(desc->name ? desc->name : "", YACCEL_NAME_MAX + 1);
        if (length > YACCEL_NAME_MAX) return Y_RAISE(YE_BadValue, 0);
        size += static_cast<unsigned>(length) + 1;
        break;
    default: return Y_RAISE(YE_BadValue, 0);
    }
    YEntryPut16(e, 0, size);
    YEntryPut16(e, 2, 0);
    YEntryPut8(e, YACCEL_OFF_KIND, desc->kind);
    YEntryPut8(e, YACCEL_OFF_MODIFIERS, desc->modifiers & kModifierBits);
    // Only character and key entries carry a byte at YACCEL_OFF_KEY.
    if (desc->kind == YACCEL_CHAR || desc->kind == YACCEL_KEY)
        YEntryPut8(e, YACCEL_OFF_KEY, desc->key);
    if (desc->kind == YACCEL_STRING) {
        std::memcpy(YEntryData(e) + YACCEL_OFF_KEY, desc->name ? desc->name : "", length);
        // The NUL is written separately because memcpy copies only the name's characters.
        YEntryData(e)[YACCEL_OFF_KEY + length] = 0;
    }
    return 1;
}
} // namespace

// A null descriptor passes a null entry straight to YVaresrcStore. Otherwise the descriptor is
// copied, so resolving a name leaves the caller's descriptor unchanged. An encoding failure
// returns 0 before anything is stored.
int YAccelSetVariant(PK_ID id, void* locked, unsigned variant, const YAccelDesc* desc) {
    if (!desc) return YVaresrcStore(id, locked, &YAcceleratorClassRec, kModule, variant, nullptr);
    YAccelDesc resolved = *desc;
    YAccelResolveName(&resolved);
    AccelBuffer buffer;
    if (!accelEncode(&resolved, buffer.entry())) return 0;
    return YVaresrcStore(id, locked, &YAcceleratorClassRec, kModule, variant, buffer.entry());
}

// The descriptor is reset first, so a failed read leaves the defaults (kind YACCEL_CHAR). Entries
// shorter than 6 bytes fail. A character or key needs a 7th byte. A string succeeds only if
// YEntryName finds its name within `size`. Unknown kinds fail.
int YAccelEntryRead(const YVaresrcEntry* entry, YAccelDesc* desc) {
    *desc = YAccelDesc{};
    unsigned size = YEntrySize(entry);
    if (size < YACCEL_OFF_KEY) return 0;
    desc->kind = static_cast<uint8_t>(YEntryGet8(entry, YACCEL_OFF_KIND));
    desc->modifiers = static_cast<uint8_t>(YEntryGet8(entry, YACCEL_OFF_MODIFIERS));
    switch (desc->kind) {
    case YACCEL_MNEMONIC: return 1;
    case YACCEL_CHAR:
    case YACCEL_KEY:
        if (size <= YACCEL_OFF_KEY) return 0;
        desc->key = static_cast<uint8_t>(YEntryGet8(entry, YACCEL_OFF_KEY));
        return 1;
    case YACCEL_STRING:
        desc->name = YEntryText(entry, YACCEL_OFF_KEY);
        return YEntryName(entry, YACCEL_OFF_KEY, size) != nullptr;
    default: return 0;
    }
}

// Everything is handed to the shared resource helper with this class's record and attribute.
int YAccelClassFunc(YMessage* msg) {
    return yresattr::passOn(msg, YAcceleratorClassRec, YA_accelerator);
}

intptr_t YAccelQuery(void* object, PK_Attribute query, intptr_t arg) {
    return yresattr::queryPassOn(object, query, arg, YAcceleratorClassRec, YA_AccelVec);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YAcceleratorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('A', 'C'),
    .name = "accelerator",
    .datatype = DT_accelerator,
    .classfunc = YAccelClassFunc,
    .queryfunc = YAccelQuery,
};
