// The frame arithmetic of windows: style bits from the window's flags, the outer rectangle
// around a client area and back, size limits, the MDI-frame decision and the events a changed
// geometry brings. Then what a window takes back from the system: only what the system
// changed since the two last agreed, never over what the object was given meanwhile.
#include <gtest/gtest.h>

#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/windows/window.h"
#include "parsed_dialog.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// Traced through the frame cases: 1 and 2 are the border's horizontal and vertical thickness, 3
// and 4 the dialog frame's, 5 and 6 the sizing frame's. Caption 20 and menu bar 19 each count one
// less, scroll bars 17 and 16 cost 16 and 15, and the last flag is newShell.
constexpr YiFrameMetrics kMetrics{1, 2, 3, 4, 5, 6, 20, 19, 17, 16, true};

YiWindowFacts titled() {
    YiWindowFacts f;
    f.titlebar = true;
    return f;
}

TEST(WindowStyle, FlagsGiveTheFrameBits) {
    constexpr uint32_t kCaption = YI_WS_CAPTION, kSys = YI_WS_SYSMENU;
    struct Case {
        const char* name;
        YiWindowFacts facts;
        YiStyleContext context;
        uint32_t style, exStyle;
    };
    // The modal variants copy modal before adding one flag, while modalNoBorder has dialogBox
    // without border and so gets no modal frame.
    YiWindowFacts sizeable = titled(), iconifyable = titled(), popup, mdiChild, modal = titled(),
                  modalSizeable = titled(), modalMenus = titled(), modalNoBorder = titled(),
                  help = titled();
    sizeable.sizeable = true;
    iconifyable.iconifyable = true;
    mdiChild.mdiChild = true;
    modal.dialogBox = modal.border = true;
    modalSizeable = modal;
    modalSizeable.sizeable = true;
    modalMenus = modal;
    modalMenus.menus = true;
    modalNoBorder.dialogBox = true;
    help.help = true;
    // A title bar gives caption and system menu, and no title bar gives popup and system menu. The
    // modal frame needs dialogBox with border and neither sizeable nor menus. The context pair
    // disables a window when a modal one exists, except a dialog box outside edit mode and any MDI
    // child.
    const Case cases[] = {
        {"titled", titled(), {}, kCaption | kSys, 0},
        {"sizeable", sizeable, {}, kCaption | kSys | YI_WS_THICKFRAME | YI_WS_MAXIMIZEBOX, 0},
        {"iconifyable", iconifyable, {}, kCaption | kSys | YI_WS_MINIMIZEBOX, 0},
        {"no title bar: popup", popup, {}, YI_WS_POPUP | kSys, 0},
        {"MDI child keeps its caption", mdiChild, {}, kCaption | kSys, 0},
        {"dialog box: modal frame", modal, {}, kCaption | kSys, YI_WS_EX_DLGMODALFRAME},
        {"sizeable dialog box: none",
         modalSizeable,
         {},
         kCaption | kSys | YI_WS_THICKFRAME | YI_WS_MAXIMIZEBOX,
         0},
        {"dialog box with menus: none", modalMenus, {}, kCaption | kSys, 0},
        {"dialog box without border: none", modalNoBorder, {}, kCaption | kSys, 0},
        {"help option", help, {}, kCaption | kSys, YI_WS_EX_CONTEXTHELP},
        {"made while a modal window exists",
         titled(),
         {true, false},
         kCaption | kSys | YI_WS_DISABLED,
         0},
        {"the dialog box itself is not disabled",
         modal,
         {true, false},
         kCaption | kSys,
         YI_WS_EX_DLGMODALFRAME},
        {"in edit mode a dialog box is disabled too",
         modal,
         {true, true},
         kCaption | kSys | YI_WS_DISABLED,
         YI_WS_EX_DLGMODALFRAME},
        {"an MDI child is never disabled", mdiChild, {true, false}, kCaption | kSys, 0},
    };
    for (const Case& c : cases) {
        // Old bits {0, 0} mean the bits come from the facts and context alone.
        const YiStyleBits bits = YiWindowStyle(c.facts, {0, 0}, c.context);
        EXPECT_EQ(bits.style, c.style) << c.name;
        EXPECT_EQ(bits.exStyle, c.exStyle) << c.name;
    }
}

