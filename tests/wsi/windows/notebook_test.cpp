// The portable arithmetic of notebooks: the tab control's style bits (only those of the
// attributes that changed are replaced), the tab size from measured titles and pictures or
// from the fixed size, and where Ctrl+Tab and Ctrl+Shift+Tab lead (no wrapping).
#include <gtest/gtest.h>

#include <vector>

#include "wsi/windows/inotebook.h"

namespace {
constexpr uint32_t kTabFixed = YI_TCS_FIXEDWIDTH, kTabLeft = YI_TCS_FORCELABELLEFT;
constexpr uint32_t kTabMulti = YI_TCS_MULTILINE, kTabButtons = YI_TCS_BUTTONS;
// These high bits stand for the window's own style; YiNotebookTabStyle passes them through in
// every case.
constexpr uint32_t kTabOwnBits = 0x50000000; // bits of the window's own, never touched

// Alignment 1 gives fixed width plus left labels, whatever fixedSize says. fixedSize with
// alignment 0 or -1 gives fixed width alone, and neither gives nothing. multiline and square map
// to the multiline and buttons bits.
TEST(NotebookTabStyleTest, EachAttributeGivesItsBits) {
    struct Case {
        YiTabLook look;
        uint32_t want;
    };
    const Case cases[] = {
        {{false, 0, false, false}, 0},
        {{true, 0, false, false}, kTabMulti},
        {{false, 1, false, false}, kTabFixed | kTabLeft},
        {{false, 1, true, false}, kTabFixed | kTabLeft},
        {{false, 0, true, false}, kTabFixed},
        {{false, -1, true, false}, kTabFixed},
        {{false, -1, false, false}, 0},
        {{false, 0, false, true}, kTabButtons},
        {{true, 1, true, true}, kTabMulti | kTabFixed | kTabLeft | kTabButtons},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YiNotebookTabStyle(kTabOwnBits, c.look, YITL_ALL), kTabOwnBits | c.want)
            << c.look.multiline << " " << c.look.tabAlignment << " " << c.look.fixedSize << " "
            << c.look.square;
        // Starting from every tab bit already set proves that a look asking for fewer bits clears
        // the rest.
        EXPECT_EQ(YiNotebookTabStyle(kTabOwnBits | kTabMulti | kTabFixed | kTabLeft | kTabButtons,
                                     c.look, YITL_ALL),
                  kTabOwnBits | c.want)
            << "bits that are no longer asked for go";
    }
}

// The mask picks the attributes recomputed: YITL_MULTILINE touches only the multiline bit,
// YITL_SHAPE only the buttons bit, and YITL_ALIGNMENT only fixed width and left labels; a mask of
// 0 returns the style as it was.
TEST(NotebookTabStyleTest, OnlyTheChangedAttributesBitsAreReplaced) {
    const uint32_t was = kTabOwnBits | kTabMulti | kTabButtons;
    const YiTabLook flat{false, 1, false, false};
    EXPECT_EQ(YiNotebookTabStyle(was, flat, YITL_MULTILINE), kTabOwnBits | kTabButtons);
    EXPECT_EQ(YiNotebookTabStyle(was, flat, YITL_SHAPE), kTabOwnBits | kTabMulti);
    EXPECT_EQ(YiNotebookTabStyle(was, flat, YITL_ALIGNMENT), was | kTabFixed | kTabLeft);
    EXPECT_EQ(YiNotebookTabStyle(was, flat, 0), was);
}

// Image 16 x 16, a system character 8 wide, a border whose high half is 4.
YiTabSizing measured(bool buttons) {
    // The first two fields are the fixed width and height that AFixedSizeIsInRasterUnits sets; at
    // 0 the size is measured from the titles.
    return YiTabSizing{0, 0, 6, 13, 16, 16, 8, 4, buttons};
}

TEST(NotebookTabSizeTest, MeasuredTitlesAndPictures) {
    struct Case {
        const char* what;
        std::vector<YiTabTitle> titles;
        bool buttons;
        YiTabSize want;
    };
    // Width is the widest title plus 8, where a title with both text and picture adds the
    // picture's 16 and a gap of 4 (40 + 16 + 4 + 8 = 68). Height is the tallest of text height and
    // picture height plus 3, then plus 2, or plus 3 with buttons. No pages leaves only 8 by 2.
    const Case cases[] = {
        {"text only", {{40, 13, true, false}}, false, {40 + 8, 13 + 2}},
        {"buttons lose one", {{40, 13, true, false}}, true, {40 + 8, 13 + 3}},
        {"text and picture", {{40, 13, true, true}}, false, {40 + 16 + 4 + 8, 16 + 3 + 2}},
        {"picture only", {{0, 13, false, true}}, false, {16 + 8, 16 + 3 + 2}},
        {"the largest of each",
         {{70, 13, true, false}, {0, 13, false, true}, {30, 24, true, true}},
         false,
         {70 + 8, 24 + 2}},
        {"no pages", {}, false, {8, 2}},
    };
    for (const Case& c : cases) {
        const YiTabSize got = YiNotebookTabSize(measured(c.buttons), c.titles);
        EXPECT_EQ(got.width, c.want.width) << c.what;
        EXPECT_EQ(got.height, c.want.height) << c.what;
    }
}

// With a fixed size the titles are ignored: 10 units of 6 give 60 and 2 units of 13 give 26, even
// for a 400-wide title.
TEST(NotebookTabSizeTest, AFixedSizeIsInRasterUnits) {
    YiTabSizing s = measured(false);
    s.majorWidth = 10;
    s.majorHeight = 2;
    const YiTabSize got = YiNotebookTabSize(s, {{400, 40, true, true}});
    EXPECT_EQ(got.width, 60);
    EXPECT_EQ(got.height, 26);
    s.majorHeight = 0;
    // A fixed width alone still takes the fixed path, so the height comes out 0 rather than
    // measured.
    EXPECT_EQ(YiNotebookTabSize(s, {}).height, 0) << "one given fixes both";
}

TEST(NotebookStepTest, NoWrappingPastEitherEnd) {
    struct Case {
        int current, count;
        bool forward;
        int want;
    };
    // The next index is returned, or -1 past either end, for a current index outside 0..count-1,
    // and for counts of 0 or 1, which have nowhere to go.
    const Case cases[] = {
        {0, 3, true, 1},   {1, 3, true, 2},  {2, 3, true, -1}, {2, 3, false, 1},  {0, 3, false, -1},
        {-1, 3, true, -1}, {0, 0, true, -1}, {0, 1, true, -1}, {5, 3, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiNotebookStepTab(c.current, c.count, c.forward), c.want)
            << c.current << " of " << c.count << (c.forward ? " forward" : " back");
}
} // namespace
