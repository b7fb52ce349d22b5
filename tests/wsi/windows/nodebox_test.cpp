// The scroll arithmetic of a nodebox: where each command puts the origin, and what the bars show.
#include <gtest/gtest.h>

#include "wsi/windows/inodebox.h"

namespace {
// Each case runs YiScrollOrigin on an axis of virtual size 100 and visible size 30. A line or page
// step of 0 falls back to 1 and to the visible size less one. So "page down" moves 10 to 10 + 29 =
// 39, "page up" moves 50 to 21, a line step of 5 gives 15 and a page step of 7 gives 17.
TEST(NodeboxScroll, CommandsMoveTheOriginWithinItsRange) {
    // virtual 100, visible 30: the origin runs 0..70.
    struct Case {
        const char* name;
        // Only the thumb and pixel commands read position. With unit 4, a move of 5 pixels is one
        // unit (12 to 13), 2 pixels are none, and -8 pixels are two units back (12 to 10).
        int origin, command, position, lineStep, pageStep, unit;
        int expected;
    } const cases[] = {
        {"line down", 10, YI_SB_LINEDOWN, 0, 0, 0, 1, 11},
        {"line step", 10, YI_SB_LINEDOWN, 0, 5, 0, 1, 15},
        {"line up at the top", 0, YI_SB_LINEUP, 0, 0, 0, 1, 0},
        {"page down: visible less 1", 10, YI_SB_PAGEDOWN, 0, 0, 0, 1, 39},
        {"page step", 10, YI_SB_PAGEDOWN, 0, 0, 7, 1, 17},
        {"page up", 50, YI_SB_PAGEUP, 0, 0, 0, 1, 21},
        {"page down at the end stays", 70, YI_SB_PAGEDOWN, 0, 0, 0, 1, 70},
        {"page down near the end", 60, YI_SB_PAGEDOWN, 0, 0, 0, 1, 70},
        {"thumb track stays", 12, YI_SB_THUMBTRACK, 50, 0, 0, 1, 12},
        {"thumb position", 12, YI_SB_THUMBPOSITION, 50, 0, 0, 1, 50},
        {"thumb position beyond", 12, YI_SB_THUMBPOSITION, 500, 0, 0, 1, 70},
        {"bottom", 12, YI_SB_BOTTOM, 0, 0, 0, 1, 70},
        {"end scroll stays", 12, YI_SB_ENDSCROLL, 0, 0, 0, 1, 12},
        {"top and unknown commands go to 0", 12, 6, 0, 0, 0, 1, 0},
        {"pixels", 12, YI_SB_PIXELS, 5, 0, 0, 1, 17},
        {"pixels back", 12, YI_SB_PIXELS, -5, 0, 0, 1, 7},
        {"pixels in raster units, rounded up by one", 12, YI_SB_PIXELS, 5, 0, 0, 4, 13},
        {"two pixels are less than a unit", 12, YI_SB_PIXELS, 2, 0, 0, 4, 12},
        {"pixels back in raster units", 12, YI_SB_PIXELS, -8, 0, 0, 4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The axis is built in field order: origin, virtual size, visible size, line step, page
        // step, unit.
        const YiScrollAxis axis{c.origin, 100, 30, c.lineStep, c.pageStep, c.unit};
        EXPECT_EQ(YiScrollOrigin(axis, c.command, c.position), c.expected);
    }
    // A page of a one-unit view is still one unit; content that fits does not scroll.
    EXPECT_EQ(YiScrollOrigin(YiScrollAxis{0, 100, 1, 0, 0, 1}, YI_SB_PAGEDOWN, 0), 1);
    // Virtual 20 within visible 30 leaves a range of 0, so even a line down keeps the origin at 0.
    EXPECT_EQ(YiScrollOrigin(YiScrollAxis{0, 20, 30, 0, 0, 1}, YI_SB_LINEDOWN, 0), 0);
}

TEST(NodeboxScroll, WhatTheBarsShow) {
    struct Case {
        const char* name;
        int origin, virtSize, visible;
        bool barVisible, optional;
        YiScrollBar expected;
    } const cases[] = {
        {"switched off", 5, 100, 30, false, false, {false, 0, 0, false, false}},
        {"optional, content fits", 5, 20, 30, true, true, {false, 0, 0, false, false}},
        {"optional, content larger", 5, 100, 30, true, true, {true, 70, 5, true, true}},
        {"always, content fits", 5, 20, 30, true, false, {true, 0, 0, false, false}},
        {"at the top", 0, 100, 30, true, false, {true, 70, 0, false, true}},
        {"at the end", 70, 100, 30, true, false, {true, 70, 70, true, false}},
        {"beyond the end is clamped", 90, 100, 30, true, false, {true, 70, 70, true, false}},
    };
    // rangeMax is the virtual size less the visible one (100 - 30 = 70), and position is the
    // origin clamped to it (90 gives 70). The up arrow is on above 0 and the down arrow below
    // rangeMax. An optional bar hides when the content fits, while a bar that is always on stays
    // shown with range 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YiScrollBar bar = YiScrollBarFor(
            YiScrollAxis{c.origin, c.virtSize, c.visible, 0, 0, 1}, c.barVisible, c.optional);
        EXPECT_EQ(bar.shown, c.expected.shown);
        EXPECT_EQ(bar.rangeMax, c.expected.rangeMax);
        EXPECT_EQ(bar.position, c.expected.position);
        EXPECT_EQ(bar.upArrow, c.expected.upArrow);
        EXPECT_EQ(bar.downArrow, c.expected.downArrow);
    }
    EXPECT_EQ(YiScrollVisible(200, 17, false), 200);
    // A bar takes its 17 and one more from the visible extent: 200 - 17 - 1 = 182.
    EXPECT_EQ(YiScrollVisible(200, 17, true), 182);
}
} // namespace

namespace {
TEST(RasterGrid, LinesEveryStepFromHalfAStepWithABorder) {
    struct Case {
        const char* name;
        int extent, step;
        bool border;
        std::vector<int> lines;
    } const cases[] = {
        {"no border: from the first step", 20, 8, false, {8, 16}},
        {"border: half a step in", 20, 8, true, {4, 12}},
        {"a step below 1 counts as 1", 3, 0, false, {1, 2}},
        {"nothing fits", 5, 8, false, {}},
    };
    // Lines fall at multiples of the step below the extent, starting one step in, or half a step
    // in with a border. For extent 20 and step 8 that is 8, 16 or 4, 12, and a step of 8 in an
    // extent of 5 gives none.
    for (const Case& c : cases)
        EXPECT_EQ(YiRasterGridLines(c.extent, c.step, c.border), c.lines) << c.name;
}
} // namespace
