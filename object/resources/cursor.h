// The `cursor` resource: one cursor entry per variant key: a bitmap cursor (hot spot, size
// and two bit planes, the mask and the image) or a predefined cursor by name.
// Halves: object/resources/cursor*.cpp, wsi/resources/icursor.*, wsi/resources/istandin.cpp,
// wsimsw/resources/icursor.cpp, format/print/resprintpic.cpp, format/bile/bileresent.cpp.
#pragma once

#include <cstdint>

#include "object/resources/varesrc.h"

enum : uint8_t { YCURSOR_BITMAP = 1, YCURSOR_NAMED = 2 };
constexpr unsigned YCURSOR_NAME_MAX = 127;

// Bytes of one bitmap row of a cursor or tile: whole 16-bit words, most significant bit first.
constexpr unsigned YBitmapRowBytes(unsigned width) {
    return (width + 15) / 16 * 2;
}

struct YCursorDesc {
    uint8_t kind = YCURSOR_NAMED;
    uint8_t hotX = 0, hotY = 0;
    uint8_t width = 0, height = 0;
    const char* name = nullptr; // YCURSOR_NAMED
};

enum : unsigned {
    YCURSOR_OFF_KIND = 4,
    YCURSOR_OFF_HOTX = 5,
    YCURSOR_OFF_HOTY = 6,
    YCURSOR_OFF_WIDTH = 7,
    YCURSOR_OFF_HEIGHT = 8,
    YCURSOR_OFF_PLANES = 10,
    YCURSOR_OFF_NAME = 5
};

// A bitmap cursor takes both planes, each height rows of YBitmapRowBytes(width) bytes.
int YCursorSetVariant(PK_ID cursor, void* locked, unsigned variant, const YCursorDesc* desc,
                      const uint8_t* mask, const uint8_t* image);
// Decodes an entry; the planes (bitmap cursors) and the name point into it.
int YCursorEntryRead(const YVaresrcEntry* entry, YCursorDesc* desc, const uint8_t** mask,
                     const uint8_t** image);

int YCursorClassFunc(YMessage* msg);
intptr_t YCursorQuery(void* object, PK_Attribute query, intptr_t arg);
