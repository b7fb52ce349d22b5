// The scroll bar's portable arithmetic: scroll commands over a value of 10 in 0..20 with
// line step 1 and page step 5 (new value, whether it is kept and queued, arrows), steps past
// the 16-bit range, the arrow rule of a set, a slider's length, ticks and placement.
#include <gtest/gtest.h>

#include "wsi/controls/iscroll.h"
#include "wsi/windows/inodebox.h"

namespace {

// Each case runs one command on the value with range 0..20, line step 1 and page step 5. Page down
// from 18 gives 23, which is clamped to 20 and turns the down arrow off. Line up at 0 stays 0 and
// is not stored. Thumb tracking moves the value on both kinds of bar, but only a slider stores it.
// End of scrolling keeps 10 unstored.
TEST(ScrollCommand, EachCommandOnANativeBarAndASlider) {
    struct Case {
        const char* what;
        // `position` is read by the thumb cases, and `slider` picks the slider's behaviour over
        // the native bar's.
        int value, command, position;
        bool slider;
        int expected;
        bool store, up, down;
    } const cases[] = {
        {"line up", 10, YI_SB_LINEUP, 0, false, 9, true, true, true},
        {"line down", 10, YI_SB_LINEDOWN, 0, false, 11, true, true, true},
        {"page up", 10, YI_SB_PAGEUP, 0, false, 5, true, true, true},
        {"page down", 10, YI_SB_PAGEDOWN, 0, false, 15, true, true, true},
        {"top", 10, YI_SB_TOP, 0, false, 0, true, false, true},
        {"bottom", 10, YI_SB_BOTTOM, 0, false, 20, true, true, false},
        {"page down clamped", 18, YI_SB_PAGEDOWN, 0, false, 20, true, true, false},
        {"page up clamped", 3, YI_SB_PAGEUP, 0, false, 0, true, false, true},
        {"line up at the top", 0, YI_SB_LINEUP, 0, false, 0, false, false, true},
        {"thumb released", 10, YI_SB_THUMBPOSITION, 7, false, 7, true, true, true},
        {"thumb beyond", 10, YI_SB_THUMBPOSITION, 70, false, 20, true, true, false},
        {"native thumb tracking", 10, YI_SB_THUMBTRACK, 7, false, 7, false, true, true},
        {"slider thumb tracking", 10, YI_SB_THUMBTRACK, 7, true, 7, true, true, true},
        {"end of scrolling", 10, YI_SB_ENDSCROLL, 0, false, 10, false, true, true},
        {"slider page down", 10, YI_SB_PAGEDOWN, 0, true, 15, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const YiScrollMove m =
            YiScrollCommand({c.value, 0, 20, 1, 5}, c.command, c.position, c.slider);
        EXPECT_EQ(m.value, c.expected);
        EXPECT_EQ(m.store, c.store);
        EXPECT_EQ(m.arrow.up, c.up);
        EXPECT_EQ(m.arrow.down, c.down);
    }
}

// A step past the 16-bit range is computed whole and clamped to the bound it passed; it
// never wraps round to the other end.
TEST(ScrollCommand, StepsBeyondSixteenBitsClampToTheirBound) {
    // With page step 1000, 32000 + 1000 = 33000 lies past 32767 and comes back as 32767. With line
    // step 32767, 32767 + 32767 does not fit 16 bits either and also ends at the maximum.
    struct Case {
        YiScrollValues v;
        int command;
        int expected;
    } const cases[] = {
        {{32000, -32767, 32767, 1, 1000}, YI_SB_PAGEDOWN, 32767},
        {{-32000, -32767, 32767, 1, 1000}, YI_SB_PAGEUP, -32767},
        {{32767, -32767, 32767, 32767, 1}, YI_SB_LINEDOWN, 32767},
        {{-32767, -32767, 32767, 32767, 1}, YI_SB_LINEUP, -32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.value);
        EXPECT_EQ(YiScrollCommand(c.v, c.command, 0, false).value, c.expected);
    }
}

// A set shows only consistent values (others fail with 255); the arrows follow the value.
TEST(ScrollSet, ConsistencyArrowsAndTheShownPosition) {
    // An out-of-range value is not consistent, yet it is shown clamped (30 as 20, -1 as 0) and
    // leaves both arrows on. The range 5..5 turns both arrows off. The reversed range 20..0 is
    // inconsistent, has no arrows and shows 0.
    struct Case {
        YiScrollValues v;
        bool consistent;
        bool up, down;
        int shown;
    } const cases[] = {
        {{10, 0, 20, 1, 5}, true, true, true, 10},  {{0, 0, 20, 1, 5}, true, false, true, 0},
        {{20, 0, 20, 1, 5}, true, true, false, 20}, {{30, 0, 20, 1, 5}, false, true, true, 20},
        {{-1, 0, 20, 1, 5}, false, true, true, 0},  {{5, 5, 5, 1, 5}, true, false, false, 5},
        {{5, 20, 0, 1, 5}, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.value << " in " << c.v.min << ".." << c.v.max);
        EXPECT_EQ(YiScrollConsistent(c.v), c.consistent);
        const YiScrollArrows a = YiScrollArrowsOf(c.v);
        EXPECT_EQ(a.up, c.up);
        EXPECT_EQ(a.down, c.down);
        EXPECT_EQ(YiScrollShown(c.v), c.shown);
    }
}

// Of the style values shown, only the first counts as a slider, and with the first argument true
// none does. An orientation of 1 gives vertical and 2 horizontal whatever the sizes. With 0 the
// sizes decide: vertical when the third argument is at least the second, so a square counts as
// vertical.
TEST(ScrollKind, SliderAndOrientation) {
    EXPECT_TRUE(YiScrollIsSlider(false, 0x333));
    EXPECT_FALSE(YiScrollIsSlider(false, 0x332));
    EXPECT_FALSE(YiScrollIsSlider(true, 0xA00));
    EXPECT_TRUE(YiScrollVertical(1, 200, 10));
    EXPECT_FALSE(YiScrollVertical(2, 10, 200));
    EXPECT_FALSE(YiScrollVertical(0, 200, 10));
    EXPECT_TRUE(YiScrollVertical(0, 10, 200));
    EXPECT_TRUE(YiScrollVertical(0, 20, 20));
}

// Both ranges span 20, yet a second argument one larger makes 67 of 65. Ticks show at 65 against
// 65 but not at 64.
TEST(Slider, LengthTicksAndPlacement) {
    EXPECT_EQ(YiSliderLength({0, 0, 20, 1, 5}, 10), 65);
    EXPECT_EQ(YiSliderLength({0, -10, 10, 1, 5}, 11), 67);
    EXPECT_TRUE(YiSliderTicks(65, 65));
    EXPECT_FALSE(YiSliderTicks(64, 65)) << "a short slider shows no ticks";

    // Each case fits the rectangle x 10, y 20, width 100, height 30 to a length of 65. A given
    // extent or an autoPlace of 0 keeps the rectangle and marks it laid out. A value of 1 shortens
    // it from the left. A value of -1 keeps the far edge: x = 10 + 100 - 65 = 45, or vertically y
    // = 20 + 30 - 65 = -15.
    struct Case {
        const char* what;
        bool vertical, given;
        int autoPlace;
        YiSliderPlace expected;
    } const cases[] = {
        {"extent given", false, true, 1, {10, 20, 100, 30, true}},
        {"placed by hand", false, false, 0, {10, 20, 100, 30, true}},
        {"from the left", false, false, 1, {10, 20, 65, 30, false}},
        {"from the right", false, false, -1, {45, 20, 65, 30, false}},
        {"vertical from the bottom", true, false, -1, {10, -15, 100, 65, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const YiSliderPlace p =
            YiSliderFit({10, 20, 100, 30, false}, c.vertical, c.given, c.autoPlace, 65);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.cx, c.expected.cx);
        EXPECT_EQ(p.cy, c.expected.cy);
        EXPECT_EQ(p.laidOut, c.expected.laidOut);
    }
    // A negative length gives a width of 0, never a negative one.
    EXPECT_EQ(YiSliderFit({0, 0, 10, 10, false}, false, false, 1, -4).cx, 0);
}

} // namespace