TEST(WindowStyle, RecomputingClearsTheOldFrameBitsAndKeepsTheRest) {
    constexpr uint32_t kOther = 0x00000010 | YI_WS_CHILD;
    const YiStyleBits old{YI_WS_THICKFRAME | YI_WS_MAXIMIZEBOX | YI_WS_MINIMIZEBOX | YI_WS_POPUP |
                              kOther,
                          YI_WS_EX_DLGMODALFRAME | YI_WS_EX_CONTEXTHELP | 0x8};
    // The frame bits in old are all cleared for plain titled facts, while kOther and extended bit
    // 0x8 come through untouched.
    const YiStyleBits bits = YiWindowStyle(titled(), old, {});
    EXPECT_EQ(bits.style, YI_WS_CAPTION | YI_WS_SYSMENU | kOther);
    EXPECT_EQ(bits.exStyle, 0x8u);
}

TEST(WindowFrame, OuterRectangleGrowsByEachFramePart) {
    struct Case {
        const char* name;
        YiWindowFacts facts;
        YiRect outer;
    };
    YiWindowFacts all = titled(), bordered = titled(), sizeable = titled(), modal = titled(),
                  mdiChild, bar = titled(), childMenus, popup;
    all.sizeable = all.menus = all.border = true;
    bordered.border = true;
    sizeable.sizeable = true;
    modal.dialogBox = modal.border = true;
    mdiChild.mdiChild = mdiChild.menus = true;
    bar.statusBar = 22;
    childMenus.menus = true;
    // Horizontally the border adds 1 and the sizing frame 5 per side, or else the dialog frame 3,
    // doubled for a modal frame: bordered gives x 10 - 4 = 6 and cx 200 + 8 = 208. Vertically the
    // pairs are 2, 6 and 4. A status bar of 22 adds 21 below.
    const Case cases[] = {
        // 200 + 2 border + 2 frame; 100 + 2 border + 2 frame + caption - 1 + menu - 1
        {"titled, sizeable, menus, border", all, {10 - 6, 20 - 8 - 19 - 18, 212, 100 + 16 + 37}},
        {"titled: dialog frame and caption", titled(), {7, 20 - 4 - 19, 206, 100 + 8 + 19}},
        {"border", bordered, {6, 20 - 6 - 19, 208, 100 + 12 + 19}},
        {"sizeable: sizing frame instead", sizeable, {5, 20 - 6 - 19, 210, 100 + 12 + 19}},
        {"modal frame: twice more the dialog frame",
         modal,
         {10 - 7, 20 - 10 - 19, 214, 100 + 20 + 19}},
        {"MDI child: no menu bar", mdiChild, {7, 20 - 4 - 19, 206, 100 + 8 + 19}},
        {"status bar below", bar, {7, 20 - 4 - 19, 206, 100 + 8 + 19 + 21}},
        {"popup with menus", childMenus, {10, 20 - 18, 200, 118}},
        {"popup: nothing", popup, {10, 20, 200, 100}},
    };
    for (const Case& c : cases) {
        const YiRect r = YiWindowOuterRect(c.facts, kMetrics, {10, 20, 200, 100});
        EXPECT_EQ(r.x, c.outer.x) << c.name;
        EXPECT_EQ(r.y, c.outer.y) << c.name;
        EXPECT_EQ(r.cx, c.outer.cx) << c.name;
        EXPECT_EQ(r.cy, c.outer.cy) << c.name;
        // The inner rectangle of the outer one is the client area again.
        const YiRect back = YiWindowInnerRect(c.facts, kMetrics, r, false, false);
        EXPECT_EQ(back.x, 10) << c.name;
        EXPECT_EQ(back.y, 20) << c.name;
        EXPECT_EQ(back.cx, 200) << c.name;
        EXPECT_EQ(back.cy, 100) << c.name;
    }
}

