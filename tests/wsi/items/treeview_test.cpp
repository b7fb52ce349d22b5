// Tree views without a screen: the control's styles, item texts cut to the buffer, item
// numbers of handles, and the fill over a recorded control: rebuilt or updated in place,
// parents by handle, pictures through an image-list cache that grows once, and a refused item
// that leaves the counter and the redraw as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "object/items/tree.h"
#include "wsi/items/ifinder.h"
#include "wsi/items/itreeview.h"
#include "wsi/resources/iimglist.h"

namespace {

TEST(TreeviewStyle, FromTheTreeStyleBits) {
    struct Case {
        uint32_t tree;
        uint32_t style;
    } const cases[] = {
        {0, 0x800030},
        {YTV_LINES | YTV_LINES_INH, 0x800032},
        {YTV_BUTTONS, 0x800031},
        {YTV_ROOT, 0x800034},
        {YTV_LINES | YTV_BUTTONS | YTV_ROOT, 0x800037},
    };
    for (const Case& c : cases) EXPECT_EQ(YiTreeviewStyle(c.tree), c.style) << c.tree;
}

TEST(TreeviewText, CutToTheBufferAndTerminated) {
    char out[YI_TREE_TEXT];
    EXPECT_EQ(YiTreeTextShown("Item", out, sizeof out), 4u);
    EXPECT_STREQ(out, "Item");
    EXPECT_EQ(YiTreeTextShown(nullptr, out, sizeof out), 0u);
    EXPECT_STREQ(out, "");
    for (const size_t length : {511u, 512u, 600u, 5000u}) {
        const std::string text(length, 'x');
        std::memset(out, '#', sizeof out);
        const size_t shown = YiTreeTextShown(text.c_str(), out, sizeof out);
        EXPECT_EQ(shown, std::min<size_t>(length, 511)) << length;
        EXPECT_EQ(std::string(out), text.substr(0, 511)) << length;
    }
}

// A control that keeps its items as a flat list of (handle, parent handle) and records what
// the fill does to it; the test says which calls it refuses.
struct FakeTree {
    struct Item {
        uintptr_t parent;
        std::string text;
        intptr_t param;
        bool open;
        int image;
    };
    std::map<uintptr_t, Item> items;
    std::string log;
    uintptr_t next = 0x500, images = 0, caret = 0;
    int refuseInsert = -1; // the param whose insert fails
    bool refuseUpdate = false;
    YiTreeState* state = nullptr;
    int fillingSeen = -1; // the counter while the control was changed
    int textsSent = 0;    // updates that handed the control a text

