// Image lists on the Win32 side, under a real window system: the hand icon first, and the
// pictures of tiles (a bitmap, a bit pattern, an icon of the list's size and a larger one)
// added at the list's size; a tile whose picture cannot be added is image 0.
#include <windows.h>

#include <commctrl.h>

#include <map>

#include <gtest/gtest.h>

#include "object/core/types.h"
#include "wsi/resources/iimglist.h"

namespace {
// The Win32 side's list and pictures, the tiles' pictures made here.
struct Pictures {
    std::map<PK_ID, YiImageListPicture> tiles;
    YiImageListOps ops = YiImageListSide();
    Pictures() {
        ops.ctx = this;
        ops.use = [](void* ctx, PK_ID tile, YiImageListPicture* p) {
            *p = static_cast<Pictures*>(ctx)->tiles[tile];
            return true;
        };
        ops.release = [](void*, PK_ID) {};
    }
};

TEST(ImageListWin32, PicturesOfEveryKindAreAdded) {
    Pictures pictures;
    HBITMAP bitmap = CreateBitmap(32, 24, 1, 32, nullptr);
    const uint16_t rows[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HICON big = LoadIconA(nullptr, MAKEINTRESOURCEA(32516)); // IDI_INFORMATION
    HICON small = static_cast<HICON>(
        LoadImageA(nullptr, MAKEINTRESOURCEA(32515), IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_TRUE(bitmap && pattern && big && small);
    pictures.tiles[1] = {reinterpret_cast<uintptr_t>(bitmap), 2, 32, 24};
    pictures.tiles[2] = {reinterpret_cast<uintptr_t>(pattern), YITILE_PATTERN, 8, 8};
    pictures.tiles[3] = {reinterpret_cast<uintptr_t>(small), YITILE_ICON, 16, 16};
    pictures.tiles[4] = {reinterpret_cast<uintptr_t>(big), YITILE_ICON, 32, 32};
    pictures.tiles[5] = {0, 2, 0, 0}; // nothing loaded

    YiImageList* list = YiImageListCreateWith(pictures.ops, 16, 16, nullptr);
    ASSERT_NE(list, nullptr);
    auto native = reinterpret_cast<HIMAGELIST>(YiImageListQuery(YA_wsidata, list));
    EXPECT_EQ(ImageList_GetImageCount(native), 1); // the hand icon
    for (PK_ID tile = 1; tile <= 4; ++tile) EXPECT_EQ(YiImageListIndex(list, tile), int(tile));
    EXPECT_EQ(YiImageListIndex(list, 5), 0);
    EXPECT_EQ(ImageList_GetImageCount(native), 5);
    int w = 0, h = 0;
    EXPECT_TRUE(ImageList_GetIconSize(native, &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    YiImageListFree(list);
    DeleteObject(bitmap);
    DeleteObject(pattern);
}

TEST(ImageListWin32, SmallIconSizeByDefault) {
    YiImageList* list = YiImageListCreate(0, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(YiImageListQuery(YA_Size, list),
              GetSystemMetrics(SM_CYSMICON) << 16 | GetSystemMetrics(SM_CXSMICON));
    YiImageListFree(list);
}
} // namespace