TEST(WindowFrame, OldShellFramesTitledWindowsWithoutTheDialogFrame) {
    YiFrameMetrics old = kMetrics;
    old.newShell = false;
    // Without the new shell a titled window gets no dialog frame, only the caption: 100 + 19 = 119
    // high, 200 wide.
    const YiRect r = YiWindowOuterRect(titled(), old, {0, 0, 200, 100});
    EXPECT_EQ(r.cx, 200);
    EXPECT_EQ(r.cy, 119);
}

TEST(WindowFrame, InnerRectangleLosesTheScrollBarsAndNeverGoesNegative) {
    // The frame takes 206 x 127 down to 200 x 100 (6 across, 8 + 19 down), then the scroll bars
    // take 16 and 15 more.
    const YiRect r = YiWindowInnerRect(titled(), kMetrics, {0, 0, 206, 127}, true, true);
    EXPECT_EQ(r.cx, 200 - 16);
    EXPECT_EQ(r.cy, 100 - 15);
    // A rectangle smaller than its frame gives 0, never a negative size.
    const YiRect tiny = YiWindowInnerRect(titled(), kMetrics, {0, 0, 3, 5}, true, true);
    EXPECT_EQ(tiny.cx, 0);
    EXPECT_EQ(tiny.cy, 0);
    YiWindowFacts huge = titled();
    huge.statusBar = 1 << 30;
    // The status bar and frame added to a maximal height would overflow int, so the sum is clamped
    // at 0x7FFFFFFF.
    const YiRect big = YiWindowOuterRect(huge, kMetrics, {0, 0, 0x7FFFFFFF, 0x7FFFFFFF});
    EXPECT_EQ(big.cy, 0x7FFFFFFF); // clamped, not wrapped
}

TEST(WindowFrame, SizeClampsToTheLimitsThenFallsBackToAThirdOfTheParent) {
    struct Case {
        const char* name;
        int width, height;
        YiSizeLimits limits;
        int parentWidth, parentHeight, rasterX, rasterY;
        // The minimum beats a smaller maximum, and a maximum of 0 means none. A size of 0 stays 0
        // under a maximum, then becomes a third of the parent in raster units: 600 / 3 / 8 = 25
        // and 480 / 3 / 16 = 10. Raster 0 counts as 1, giving 200 x 100.
        int expectWidth, expectHeight;
    } const cases[] = {
        {"within", 40, 20, {10, 10, 50, 50}, 600, 400, 8, 16, 40, 20},
        {"above the maximum", 80, 90, {10, 10, 50, 60}, 600, 400, 8, 16, 50, 60},
        {"below the minimum", 4, 5, {10, 12, 50, 50}, 600, 400, 8, 16, 10, 12},
        {"no maximum", 900, 900, {10, 10, 0, 0}, 600, 400, 8, 16, 900, 900},
        {"minimum wins over a smaller maximum", 30, 30, {40, 40, 20, 20}, 600, 400, 8, 16, 40, 40},
        {"0: a third of the parent", 0, 0, {0, 0, 0, 0}, 600, 480, 8, 16, 25, 10},
        {"0 with a maximum stays 0 then a third", 0, 0, {0, 0, 5, 5}, 600, 480, 8, 16, 25, 10},
        {"raster 0 counts as 1", 0, 0, {0, 0, 0, 0}, 600, 300, 0, 0, 200, 100},
    };
    for (const Case& c : cases) {
        int w = c.width, h = c.height;
        YiWindowClampSize(&w, &h, c.limits, c.parentWidth, c.parentHeight, c.rasterX, c.rasterY);
        EXPECT_EQ(w, c.expectWidth) << c.name;
        EXPECT_EQ(h, c.expectHeight) << c.name;
    }
}

