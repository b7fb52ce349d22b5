// Parser actions of pictures: tile and cursor entries given by name or as rows of
// characters. Width and height are kept in the bits the entry has for them (tiles 16,
// cursors 8); the bitmap is sized from what is kept, and each row sets one bit per column,
// most significant first, never past the width.
#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/resources/resvar.h"

namespace {
// What a picture entry may take: one entry of a resource lives in a 16-bit sized object.
constexpr size_t kPictureBytesMax = 0xFFFF;

// Per picture kind: its word in reports, the mask for width and height, and its two message texts.
struct PictureKind {
    const char* word;  // "Tile", "Cursor"
    // For example, a tile width of 70000 keeps 4464 (70000 & 0xFFFF), and a cursor width of 300
    // keeps 44 (300 & 0xFF).
    uint32_t sizeMask; // the bits of width and height that the entry keeps
    const char* prepare;
    const char* invalid;
};
// ORDER: YParsePicture.
const PictureKind kParsepicKinds[] = {
    {"Tile", 0xFFFF, "Cannot prepare buffer for tile",
     "Invalid character in tile spec '%c' ignored"},
    {"Cursor", 0xFF, "Cannot prepare buffer for cursor",
     "Invalid character in cursor spec '%c' ignored"},
};

size_t rowBytes(const YParseContext* ctx) {
    return YBitmapRowBytes(static_cast<unsigned>(ctx->pictureWidth));
}

void parsepicSetBit(YParseContext* ctx, int plane, int column) {
    // The row being filled is pictureRows; YParsePictureRow only calls this while pictureRows <
    // pictureHeight.
    uint8_t* row = ctx->planes[plane] + static_cast<size_t>(ctx->pictureRows) * rowBytes(ctx);
    // Column 10 lands in byte 1 of the row with mask 0x80 >> 2, that is 0x20.
    row[column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
}

// One character of a row; false for a character that is not allowed.
bool putColumn(YParseContext* ctx, int kind, int column, char c) {
    // A space or a dot leaves the bit clear in every plane.
    if (c == ' ' || c == '.') return true;
    if (kind == YPIC_TILE) {
        if (c != '#') return false;
        parsepicSetBit(ctx, 0, column);
        return true;
    }
    switch (c) {
    // Cursor characters: '+' sets both planes, 'o' plane 0, '#' and 'X' plane 1; 'X' also places
    // the hot spot.
    case '+': parsepicSetBit(ctx, 0, column), parsepicSetBit(ctx, 1, column); return true;
    case 'o': parsepicSetBit(ctx, 0, column); return true;
    case '#': parsepicSetBit(ctx, 1, column); return true;
    case 'X':
        parsepicSetBit(ctx, 1, column);
        // A second 'X' is reported but still moves the hot spot: the last one wins.
        if (ctx->hotSet) YScanReport(ctx->scanner, 0, "Redefinition of hot-spot");
        ctx->hotSet = 1;
        ctx->hotX = column;
        ctx->hotY = ctx->pictureRows;
        return true;
    default: return false;
    }
}
} // namespace

void YParsePictureFree(YParseContext* ctx) {
    ctx->planes[0] = static_cast<uint8_t*>(YMemFree(ctx->planes[0]));
    ctx->planes[1] = static_cast<uint8_t*>(YMemFree(ctx->planes[1]));
    ctx->planeCapacity = 0;
}

int YParsePictureSize(YParseContext* ctx, int kind, int32_t width, int32_t height) {
    const PictureKind& k = kParsepicKinds[kind];
    // Buffers of an earlier picture are released first, and the row count and hot spot start
    // again.
    YParsePictureFree(ctx);
    ctx->pictureWidth = static_cast<int32_t>(static_cast<uint32_t>(width) & k.sizeMask);
    ctx->pictureHeight = static_cast<int32_t>(static_cast<uint32_t>(height) & k.sizeMask);
    ctx->pictureRows = 0;
    ctx->hotX = ctx->hotY = ctx->hotSet = 0;
    size_t bytes = rowBytes(ctx) * static_cast<size_t>(ctx->pictureHeight);
    // The byte count comes from the masked size, so the check is against what the entry can keep.
    if (bytes > kPictureBytesMax) { // no entry could hold it
        YErrorRaiseIndex(YE_RangeErr, "file/parser", __LINE__, 0);
        YScanReport(ctx->scanner, 1, k.prepare);
        return 0;
    }
    // Kind 0 (Tile in the table) gets one plane and kind 1 (Cursor) two; zeroed memory leaves
    // every unset column clear.
    for (int plane = 0; plane <= kind; ++plane)
        if (!(ctx->planes[plane] = static_cast<uint8_t*>(YMemCalloc(bytes)))) {
            // A failed second plane also frees the first, so no plane is left half made.
            YParsePictureFree(ctx);
            YScanReport(ctx->scanner, 1, k.prepare);
            return 0;
        }
    ctx->planeCapacity = bytes;
    return 1;
}

void YParsePictureRow(YParseContext* ctx, int kind, const char* row) {
    const PictureKind& k = kParsepicKinds[kind];
    // Rows past the height are reported and skipped, and the row count does not move.
    if (ctx->pictureRows >= ctx->pictureHeight) {
        YScanReport(ctx->scanner, 0, "%s higher than specified - \"%s\" ignored", k.word, row);
        return;
    }
    size_t length = std::strlen(row);
    for (size_t column = 0; column < length; ++column) {
        // The excess part of a too-long row is reported once, with the text from the first extra
        // column.
        if (column >= static_cast<size_t>(ctx->pictureWidth)) {
            YScanReport(ctx->scanner, 0, "%s wider than specified - ...\"%s\" ignored", k.word,
                        row + column);
            break;
        }
        if (!putColumn(ctx, kind, static_cast<int>(column), row[column]))
            YScanReport(ctx->scanner, 0, k.invalid, row[column]);
    }
    // The row counts even with invalid characters; a short row leaves its last columns clear.
    ++ctx->pictureRows;
}

int YParseTileName(YParseContext* ctx, const char* name) {
    char copy[YTILE_NAME_MAX + 1];
    // snprintf cuts a longer name to YTILE_NAME_MAX characters.
    std::snprintf(copy, sizeof copy, "%s", name);
    YTileDesc desc;
    desc.kind = YTILE_NAMED;
    desc.name = copy;
    if (YTileSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &desc, nullptr)) return 1;
    YScanReport(ctx->scanner, 1, "Cannot store tile variant");
    return 0;
}

