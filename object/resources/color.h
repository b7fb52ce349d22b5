// The `color` resource: one colour entry per variant key. An entry holds any of a colour
// colour value (a name, RGB or HLS components), a grey level, a black/white rendering and
// the attributes of character displays; the flags say which are set.
// Halves: object/resources/color*.cpp, wsi/resources/icolor.*, wsi/resources/istandin.cpp,
// wsimsw/resources/icolor.cpp, format/print/resprintcolor.cpp, format/bile/bileresent.cpp.
#pragma once

#include <cstdint>

#include "object/resources/varesrc.h"

// Entry flags.
enum : uint32_t {
    YCOLOR_ALPHA = 0x1,  // alpha attributes set
    YCOLOR_BW = 0x2,     // black/white set
    YCOLOR_GREY = 0x4,   // grey level set
    YCOLOR_SPEC = 0x8,   // colour value set
    YCOLOR_WHITE = 0x10, // with YCOLOR_BW: white, else black
};
// Specification kinds.
enum : uint8_t { YCOLOR_NAME = 1, YCOLOR_RGB = 2, YCOLOR_HLS = 3 };
// Alpha attributes, 2 bits each (value 0 default, 1 on, 2 off), at these shifts.
enum : unsigned {
    YALPHA_DIMMED = 0,
    YALPHA_BLINKING = 2,
    YALPHA_UNDERLINED = 4,
    YALPHA_REVERSED = 6
};
constexpr unsigned YCOLOR_NAME_MAX = 31; // characters of a colour name

// What the parser builds for one variant, and what YColorEntryRead answers.
struct YColorDesc {
    uint32_t flags = 0;
    uint8_t grey = 0;
    uint8_t kind = 0;           // with YCOLOR_SPEC: YCOLOR_NAME, YCOLOR_RGB or YCOLOR_HLS
    uint32_t alpha = 0;         // with YCOLOR_ALPHA
    uint8_t component[3] = {};  // RGB or HLS
    const char* name = nullptr; // YCOLOR_NAME: at most YCOLOR_NAME_MAX characters
};

// Entry layout (offsets in the entry) and sizes.
enum : unsigned {
    YCOLOR_OFF_FLAGS = 4,
    YCOLOR_OFF_GREY = 8,
    YCOLOR_OFF_KIND = 9,
    YCOLOR_OFF_ALPHA = 10,
    YCOLOR_OFF_SPEC = 14
};
constexpr unsigned YCOLOR_ENTRY_BASE = 14; // without a colour value; + 3 for RGB/HLS,
                                           // + name length + 1 for a name

// The bytes of the largest colour entry.
struct YColorBuffer {
    uint8_t bytes[YCOLOR_ENTRY_BASE + YCOLOR_NAME_MAX + 1];
    YVaresrcEntry* entry() { return reinterpret_cast<YVaresrcEntry*>(bytes); }
};
// Encodes a descriptor (key 0); 0 after an error (a bad kind, a name too long: BadValue).
int YColorEncode(const YColorDesc* desc, YVaresrcEntry* entry);

// Stores (desc given) or removes (null) the colour of a variant. `locked` is the colour's
// record when the caller holds it locked. 0 after an error (wrong class or kind, a name too
// long, no memory), nothing changed.
int YColorSetVariant(PK_ID color, void* locked, unsigned variant, const YColorDesc* desc);
// Decodes an entry (the name points into it). 0 for a malformed entry.
int YColorEntryRead(const YVaresrcEntry* entry, YColorDesc* desc);

// Class slots of `color`.
int YColorClassFunc(YMessage* msg);
intptr_t YColorQuery(void* object, PK_Attribute query, intptr_t arg);