TEST(WindowMdi, ATitledWindowWithOnlyWindowChildrenBecomesAnMdiFrame) {
    struct Case {
        const char* name;
        bool titlebar, mdiChild;
        int children, windowChildren;
        // A frame is wanted only for a titled window that is not itself an MDI child and has at
        // least one child, all of them windows.
        bool frame;
    } const cases[] = {
        {"two window children", true, false, 2, 2, true},
        {"one window child", true, false, 1, 1, true},
        {"no children", true, false, 0, 0, false},
        {"a button among the windows", true, false, 3, 2, false},
        {"no title bar", false, false, 2, 2, false},
        {"an MDI child itself", true, true, 2, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YiWindowMdiFrameWanted(c.titlebar, c.mdiChild, c.children, c.windowChildren),
                  c.frame)
            << c.name;
}

TEST(WindowGeometry, APositionChangeMovesAndResizesASizeChangeResizes) {
    const int32_t before[4] = {10, 20, 200, 100};
    const int32_t same[4] = {10, 20, 200, 100};
    const int32_t moved[4] = {11, 20, 200, 100};
    const int32_t sized[4] = {10, 20, 200, 101};
    const int32_t both[4] = {10, 21, 201, 100};
    // A size change alone gives 0x10; any change of x or y gives 0x18, whether or not the size
    // changed too.
    EXPECT_EQ(YiWindowGeometryEvents(before, same), 0u);
    EXPECT_EQ(YiWindowGeometryEvents(before, moved), 0x18u);
    EXPECT_EQ(YiWindowGeometryEvents(before, sized), 0x10u);
    EXPECT_EQ(YiWindowGeometryEvents(before, both), 0x18u);
}
} // namespace

