// The `color` class: encoding and decoding of colour entries, the parser's setter, and the
// class's queries. An entry is 14 bytes plus the colour value: 3 components (RGB, HLS) or
// a name of at most 31 characters with its NUL.
#include "object/resources/color.h"

#include <cstring>

#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
// The module name given to YVaresrcStore with every store and removal.
constexpr const char* kModule = "object/color";
// 0x1F covers the five entry flags from YCOLOR_ALPHA (0x1) to YCOLOR_WHITE (0x10). Higher bits are
// dropped when encoding.
constexpr uint32_t kColorKnownFlags = 0x1F;

} // namespace

// The size starts at the 14-byte base. With YCOLOR_SPEC, a name adds length + 1 (so "red" gives
// 18) and RGB or HLS adds 3. Without YCOLOR_SPEC the kind is ignored and the entry is 14 bytes. A
// bad kind is an error only when YCOLOR_SPEC is set.
int YColorEncode(const YColorDesc* desc, YVaresrcEntry* entry) {
    unsigned size = YCOLOR_ENTRY_BASE;
    size_t nameLength = 0;
    if (desc->flags & YCOLOR_SPEC) {
        if (desc->kind == YCOLOR_NAME) {
            const char* name = desc->name ? desc->name : "";
            // The scan stops at 32 bytes, which is enough to see that a name is too long.
            nameLength = strnlen(name, YCOLOR_NAME_MAX + 1);
            if (nameLength > YCOLOR_NAME_MAX) return Y_RAISE(YE_BadValue, 0);
            size += static_cast<unsigned>(nameLength) + 1;
        } else if (desc->kind == YCOLOR_RGB || desc->kind == YCOLOR_HLS) {
            size += 3;
        } else {
            return Y_RAISE(YE_BadValue, 0);
        }
    }
    YEntryPut16(entry, 0, size);
    YEntryPut16(entry, 2, 0);
    YEntryPut32(entry, YCOLOR_OFF_FLAGS, desc->flags & kColorKnownFlags);
    YEntryPut8(entry, YCOLOR_OFF_GREY, desc->grey);
    // The kind byte is 0 when there is no colour value.
    YEntryPut8(entry, YCOLOR_OFF_KIND, desc->flags & YCOLOR_SPEC ? desc->kind : 0);
    // The four 2-bit alpha settings sit at shifts 0..6, so the low 8 bits hold all of them.
    YEntryPut32(entry, YCOLOR_OFF_ALPHA, desc->alpha & 0xFF);
    // Without a colour value the entry ends after its 14 header bytes.
    if (!(desc->flags & YCOLOR_SPEC)) return 1;
    if (desc->kind == YCOLOR_NAME) {
        std::memcpy(YEntryData(entry) + YCOLOR_OFF_SPEC, desc->name ? desc->name : "", nameLength);
        YEntryData(entry)[YCOLOR_OFF_SPEC + nameLength] = 0;
    } else {
        std::memcpy(YEntryData(entry) + YCOLOR_OFF_SPEC, desc->component, 3);
    }
    return 1;
}

// The descriptor is reset first, so a failed read leaves an empty descriptor. Flags are taken as
// stored, without the mask. Without YCOLOR_SPEC, kind stays 0 and nothing past byte 14 is read.
int YColorEntryRead(const YVaresrcEntry* entry, YColorDesc* desc) {
    *desc = YColorDesc{};
    unsigned size = YEntrySize(entry);
    if (size < YCOLOR_ENTRY_BASE) return 0;
    desc->flags = YEntryGet32(entry, YCOLOR_OFF_FLAGS);
    desc->grey = static_cast<uint8_t>(YEntryGet8(entry, YCOLOR_OFF_GREY));
    desc->alpha = YEntryGet32(entry, YCOLOR_OFF_ALPHA);
    if (!(desc->flags & YCOLOR_SPEC)) return 1;
    desc->kind = static_cast<uint8_t>(YEntryGet8(entry, YCOLOR_OFF_KIND));
    // Cannot wrap, because the size was checked against the 14-byte base above.
    unsigned room = size - YCOLOR_OFF_SPEC;
    if (desc->kind == YCOLOR_NAME) {
        desc->name = YEntryName(entry, YCOLOR_OFF_SPEC, size);
        return desc->name != nullptr;
    }
    // RGB and HLS need all 3 component bytes. Any other kind is malformed.
    if ((desc->kind != YCOLOR_RGB && desc->kind != YCOLOR_HLS) || room < 3) return 0;
    std::memcpy(desc->component, YEntryData(entry) + YCOLOR_OFF_SPEC, 3);
    return 1;
}

// Same pattern as the other resources: a null descriptor goes straight to the store. The 46-byte
// stack buffer (14 + 31 + 1) holds the longest entry, and an encoding error stops before anything
// is stored.
int YColorSetVariant(PK_ID id, void* locked, unsigned variant, const YColorDesc* desc) {
    if (!desc) return YVaresrcStore(id, locked, &YColorClassRec, kModule, variant, nullptr);
    YColorBuffer buffer;
    if (!YColorEncode(desc, buffer.entry())) return 0;
    return YVaresrcStore(id, locked, &YColorClassRec, kModule, variant, buffer.entry());
}

// Queries are handed to the shared resource helper with this class's record and vector attribute.
intptr_t YColorQuery(void* object, PK_Attribute query, intptr_t arg) {
    return yresattr::queryPassOn(object, query, arg, YColorClassRec, YA_ColorVec);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YColorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('C', 'O'),
    .name = "color",
    .datatype = DT_color,
    .classfunc = YColorClassFunc,
    .queryfunc = YColorQuery,
};
