// The `tile` class: encoding and decoding of tile entries (a bit pattern of height rows of
// whole 16-bit words, or a predefined tile by name), the parser's setter and the queries.
// Row sizes follow from the width, so every entry is checked against its dimensions.
#include "object/resources/tile.h"

#include <cstring>

#include "file/alloc.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/tile";
// The entry size goes into a 16-bit field at offset 0, so larger entries are refused.
constexpr size_t kTileMaxEntry = 0xFFFF;
} // namespace

// A bitmap entry holds height rows of YBitmapRowBytes(width) bytes after its header; if that gave
// 4 for width 20, a 20 by 3 tile would take YTILE_OFF_BITS + 12 bytes. A named entry holds the
// name, counted up to one past YTILE_NAME_MAX, and a terminator.
size_t YTileEntrySize(const YTileDesc* desc) {
    if (desc->kind == YTILE_BITMAP)
        return YTILE_OFF_BITS + size_t{YBitmapRowBytes(desc->width)} * desc->height;
    const char* name = desc->name ? desc->name : "";
    return YTILE_OFF_NAME + strnlen(name, YTILE_NAME_MAX + 1) + 1;
}

YVaresrcEntry* YTileBuild(const YTileDesc* desc, const uint8_t* bitmap) {
    bool named = desc->kind == YTILE_NAMED;
    // Refused: unknown kinds, a bitmap kind with nonzero dimensions but no bits, and names longer
    // than YTILE_NAME_MAX; a null name counts as empty.
    if ((!named && (desc->kind != YTILE_BITMAP || (!bitmap && desc->height && desc->width))) ||
        (named && desc->name && strnlen(desc->name, YTILE_NAME_MAX + 1) > YTILE_NAME_MAX)) {
        Y_RAISE(YE_BadValue, 0);
        return nullptr;
    }
    size_t size = YTileEntrySize(desc);
    if (size > kTileMaxEntry) {
        Y_RAISE(YE_RangeErr, 0);
        return nullptr;
    }
    // The zeroed allocation supplies the name's terminator, and zero bits when no bitmap is given.
    auto* e = static_cast<YVaresrcEntry*>(YMemCalloc(size));
    if (!e) return nullptr;
    YEntryPut16(e, 0, static_cast<unsigned>(size));
    YEntryPut8(e, YTILE_OFF_KIND, desc->kind);
    if (named) {
        const char* name = desc->name ? desc->name : "";
        std::memcpy(YEntryData(e) + YTILE_OFF_NAME, name, size - YTILE_OFF_NAME - 1);
        return e;
    }
    YEntryPut16(e, YTILE_OFF_HEIGHT, desc->height);
    YEntryPut16(e, YTILE_OFF_WIDTH, desc->width);
    if (bitmap) std::memcpy(YEntryData(e) + YTILE_OFF_BITS, bitmap, size - YTILE_OFF_BITS);
    return e;
}

int YTileSetVariant(PK_ID id, void* locked, unsigned variant, const YTileDesc* desc,
                    const uint8_t* bitmap) {
    // A null description passes a null entry to the store.
    if (!desc) return YVaresrcStore(id, locked, &YTileClassRec, kModule, variant, nullptr);
    YVaresrcEntry* e = YTileBuild(desc, bitmap);
    if (!e) return 0;
    int ok = YVaresrcStore(id, locked, &YTileClassRec, kModule, variant, e);
    // The built entry is freed once the store returns, whether it succeeded or not.
    YMemFree(e);
    return ok;
}

int YTileEntryRead(const YVaresrcEntry* entry, YTileDesc* desc, const uint8_t** bitmap) {
    *desc = YTileDesc{};
    if (bitmap) *bitmap = nullptr;
    unsigned size = YEntrySize(entry);
    // An entry too short to hold its kind byte fails.
    if (size <= YTILE_OFF_KIND) return 0;
    desc->kind = static_cast<uint8_t>(YEntryGet8(entry, YTILE_OFF_KIND));
    if (desc->kind == YTILE_NAMED) {
        desc->name = YEntryName(entry, YTILE_OFF_NAME, size);
        return desc->name != nullptr;
    }
    if (desc->kind != YTILE_BITMAP) return 0;
    desc->height = static_cast<uint16_t>(YEntryGet16(entry, YTILE_OFF_HEIGHT));
    desc->width = static_cast<uint16_t>(YEntryGet16(entry, YTILE_OFF_WIDTH));
    // A bitmap entry whose size disagrees with its height and width is rejected, so the bits
    // handed back span full rows.
    if (size != YTileEntrySize(desc)) return 0;
    if (bitmap) *bitmap = YEntryBytes(entry, YTILE_OFF_BITS);
    return 1;
}

intptr_t YTileQuery(void* object, PK_Attribute query, intptr_t arg) {
    return yresattr::queryPassOn(object, query, arg, YTileClassRec, YA_TileVec);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YTileClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('T', 'L'),
    .name = "tile",
    .datatype = DT_tile,
    .classfunc = YTileClassFunc,
    .queryfunc = YTileQuery,
};