namespace {
// The client rectangle keeps its distance to the outer one: the frame is the one the window
// had when it was placed, whatever the object's flags say now.
TEST(WindowGeometry, TheSystemsChangesMoveTheClientRectangleWithTheFrameKept) {
    // The client is 4 right of and 23 below the outer corner, and 8 narrower and 27 shorter;
    // YiWindowChangeSince keeps these offsets and reports in changed which outer fields differ.
    // Moving by +30, -50 puts the client at 134, 173, and a 2 x 10 outer gives a 0 x 0 client, not
    // a negative one.
    const YiRect outer{100, 200, 320, 240}, client{104, 223, 312, 213};
    struct Case {
        const char* name;
        YiRect now;
        uint32_t changed;
        YiRect client;
    } const cases[] = {
        {"nothing changed", outer, 0, client},
        {"moved right and up", {130, 150, 320, 240}, YIR_X | YIR_Y, {134, 173, 312, 213}},
        {"made wider", {100, 200, 400, 240}, YIR_CX, {104, 223, 392, 213}},
        {"dragged at the top edge", {100, 180, 320, 260}, YIR_Y | YIR_CY, {104, 203, 312, 233}},
        {"shrunk below its frame", {100, 200, 2, 10}, YIR_CX | YIR_CY, {104, 223, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YiWindowChange got = YiWindowChangeSince(outer, client, c.now);
        EXPECT_EQ(got.changed, c.changed);
        EXPECT_EQ(got.client.x, c.client.x);
        EXPECT_EQ(got.client.y, c.client.y);
        EXPECT_EQ(got.client.cx, c.client.cx);
        EXPECT_EQ(got.client.cy, c.client.cy);
    }
}

// wgRect is where the headless measure hook says the peer stands; wgMeasure ignores the handle and
// always succeeds.
int32_t wgRect[4];
bool wgMeasure(uintptr_t, int32_t rect[4]) {
    for (int k = 0; k < 4; ++k) rect[k] = wgRect[k];
    return true;
}

// A titled window on the headless side, its peer measured where the test says.
class WindowReportTest : public ParsedDialogTest {
  protected:
    // SetUp parses a titled window at 40, 60 sized 300 x 200, creates its native peer, and only
    // then installs wgMeasure so every later measure reads wgRect.
    void SetUp() override {
        ParsedDialogTest::SetUp();
        const PK_ID dialog = Parse("dialog D\nwindow W { .title \"W\"; .xleft 40; .ytop 60;\n"
                                   "  .width 300; .height 200; }\n");
        ASSERT_NE(dialog, 0u) << ErrWin();
        w_ = Find(dialog, "W");
        {
            YObjectLockGuard lock(w_);
            ASSERT_EQ(YiCreateNative(lock.object(), 0, 0), 1);
        }
        YiHeadlessConfig().measure = wgMeasure;
    }
    // The peer is destroyed only while the object is live, and the hook is cleared so no later
    // test reads wgRect.
    void TearDown() override {
        if (w_ && YObjectIsLive(w_)) YiDestroyById(w_);
        YiHeadlessConfig().measure = nullptr;
        ParsedDialogTest::TearDown();
    }
    void Set(PK_Attribute attr, int32_t v) {
        YValue value = YValueInt(v);
        ASSERT_TRUE(YObjectSetValue(w_, attr, nullptr, nullptr, &value, YMODE_NOUPDATE, 0, 0));
    }
    int32_t Get(PK_Attribute attr) {
        YValue value{};
        EXPECT_TRUE(YObjectGetValue(w_, attr, nullptr, nullptr, &value, 0)) << attr;
        return value.v.i;
    }
    // The peer stands where the attributes put it, and the window knows it.
    void Agree() {
        YObjectLockGuard lock(w_);
        YiTask task = YiTaskFor(YIT_CREATE, lock.object(), 0);
        YiLayoutOf(lock.object(), &task);
        const YiGeometry& g = task.create.geometry;
        YiFrameMetrics m{};
        YiNative().frameMetrics(&m);
        const YiRect outer =
            YiWindowOuterRect(YiWindowFactsOf(lock.object()), m, {g.x, g.y, g.cx, g.cy});
        wgRect[0] = outer.x;
        wgRect[1] = outer.y;
        wgRect[2] = outer.cx;
        wgRect[3] = outer.cy;
        YiWindowKnowPlace(lock.object());
    }
    void Report() {
        YObjectLockGuard lock(w_);
        YiWindowReportGeometry(lock.object());
    }
    PK_ID w_ = 0;
};

// A new size and the title bar taken away, then the report of a peer that has not moved: the
// object keeps what it was given, the old caption counts nowhere.
TEST_F(WindowReportTest, WhatTheObjectWasGivenStaysWhenTheSystemChangedNothing) {
    // The peer stays where Agree put it, so the report takes nothing. The new size stays, and with
    // the title bar flag cleared the frame kept from the agreed place is still used; the old
    // caption shifts neither the place nor the size.
    Agree();
    Set(YA_width, 320);
    Set(YA_height, 280);
    {
        YObjectLockGuard lock(w_);
        static_cast<YWindowRecord*>(lock.object())->window.style &= ~uint32_t{YWS_TITLEBAR};
    }
    Report();
    EXPECT_EQ(Get(YA_xleft), 40);
    EXPECT_EQ(Get(YA_ytop), 60);
    EXPECT_EQ(Get(YA_width), 320);
    EXPECT_EQ(Get(YA_height), 280);
}

// The user moved the window and the host sized it since: the place comes from the system,
// the size stays the host's.
TEST_F(WindowReportTest, OnlyThePartsTheSystemChangedAreTaken) {
    Agree();
    Set(YA_width, 320);
    // The peer moves 15 right and 20 up while its size stays, so only the place is taken (40 + 15
    // = 55, 60 - 20 = 40) and the host's width of 320 stays.
    wgRect[0] += 15;
    wgRect[1] -= 20;
    Report();
    EXPECT_EQ(Get(YA_xleft), 55);
    EXPECT_EQ(Get(YA_ytop), 40);
    EXPECT_EQ(Get(YA_width), 320);
    EXPECT_EQ(Get(YA_height), 200);
    // Taken once: the same place reported again changes nothing more.
    Set(YA_xleft, 70);
    Report();
    EXPECT_EQ(Get(YA_xleft), 70);
}

// A window the engine never placed, and one whose peer went, stand where they were made.
TEST_F(WindowReportTest, NothingIsTakenBeforeThePlaceIsKnown) {
    // Before Agree no place is known, so a 50 x 50 peer is ignored; after YiWindowForgetPlace a
    // wider peer is ignored the same way.
    wgRect[0] = wgRect[1] = 5;
    wgRect[2] = wgRect[3] = 50;
    Report();
    EXPECT_EQ(Get(YA_width), 300);
    Agree();
    {
        YObjectLockGuard lock(w_);
        YiWindowForgetPlace(lock.object());
    }
    wgRect[2] += 40;
    Report();
    EXPECT_EQ(Get(YA_width), 300);
}
} // namespace
