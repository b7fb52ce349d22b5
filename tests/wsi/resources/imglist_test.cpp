// Image-list caches over a fake side and fake tile peers: the hand icon first, a full cache
// growing empty, cached indexes, each tile's peer used only while its picture is added, and
// the inquiries.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "object/core/types.h"
#include "parsed_dialog.h"
#include "wsi/resources/iimglist.h"
#include "wsi/visual/iplain.h"
#include "wsiheadless/headless.h"

namespace {
// A side that counts the images of its lists and tiles whose picture is their ID.
struct FakeSide {
    std::map<uintptr_t, int> images; // live lists and their images, the hand icon counted
    std::vector<std::string> calls;
    std::map<PK_ID, int> uses; // uses a tile has now
    uintptr_t next = 0x100;
    bool failCreate = false;
    PK_ID noPicture = 0; // a tile whose peer has no picture
    PK_ID noPeer = 0;    // a tile whose peer cannot be made

    static FakeSide& of(void* ctx) { return *static_cast<FakeSide*>(ctx); }
    YiImageListOps ops() {
        return {this,
                [](void* ctx, int w, int h, int grow) -> uintptr_t {
                    FakeSide& s = of(ctx);
                    s.calls.push_back("create " + std::to_string(w) + "x" + std::to_string(h) +
                                      " grow " + std::to_string(grow));
                    if (s.failCreate) return 0;
                    s.images[++s.next] = 1;
                    return s.next;
                },
                [](void* ctx, uintptr_t list) {
                    of(ctx).calls.push_back("destroy");
                    of(ctx).images.erase(list);
                },
                [](void* ctx, uintptr_t list, int, int, const YiImageListPicture& p) {
                    FakeSide& s = of(ctx);
                    s.calls.push_back("add " + std::to_string(p.handle));
                    if (!s.uses[static_cast<PK_ID>(p.handle)]) return -2; // peer not made
                    return s.images.count(list) ? s.images[list]++ : -1;
                },
                [](void*, int* w, int* h) { *w = 16, *h = 14; },
                [](void* ctx, PK_ID tile, YiImageListPicture* p) {
                    FakeSide& s = of(ctx);
                    if (tile == s.noPeer) return false;
                    ++s.uses[tile];
                    *p = {tile == s.noPicture ? 0 : static_cast<uintptr_t>(tile), 2, 32, 32};
                    return true;
                },
                [](void* ctx, PK_ID tile) { --of(ctx).uses[tile]; }};
    }
};

class ImageListTest : public ::testing::Test {
  protected:
    FakeSide side;
    YiImageListOps ops = side.ops();
    YiImageList* list = nullptr;
    void TearDown() override { YiImageListFree(list); }
};

TEST_F(ImageListTest, ElevenTilesGrowTheCacheEmpty) {
    list = YiImageListCreateWith(ops, 20, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(side.calls.front(), "create 20x20 grow 10");
    for (PK_ID tile = 1; tile <= 10; ++tile) EXPECT_EQ(YiImageListIndex(list, tile), int(tile));
    EXPECT_EQ(YiImageListIndex(list, 7), 7); // cached: nothing added
    EXPECT_EQ(YiImageListQuery(YA_count, list), 10 << 16 | 10);

    const uintptr_t first = list->native;
    EXPECT_EQ(YiImageListIndex(list, 11), -1);
    EXPECT_NE(list->native, first);
    EXPECT_EQ(side.images.count(first), 0u); // the old list is gone
    EXPECT_EQ(YiImageListQuery(YA_count, list), 60 << 16 | 0);
    EXPECT_EQ(YiImageListIndex(list, 11), 1);
    EXPECT_EQ(YiImageListIndex(list, 3), 2); // added again behind it
    EXPECT_EQ(side.calls[side.calls.size() - 4], "create 20x20 grow 60");
    for (const auto& [tile, uses] : side.uses) EXPECT_EQ(uses, 0) << tile;
}

TEST_F(ImageListTest, NoTileOrNoPictureIsImageZero) {
    list = YiImageListCreateWith(ops, 0, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(side.calls.front(), "create 16x16 grow 10");
    side.noPicture = 5;
    side.noPeer = 7;
    EXPECT_EQ(YiImageListIndex(list, 0), 0);
    EXPECT_EQ(YiImageListIndex(list, 7), 0);
    EXPECT_EQ(side.uses.count(7), 0u); // no use to end
    EXPECT_EQ(YiImageListIndex(list, 5), 0);
    EXPECT_EQ(YiImageListIndex(list, 5), 0); // cached as 0
    EXPECT_EQ(YiImageListIndex(list, 6), 1);
    EXPECT_EQ(YiImageListQuery(YA_count, list), 10 << 16 | 3);
    EXPECT_EQ(side.uses[5], 0);
}

TEST_F(ImageListTest, Queries) {
    EXPECT_EQ(YiImageListQueryWith(ops, YA_Size, nullptr), 0);
    EXPECT_EQ(YiImageListQueryWith(ops, YA_PrefSize, nullptr), YiPackSize(16, 14));
    EXPECT_EQ(YiImageListQueryWith(ops, YA_count, nullptr), 0);
    list = YiImageListCreateWith(ops, 24, 20, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(YiImageListQuery(YA_Size, list), YiPackSize(24, 20));
    EXPECT_EQ(YiImageListQuery(YA_PrefSize, list), YiPackSize(24, 20));
    EXPECT_EQ(YiImageListQuery(YA_wsidata, list), static_cast<intptr_t>(list->native));
    EXPECT_EQ(YiImageListQuery(YA_text, list), 0);
}

TEST_F(ImageListTest, ListThatCannotBeMade) {
    side.failCreate = true;
    EXPECT_EQ(YiImageListCreateWith(ops, 16, 16, nullptr), nullptr);
    side.failCreate = false;
    list = YiImageListCreateWith(ops, 16, 16, nullptr);
    for (PK_ID tile = 1; tile <= 10; ++tile) YiImageListIndex(list, tile);
    side.failCreate = true; // the growth fails: the cache stays
    EXPECT_EQ(YiImageListIndex(list, 11), -1);
    EXPECT_EQ(YiImageListIndex(list, 4), 4);
    EXPECT_EQ(YiImageListQuery(YA_count, list), 10 << 16 | 10);
}
} // namespace

namespace {
TEST(ImageListHeadless, MadeAndFreedOnTheSide) {
    YiHeadlessReset();
    YiImageList* list = YiImageListCreate(0, 0, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(YiImageListQuery(YA_Size, list), YiPackSize(16, 16));
    EXPECT_EQ(YiImageListIndex(list, 0), 0);
    const uintptr_t native = list->native;
    YiImageListFree(list);
    ASSERT_EQ(YiHeadlessNative().size(), 2u);
    EXPECT_EQ(YiHeadlessNative()[0].what, "imagelist");
    EXPECT_EQ(YiHeadlessNative()[0].arg, 10u);
    EXPECT_EQ(YiHeadlessNative()[1].what, "imagelist-destroy");
    EXPECT_EQ(YiHeadlessNative()[1].window, native);
    YiHeadlessReset();
}
} // namespace

namespace {
using ImageListTileTest = ParsedDialogTest;

// A tile's peer is made for the time its picture is added, once per tile.
TEST_F(ImageListTileTest, TilePeerUsedWhileItsPictureIsAdded) {
    const PK_ID dialog = Parse("dialog D\ntile Gray \"gray50\";\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID tile = Find(dialog, "Gray");
    ASSERT_NE(tile, 0u);
    YiImageList* list = YiImageListCreate(16, 16, nullptr);
    ASSERT_NE(list, nullptr);
    YiHeadlessCalls().clear();
    const int index = YiImageListIndex(list, tile);
    EXPECT_EQ(YiImageListIndex(list, tile), index);
    std::vector<std::string> calls;
    for (const YiHeadlessCall& c : YiHeadlessCalls())
        if (c.id == tile) calls.push_back(c.what);
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "destroy"}));
    YiImageListFree(list);
}
} // namespace
