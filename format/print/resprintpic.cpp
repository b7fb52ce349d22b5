// Picture values of cursors and tiles: a predefined picture by name, or the size followed by
// one quoted row of characters per bitmap row, each on its own line. Cursor pixels combine
// the mask and image planes: '.' neither, '#' image only ('X' at the hot spot), 'o' mask
// only, '+' both; tile pixels are '#' set and ' ' clear. A hot spot on a pixel that is not
// image-only has no character of its own and is not written.
#include <string>

#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "format/print/resprint.h"
#include "object/resources/cursor.h"
#include "object/resources/tile.h"

namespace {
unsigned resprintpicBitAt(const uint8_t* plane, unsigned width, unsigned row, unsigned column) {
    return plane[row * YBitmapRowBytes(width) + column / 8] >> (7 - column % 8) & 1;
}

// The size, then the rows; `pixel` gives the character of a column of a row.
template <typename Pixel>
void printRows(YStream* s, unsigned width, unsigned height, Pixel pixel) {
    YStreamPrintf(s, "%d,%d", static_cast<int>(width), static_cast<int>(height));
    std::string row;
    for (unsigned r = 0; r < height; ++r) {
        row.assign(",\n\t\"");
        for (unsigned c = 0; c < width; ++c) row += pixel(r, c);
        row += '"';
        YStreamPuts(s, row.c_str());
    }
}
} // namespace

int YPrintPicture(void*, const YVaresrcEntry* entry, YStream* s, unsigned flags) {
    YCursorDesc d;
    const uint8_t *mask = nullptr, *image = nullptr;
    if (!YCursorEntryRead(entry, &d, &mask, &image)) return 1;
    if (d.kind == YCURSOR_NAMED) {
        YStreamPrintf(s, "%S", d.name);
        return 1;
    }
    if (flags & YPF_NOBITMAP) {
        YStreamPuts(s, "(bitmap)");
        return 1;
    }
    printRows(s, d.width, d.height, [&](unsigned r, unsigned c) {
        unsigned value =
            2 * resprintpicBitAt(mask, d.width, r, c) + resprintpicBitAt(image, d.width, r, c);
        if (value == 1 && r == d.hotY && c == d.hotX) return 'X';
        return ".#o+"[value];
    });
    return 1;
}

int YPrintTileValue(void*, const YVaresrcEntry* entry, YStream* s, unsigned flags) {
    YTileDesc d;
    const uint8_t* bits = nullptr;
    if (!YTileEntryRead(entry, &d, &bits)) return 1;
    if (d.kind == YTILE_NAMED) {
        YStreamPrintf(s, "%S", d.name);
        return 1;
    }
    if (flags & YPF_NOBITMAP) {
        YStreamPuts(s, "(bitmap)");
        return 1;
    }
    printRows(s, d.width, d.height, [&](unsigned r, unsigned c) {
        return resprintpicBitAt(bits, d.width, r, c) ? '#' : ' ';
    });
    return 1;
}
