// The `tile` resource: one fill pattern per variant key: a bit pattern of height rows of
// width columns, or a predefined tile by name.
// Halves: object/resources/tile*.cpp, wsi/resources/itile.*, format/print/resprintpic.cpp,
// format/bile/bileresent.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/resources/cursor.h"
#include "object/resources/varesrc.h"

enum : uint8_t { YTILE_BITMAP = 1, YTILE_NAMED = 2 };
constexpr unsigned YTILE_NAME_MAX = 255;

struct YTileDesc {
    uint8_t kind = YTILE_NAMED;
    uint16_t width = 0, height = 0;
    const char* name = nullptr; // YTILE_NAMED
};

enum : unsigned {
    YTILE_OFF_HEIGHT = 4,
    YTILE_OFF_WIDTH = 6,
    YTILE_OFF_KIND = 8,
    YTILE_OFF_BITS = 9,
    YTILE_OFF_NAME = 9
};

// The size of the entry of a descriptor (larger than 0xFFFF: it cannot be stored).
size_t YTileEntrySize(const YTileDesc* desc);
// The entry of a descriptor, in engine memory (the caller frees it); null after an error.
YVaresrcEntry* YTileBuild(const YTileDesc* desc, const uint8_t* bitmap);

// A bit pattern takes height rows of YBitmapRowBytes(width) bytes.
int YTileSetVariant(PK_ID tile, void* locked, unsigned variant, const YTileDesc* desc,
                    const uint8_t* bitmap);
int YTileEntryRead(const YVaresrcEntry* entry, YTileDesc* desc, const uint8_t** bitmap);

int YTileClassFunc(YMessage* msg);
intptr_t YTileQuery(void* object, PK_Attribute query, intptr_t arg);
