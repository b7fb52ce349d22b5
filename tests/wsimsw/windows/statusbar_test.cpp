// A window's status bar under a real window system: the bar docked at the bottom of its
// window's frame with the children's area above it, its parts made from its panes with the
// help part where `.helppos` puts it, and a resized window laying the bar out again.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "../startedfixture.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "object/windows/statusbar.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/istatusbar.h"
#include "wsimsw/windows/iwindow.h"

namespace {
constexpr const char* kBarDialog =
    "dialog D\n"
    "window W { .title \"Bar\"; .xleft 20; .ytop 30; .width 300; .height 200;\n"
    "  .statushelp \"Ready\";\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 100; .height 50; }\n"
    "  statusbar S { statictext A { .width 40; } statictext B { .width 50; }\n"
    "    statictext C { .width 60; } }\n"
    "}\n";

class StatusbarWinTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        Start(kBarDialog);
        win_ = Find(dialog_, "W");
        bar_ = Find(win_, "S");
        ASSERT_TRUE(win_ && bar_);
    }
    // The right edges of the bar's parts.
    static std::vector<int> Edges(HWND bar) {
        int edges[300] = {};
        const int n =
            static_cast<int>(SendMessageA(bar, SB_GETPARTS, 300, reinterpret_cast<LPARAM>(edges)));
        return std::vector<int>(edges, edges + n);
    }
    static std::string PartText(HWND bar, int part) {
        char text[512] = "";
        SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // `.helppos` set and applied, then the window's status help shown.
    void ShowHelpAt(int help) {
        YValue v = YValueInt(help);
        ASSERT_TRUE(YObjectSetValue(bar_, YA_helppos, nullptr, nullptr, &v, 0, 0, 0));
        YWsiFlush();
        YObjectLockGuard lock(bar_);
        const PK_ID text = YiObjectPart(YObjectPeek(win_))->statusHelp;
        ASSERT_NE(text, 0u);
        YiStatusbarInqval(lock.object(), YA_SetModSimple, static_cast<intptr_t>(text));
    }
    PK_ID win_ = 0, bar_ = 0;
};

TEST_F(StatusbarWinTest, TheBarSitsAtTheBottomWithItsPanes) {
    HWND frame = Peer(win_), bar = Peer(bar_);
    ASSERT_TRUE(IsWindow(frame)) << Log();
    ASSERT_TRUE(IsWindow(bar)) << Log();
    char cls[64] = "";
    GetClassNameA(bar, cls, sizeof cls);
    EXPECT_STREQ(cls, STATUSCLASSNAMEA);
    EXPECT_EQ(GetParent(bar), frame);
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT client{}, r{};
    GetClientRect(frame, &client);
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.right - r.left, client.right);
    {
        YObjectLockGuard lock(bar_);
        EXPECT_EQ(YiStatusbarInqval(lock.object(), YA_PrefSize, 0) >> 16 & 0xFFFF,
                  r.bottom - r.top);
    }
    // The frame made room for the bar (measured before the bar had its window, so by its
    // font): the window's height fits above the bar's top line.
    YValue height;
    ASSERT_TRUE(YObjectGetValue(win_, YA_height, nullptr, nullptr, &height, 0));
    EXPECT_EQ(height.v.i, 200);
    EXPECT_LE(height.v.i, r.top + 1);
    EXPECT_GE(height.v.i, r.top - 4) << "no more room than a bar's height";
    // No help text yet: one part per pane, the last to the end.
    const std::vector<int> edges = Edges(bar);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[2], -1);
    EXPECT_LT(edges[0], edges[1]);
    int borders[3] = {};
    SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    EXPECT_EQ(edges[0], 40 + borders[1] - borders[2]);
    EXPECT_EQ(edges[1] - edges[0], 50 + borders[2]);
}

// `.helppos` 0 shows the help text in the whole bar; 2 collapses the first pane and shows it
// in the second part, the third pane keeping its own; beyond the panes it counts as 0.
TEST_F(StatusbarWinTest, TheHelpPartFollowsHelppos) {
    HWND bar = Peer(bar_);
    ASSERT_TRUE(IsWindow(bar)) << Log();
    ShowHelpAt(0);
    EXPECT_EQ(Edges(bar), std::vector<int>{-1});
    EXPECT_EQ(PartText(bar, 0), "Ready");

    ShowHelpAt(2);
    std::vector<int> edges = Edges(bar);
    ASSERT_EQ(edges.size(), 3u);
    int borders[3] = {};
    SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    EXPECT_EQ(edges[0], borders[1] - borders[2]) << "the first pane collapsed";
    EXPECT_EQ(edges[1] - edges[0], 50 + borders[2]);
    EXPECT_EQ(edges[2], -1);
    EXPECT_EQ(PartText(bar, 1), "Ready") << "no pane's text over the help text";

    ShowHelpAt(5);
    EXPECT_EQ(Edges(bar), std::vector<int>{-1});
    EXPECT_EQ(PartText(bar, 0), "Ready");

    ShowHelpAt(-1);
    EXPECT_EQ(Edges(bar).size(), 3u) << "no help part";
}

// A resized window docks the bar at its new bottom, the full width across.
TEST_F(StatusbarWinTest, ResizingTheWindowLaysTheBarOutAgain) {
    HWND frame = Peer(win_), bar = Peer(bar_);
    ASSERT_TRUE(IsWindow(bar)) << Log();
    RECT outer{};
    GetWindowRect(frame, &outer);
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left + 100,
                 outer.bottom - outer.top + 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{}, r{};
    GetClientRect(frame, &client);
    GetWindowRect(bar, &r);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.bottom, client.bottom);
    EXPECT_EQ(r.right - r.left, client.right);
}
} // namespace
