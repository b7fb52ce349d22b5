// Image-list caches: the tree view and the notebook show tiles through an image list of one
// image size, and each list keeps which tile went to which image. The bookkeeping is the same
// on both sides of the seam; the native list and the pictures are the side's (YiImageListSide).
#pragma once

#include <cstdint>
#include <vector>

#include "pk.h"

// A tile's picture while its peer is in use: the handle, its kind (the tile's `.type`) and
// its size.
struct YiImageListPicture {
    uintptr_t handle = 0;
    int kind = 0;
    int width = 0;
    int height = 0;
};

// Tile kinds the side tells apart when it adds a picture.
enum : int { YITILE_ICON = 4, YITILE_PATTERN = 8 };

struct YiImageListOps {
    void* ctx;
    // A new, empty native list of images of that size growing by `grow` entries, with the
    // system's hand icon as image 0; 0 when none could be made.
    uintptr_t (*create)(void* ctx, int width, int height, int grow);
    void (*destroy)(void* ctx, uintptr_t list);
    // Adds a picture fitted to the list's image size: its index, negative on failure.
    int (*add)(void* ctx, uintptr_t list, int width, int height, const YiImageListPicture& picture);
    // The system's small icon size (width, height).
    void (*smallIcon)(void* ctx, int* width, int* height);
    // Makes a tile's peer (a use) and answers its picture; false when no peer was made.
    // `release` ends a use that was made.
    bool (*use)(void* ctx, PK_ID tile, YiImageListPicture* picture);
    void (*release)(void* ctx, PK_ID tile);
};

struct YiImageListEntry {
    PK_ID tile = 0;
    int index = 0;
};

struct YiImageList {
    const YiImageListOps* ops = nullptr;
    uintptr_t native = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t capacity = 0;
    std::vector<YiImageListEntry> entries; // the cache: at most `capacity`
};

// The side's operations (wsimsw, wsiheadless); tiles are used through their peers.
const YiImageListOps& YiImageListSide();
// Tile use through the tile's peer and its inquiries, for the sides' tables.
bool YiImageListUseTile(void* ctx, PK_ID tile, YiImageListPicture* picture);
void YiImageListReleaseTile(void* ctx, PK_ID tile);

// A new list (null `list`) of capacity 10, or `list` grown by 50 entries with a new, empty
// native list: every cached index is lost. Width 0 is the small icon width, height 0 the
// width. Null when no native list could be made (a grown list keeps its cache then).
YiImageList* YiImageListCreate(int width, int height, YiImageList* list);
YiImageList* YiImageListCreateWith(const YiImageListOps& ops, int width, int height,
                                   YiImageList* list);
// The image of a tile: 0 for tile 0 or a picture that could not be added; -1 when the cache
// was full (it is grown, emptied, and the tile is added at the next request).
int YiImageListIndex(YiImageList* list, PK_ID tile);
void YiImageListFree(YiImageList* list);
// `.count` (count, capacity in the high half), `.wsidata` (the native list), `.Size` (the
// image size, 0 without a list), `.PrefSize` (the image size, else the small icon size); 0
// for anything else.
intptr_t YiImageListQuery(uint32_t query, const YiImageList* list);
intptr_t YiImageListQueryWith(const YiImageListOps& ops, uint32_t query, const YiImageList* list);