    static FakeTree& of(void* ctx) { return *static_cast<FakeTree*>(ctx); }
    YiTreeOps ops() {
        return {this,
                [](void* c, bool on) { of(c).log += on ? "R+" : "R-"; },
                [](void* c) { return static_cast<unsigned>(of(c).items.size()); },
                [](void* c) {
                    of(c).items.clear();
                    of(c).log += "X";
                },
                [](void* c, uintptr_t list) {
                    of(c).images = list;
                    of(c).log += list ? "L" : "L0";
                },
                [](void* c, uintptr_t parent, const YiTreeItemShown& item) -> uintptr_t {
                    FakeTree& t = of(c);
                    t.fillingSeen = t.state->filling;
                    t.log += "I";
                    if (item.param == t.refuseInsert) return 0;
                    // A parent the control does not hold would be a stale or made-up handle.
                    EXPECT_TRUE(parent == 0 || t.items.count(parent)) << parent;
                    t.items[++t.next] = {parent, item.text, item.param, item.open, item.image};
                    return t.next;
                },
                [](void* c, uintptr_t handle, const YiTreeItemShown& item) {
                    FakeTree& t = of(c);
                    t.log += "U";
                    if (t.refuseUpdate || !t.items.count(handle)) return false;
                    Item& at = t.items[handle];
                    if (item.text) ++t.textsSent;
                    at = {at.parent, item.text ? item.text : at.text, item.param, item.open,
                          item.image};
                    return true;
                },
                [](void* c, uintptr_t handle) {
                    of(c).caret = handle;
                    of(c).log += "S";
                }};
    }
    // The parent item numbers and texts, in item order.
    std::vector<int> parents() const {
        std::vector<int> out;
        for (const auto& [handle, item] : items) out.push_back(YiTreeIndexOf(state, item.parent));
        return out;
    }
};

// Items with levels, texts "t1".., pictures by item; record 0 holds the default picture.
struct Tree {
    std::vector<std::string> texts;
    std::vector<PK_ContentEntry> items;
    std::vector<YTreeItem> records;
    Tree(std::initializer_list<int> parents, PK_ID defaultPicture = 0) {
        records.push_back({YTI_INHERITED, 0, defaultPicture, 0});
        int k = 0;
        for (int parent : parents) texts.push_back("t" + std::to_string(++k)), (void)parent;
        for (int parent : parents) records.push_back({YTI_INHERITED, 0, 0, parent});
        items.resize(texts.size());
        for (size_t j = 0; j < texts.size(); ++j)
            items[j] = PK_ContentEntry{}, items[j].string = texts[j].data();
    }
    YiTreeFillIn in(unsigned active = 0) const {
        return {items.data(), records.data(), static_cast<unsigned>(items.size()), active};
    }
};

class TreeFillTest : public ::testing::Test {
  protected:
    FakeTree control;
    YiTreeState state;
    void SetUp() override { control.state = &state; }
    uint32_t Fill(const Tree& t, unsigned active = 0, bool rebuild = false) {
        control.log.clear();
        return YiTreeFillWith(t.in(active), control.ops(), &state, rebuild);
    }
};

TEST_F(TreeFillTest, RebuiltUnderParentHandlesThenUpdatedInPlace) {
    Tree t({0, 1, 1, 0});
    t.records[1].flags |= YTI_OPEN;
    EXPECT_EQ(Fill(t, 3), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-XL0IIIISR+");
    EXPECT_EQ(control.parents(), (std::vector<int>{0, 1, 1, 0}));
    EXPECT_EQ(control.fillingSeen, 1);
    EXPECT_EQ(state.filling, 0);
    EXPECT_EQ(YiTreeIndexOf(&state, control.caret), 3);
    const FakeTree::Item& first = control.items.begin()->second;
    EXPECT_EQ(first.text, "t1");
    EXPECT_TRUE(first.open);
    EXPECT_EQ(first.image, -1);
    EXPECT_EQ(first.param, 0);

    // The same count: every item updated under its handle, none made again.
    const std::vector<uintptr_t> handles = state.handles;
    t.texts[1] = "changed";
    t.items[1].string = t.texts[1].data();
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-L0UUUUSR+");
    EXPECT_EQ(state.handles, handles);
    EXPECT_EQ(control.items[handles[1]].text, "changed");
    EXPECT_EQ(control.caret, 0u);

    // Asked for, or another count: rebuilt.
    EXPECT_EQ(Fill(t, 0, true), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-XL0IIIISR+");
    Tree five({0, 1, 2, 2, 0});
    EXPECT_EQ(Fill(five), YiTreeFilledMask());
    EXPECT_EQ(control.parents(), (std::vector<int>{0, 1, 2, 2, 0}));
    // An empty table rebuilds too.
    Tree none({});
    EXPECT_EQ(Fill(none), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-XL0SR+");
}

// The control measures each text it is given: an update in place hands over only the texts
// that differ from the ones shown, however many items there are.
TEST_F(TreeFillTest, AnUpdateInPlaceSendsOnlyTheTextsThatChanged) {
    Tree t({0, 1, 1, 0});
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    const std::vector<uintptr_t> handles = state.handles;
    t.records[1].flags |= YTI_OPEN;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-L0UUUUSR+");
    EXPECT_EQ(control.textsSent, 0);
    EXPECT_TRUE(control.items[handles[0]].open);
    EXPECT_EQ(control.items[handles[3]].text, "t4");

    t.texts[2] = "changed";
    t.items[2].string = t.texts[2].data();
    t.items[3].string = nullptr; // shown empty
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.textsSent, 2);
    EXPECT_EQ(control.items[handles[2]].text, "changed");
    EXPECT_EQ(control.items[handles[3]].text, "");
    EXPECT_EQ(control.items[handles[1]].text, "t2");
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.textsSent, 2);

    // A refused update makes the state stale: the next fill makes every item, texts and all,
    // again, and the one after sends no text.
    control.refuseUpdate = true;
    t.texts[0] = "first";
    t.items[0].string = t.texts[0].data();
    EXPECT_EQ(Fill(t), 0u);
    control.refuseUpdate = false;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-XL0IIIISR+");
    control.textsSent = 0;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.textsSent, 0);
    std::vector<std::string> texts;
    for (const auto& [handle, item] : control.items) texts.push_back(item.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "t2", "changed", ""}));
}

