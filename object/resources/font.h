// The `font` resource: one font entry per variant key: a face name, optionally with a point
// size and style bits, and the scale factors and offsets of width and height.
// Halves: object/resources/font*.cpp, wsi/resources/ifont.*, wsi/resources/istandin.cpp,
// wsimsw/resources/ifont.cpp, format/print/resprintval.cpp, format/bile/bileresent.cpp.
#pragma once

#include <cstdint>

#include "object/resources/varesrc.h"

// Kinds and style bits.
enum : uint8_t { YFONT_FACE = 1, YFONT_SIZED = 2 };
enum : uint8_t {
    YFONT_BOLD = 1,
    YFONT_MEDIUM = 2,
    YFONT_NORMAL = 4,
    YFONT_ITALIC = 8,
    YFONT_ROMAN = 16,
    YFONT_OBLIQUE = 32,
};
constexpr unsigned YFONT_NAME_MAX = 127;

struct YFontDesc {
    uint8_t widthFactor = 100; // percent
    uint8_t heightFactor = 100;
    uint8_t widthOffset = 0;
    uint8_t heightOffset = 0;
    uint8_t kind = YFONT_FACE; // YFONT_SIZED with a size or styles
    uint8_t size = 0;          // points
    uint8_t style = 0;         // YFONT_BOLD ...
    uint32_t flags = 0;
    const char* name = nullptr; // at most YFONT_NAME_MAX characters; null: ""
};

enum : unsigned {
    YFONT_OFF_WFACTOR = 4,
    YFONT_OFF_HFACTOR = 5,
    YFONT_OFF_WOFFSET = 6,
    YFONT_OFF_HOFFSET = 7,
    YFONT_OFF_KIND = 8,
    YFONT_OFF_SIZE = 9,
    YFONT_OFF_STYLE = 10,
    YFONT_OFF_FLAGS = 11,
    YFONT_OFF_NAME = 15
};
constexpr unsigned YFONT_ENTRY_BASE = 16; // + name length

// The bytes of the largest font entry.
struct YFontBuffer {
    uint8_t bytes[YFONT_ENTRY_BASE + YFONT_NAME_MAX];
    YVaresrcEntry* entry() { return reinterpret_cast<YVaresrcEntry*>(bytes); }
};
// Encodes a descriptor (key 0); 0 after an error (a bad kind, a name too long: BadValue).
int YFontEncode(const YFontDesc* desc, YVaresrcEntry* entry);

int YFontSetVariant(PK_ID font, void* locked, unsigned variant, const YFontDesc* desc);
int YFontEntryRead(const YVaresrcEntry* entry, YFontDesc* desc);

int YFontClassFunc(YMessage* msg);
intptr_t YFontQuery(void* object, PK_Attribute query, intptr_t arg);
