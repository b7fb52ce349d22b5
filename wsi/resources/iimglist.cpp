// Image-list caches (see iimglist.h): a list starts with room for 10 tiles behind the hand
// icon, and a full list grows by 50, starting again empty.
#include "wsi/resources/iimglist.h"

#include <algorithm>

#include "object/core/types.h"
#include "wsi/core/ientries.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"

namespace {
constexpr uint16_t kIimglistFirstCapacity = 10;
constexpr uint16_t kIimglistGrowth = 50;
} // namespace

// A tile's peer is made and let go as an object's cursor is: a counted use of the resource.
bool YiImageListUseTile(void*, PK_ID tile, YiImageListPicture* picture) {
    *picture = {};
    // The tile slot is resolved to its resource object first, and the same resolved ID is
    // destroyed by the release. One successful create is one counted use.
    const PK_ID id = YiResourceId(tile);
    if (!id || !YiCreateById(id)) return false;
    picture->handle = static_cast<uintptr_t>(YiInqval(id, YA_wsidata, 0));
    picture->kind = static_cast<int>(YiInqval(id, YA_type, 0));
    // The size comes packed with the width in the low 16 bits and the height in the high 16 bits.
    // For example, 0x00200010 gives width 16 and height 32.
    const auto size = static_cast<uint32_t>(YiInqval(id, YA_Size, 0));
    picture->width = static_cast<int>(size & 0xFFFF);
    picture->height = static_cast<int>(size >> 16);
    return true;
}

void YiImageListReleaseTile(void*, PK_ID tile) {
    YiDestroyById(YiResourceId(tile));
}

YiImageList* YiImageListCreate(int width, int height, YiImageList* list) {
    return YiImageListCreateWith(YiImageListSide(), width, height, list);
}

YiImageList* YiImageListCreateWith(const YiImageListOps& ops, int width, int height,
                                   YiImageList* list) {
    // A list being grown keeps its own image size, and the width and height arguments are ignored.
    // For a new list, width 0 takes the small icon width, and height 0 takes the width, or the
    // small icon height if the width is still 0. For example, (24, 0) gives 24x24.
    if (list) {
        width = list->width;
        height = list->height;
    } else if (width <= 0 || height <= 0) {
        int smallWidth = 0, smallHeight = 0;
        ops.smallIcon(ops.ctx, &smallWidth, &smallHeight);
        if (width <= 0) width = smallWidth;
        if (height <= 0) height = width > 0 ? width : smallHeight;
    }
    // The capacity is capped at 0xFFFF so it still fits the uint16_t field. It goes 10, 60, 110
    // and so on.
    const int capacity =
        list ? std::min(list->capacity + kIimglistGrowth, 0xFFFF) : kIimglistFirstCapacity;
    const uintptr_t native = ops.create(ops.ctx, width, height, capacity);
    // If no native list can be made, a grown list is left as it was, with its old native list and
    // its entries.
    if (!native) return nullptr;
    if (!list) {
        list = new YiImageList;
        list->ops = &ops;
        list->width = static_cast<uint16_t>(width);
        list->height = static_cast<uint16_t>(height);
    } else if (list->native) {
        ops.destroy(ops.ctx, list->native);
    }
    list->native = native;
    list->capacity = static_cast<uint16_t>(capacity);
    // Every cached index referred to the old native list, so the cache starts empty.
    list->entries.clear();
    list->entries.reserve(list->capacity);
    return list;
}

int YiImageListIndex(YiImageList* list, PK_ID tile) {
    if (!tile || !list) return 0;
    for (const YiImageListEntry& e : list->entries)
        if (e.tile == tile) return e.index;
    // A full cache is grown and the call answers -1 without adding the tile. If the growth fails,
    // the list stays full and the next call answers -1 again.
    if (list->entries.size() >= list->capacity) {
        YiImageListCreateWith(*list->ops, list->width, list->height, list);
        return -1;
    }
    const YiImageListOps& ops = *list->ops;
    YiImageListPicture picture;
    int index = -1;
    // A use that failed is not released. A picture without a handle still gets an entry.
    if (ops.use(ops.ctx, tile, &picture)) {
        if (picture.handle)
            index = ops.add(ops.ctx, list->native, list->width, list->height, picture);
        ops.release(ops.ctx, tile);
    }
    // A failed add falls back to image 0 and is cached, so that tile is not tried again.
    if (index < 0) index = 0;
    list->entries.push_back({tile, index});
    return index;
}

void YiImageListFree(YiImageList* list) {
    if (!list) return;
    if (list->native) list->ops->destroy(list->ops->ctx, list->native);
    delete list;
}

intptr_t YiImageListQuery(uint32_t query, const YiImageList* list) {
    return YiImageListQueryWith(list ? *list->ops : YiImageListSide(), query, list);
}

intptr_t YiImageListQueryWith(const YiImageListOps& ops, uint32_t query, const YiImageList* list) {
    switch (query) {
    case YA_count:
        // For example, capacity 60 holding 3 entries gives 0x003C0003.
        return list ? static_cast<intptr_t>(uint32_t{list->capacity} << 16 |
                                            static_cast<uint32_t>(list->entries.size()))
                    : 0;
    case YA_wsidata: return list ? static_cast<intptr_t>(list->native) : 0;
    case YA_Size: return list ? YiPackSize(list->width, list->height) : 0;
    case YA_PrefSize: {
        if (list) return YiPackSize(list->width, list->height);
        int width = 0, height = 0;
        ops.smallIcon(ops.ctx, &width, &height);
        return YiPackSize(width, height);
    }
    default: return 0;
    }
}