TEST_F(TreeFillTest, ParentsOutsideTheItemsGoToTheRoot) {
    Tree t({0, 9, 3, -3}); // after itself, itself, before the first
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.parents(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(TreeFillTest, RefusedItemStopsTheFillAndTheNextOneRebuilds) {
    Tree t({0, 1, 1, 0});
    control.refuseInsert = 2;
    EXPECT_EQ(Fill(t, 1), 0u);
    // The counter comes down and the control paints again; nothing is selected.
    EXPECT_EQ(control.log, "R-XL0IIIR+");
    EXPECT_EQ(state.filling, 0);
    EXPECT_EQ(control.items.size(), 2u);

    // A refused update in place: the handles may be stale, so the next fill rebuilds even
    // with the same count.
    control.refuseInsert = -1;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    control.refuseUpdate = true;
    EXPECT_EQ(Fill(t), 0u);
    EXPECT_EQ(control.log, "R-L0UR+");
    control.refuseUpdate = false;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    EXPECT_EQ(control.log, "R-XL0IIIISR+");
    EXPECT_EQ(control.parents(), (std::vector<int>{0, 1, 1, 0}));
}

TEST(TreeviewIndex, UnknownHandlesAreNoItem) {
    YiTreeState state;
    state.handles = {0x11, 0x22, 0x33};
    EXPECT_EQ(YiTreeIndexOf(&state, 0x22), 2);
    EXPECT_EQ(YiTreeIndexOf(&state, 0x44), 0);
    EXPECT_EQ(YiTreeIndexOf(&state, 0), 0);
    EXPECT_EQ(YiTreeIndexOf(nullptr, 0x11), 0);
    state.handles = {0x11, 0, 0x33}; // a fill that stopped halfway
    EXPECT_EQ(YiTreeIndexOf(&state, 0), 0);
}

// An image side whose tiles are their IDs: it counts the images of each list.
struct FakeImages {
    std::map<uintptr_t, int> lists;
    uintptr_t next = 0x900;
    static FakeImages& of(void* ctx) { return *static_cast<FakeImages*>(ctx); }
    YiImageListOps ops() {
        return {this,
                [](void* c, int, int, int) -> uintptr_t {
                    of(c).lists[++of(c).next] = 1;
                    return of(c).next;
                },
                [](void* c, uintptr_t list) { of(c).lists.erase(list); },
                [](void* c, uintptr_t list, int, int, const YiImageListPicture&) {
                    return of(c).lists[list]++;
                },
                [](void*, int* w, int* h) { *w = *h = 16; },
                [](void*, PK_ID tile, YiImageListPicture* p) {
                    *p = {static_cast<uintptr_t>(tile), 2, 16, 16};
                    return true;
                },
                [](void*, PK_ID) {}};
    }
};

TEST_F(TreeFillTest, ElevenPicturesRestartTheFillOnce) {
    FakeImages side;
    const YiImageListOps ops = side.ops();
    state.images = YiImageListCreateWith(ops, 16, 16, nullptr);
    ASSERT_NE(state.images, nullptr);
    const uintptr_t first = state.images->native;
    // Twelve items: eleven own pictures and one that takes the default picture (tile 50).
    Tree t({0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 50);
    for (PK_ID k = 1; k <= 11; ++k) t.records[k].picture = 100 + k;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    // The cache of ten was full at the eleventh picture: the fill started again once, with the
    // grown list.
    EXPECT_EQ(control.log, "R-XLIIIIIIIIIIXLIIIIIIIIIIIISR+");
    EXPECT_NE(state.images->native, first);
    EXPECT_EQ(control.images, state.images->native);
    EXPECT_EQ(control.items.size(), 12u);
    std::vector<int> images;
    for (const auto& [handle, item] : control.items) images.push_back(item.image);
    EXPECT_EQ(images, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(side.lists.size(), 1u); // the first list is gone
    YiImageListFree(state.images);
}

TEST_F(TreeFillTest, TheDefaultPictureFillsItemsWithoutTheirOwn) {
    FakeImages side;
    const YiImageListOps ops = side.ops();
    state.images = YiImageListCreateWith(ops, 16, 16, nullptr);
    Tree t({0, 1, 0}, 7);
    t.records[2].picture = 8;
    EXPECT_EQ(Fill(t), YiTreeFilledMask());
    std::vector<int> images;
    for (const auto& [handle, item] : control.items) images.push_back(item.image);
    EXPECT_EQ(images, (std::vector<int>{1, 2, 1}));
    // Without a picture anywhere, the control gets no images.
    Tree plain({0, 1});
    EXPECT_EQ(Fill(plain), YiTreeFilledMask());
    EXPECT_EQ(control.images, 0u);
    for (const auto& [handle, item] : control.items) EXPECT_EQ(item.image, -1);
    YiImageListFree(state.images);
}

} // namespace