int YParseTileStore(YParseContext* ctx) {
    YTileDesc desc;
    desc.kind = YTILE_BITMAP;
    desc.width = static_cast<uint16_t>(ctx->pictureWidth);
    desc.height = static_cast<uint16_t>(ctx->pictureHeight);
    int ok = YTileSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &desc, ctx->planes[0]);
    // The buffers are freed after the store whether or not it worked.
    YParsePictureFree(ctx);
    if (!ok) YScanReport(ctx->scanner, 1, "Cannot store tile variant");
    return ok;
}

int YParseCursorName(YParseContext* ctx, const char* name) {
    char copy[YCURSOR_NAME_MAX + 1];
    std::snprintf(copy, sizeof copy, "%s", name);
    YCursorDesc desc;
    desc.kind = YCURSOR_NAMED;
    desc.name = copy;
    if (YCursorSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &desc, nullptr, nullptr))
        return 1;
    YScanReport(ctx->scanner, 1, "Cannot store cursor variant");
    return 0;
}

int YParseCursorStore(YParseContext* ctx) {
    YCursorDesc desc;
    desc.kind = YCURSOR_BITMAP;
    // The casts lose nothing: the cursor mask kept 8 bits, as the tile mask kept 16.
    desc.width = static_cast<uint8_t>(ctx->pictureWidth);
    desc.height = static_cast<uint8_t>(ctx->pictureHeight);
    // With no 'X' in the rows the hot spot stays at 0,0.
    desc.hotX = static_cast<uint8_t>(ctx->hotX);
    desc.hotY = static_cast<uint8_t>(ctx->hotY);
    int ok = YCursorSetVariant(YParseCurrent(ctx), nullptr, ctx->variant, &desc, ctx->planes[0],
                               ctx->planes[1]);
    YParsePictureFree(ctx);
    if (!ok) YScanReport(ctx->scanner, 1, "Cannot store cursor variant");
    return ok;
}
