// A group box under a real window system: a frame with the client window in which its
// children live at their layout positions, and scrolling that moves the origin and tells the
// rules. With PK_GROUPBOX_HOLD set to a number of seconds the box stays on screen that long
// for a screenshot.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "../groupfixture.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/visual/aggreg.h"
#include "object/visual/objbase.h"
#include "object/windows/groupbox.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/inodebox.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"

namespace {
constexpr const char* kBoxDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 10; .ytop 10; .width 220; .height 120; .borderwidth 1;\n"
    "    .vheight 400; .vsb_visible true;\n"
    "    pushbutton A { .xleft 5; .ytop 6; .width 90; .height 24; }\n"
    "    checkbox K { .xleft 5; .ytop 40; .width 120; .height 24; }\n"
    "    radiobutton R { .xleft 5; .ytop 74; .width 120; .height 24; }\n"
    "    pushbutton Z { .xleft 5; .ytop 300; .width 90; .height 24; }\n"
    "  }\n"
    "}\n";

class GroupboxTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kBoxDialog, "group box", 320, 220, WS_CLIPCHILDREN);
        for (const char* name : {"A", "K", "R"}) kids_.push_back(Find(g_, name));
        for (PK_ID id : kids_) ASSERT_NE(id, 0u);
    }
    HWND Client() const {
        YObjectLockGuard lock(g_);
        return reinterpret_cast<HWND>(YiNodeboxDataOf(lock.object())->client);
    }
    int16_t YOrigin() const {
        YObjectLockGuard lock(g_);
        return lock.as<YGroupboxRecord>()->groupbox.yorigin;
    }
    // The rectangle of a child relative to the client window it lives in.
    RECT InClient(HWND child) const {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, Client(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    std::vector<PK_ID> kids_;
};

TEST_F(GroupboxTest, FrameAndClientHoldTheChildrenAtTheirLayout) {
    ASSERT_EQ(Create(), 1) << Log();
    HWND frame = Peer(g_), client = Client();
    ASSERT_TRUE(IsWindow(frame));
    ASSERT_TRUE(IsWindow(client));
    char name[64];
    GetClassNameA(frame, name, sizeof name);
    EXPECT_STREQ(name, YI_FRAME_NODEBOX);
    GetClassNameA(client, name, sizeof name);
    EXPECT_STREQ(name, YI_CLIENT_NODEBOX);
    EXPECT_EQ(GetParent(frame), parent_);
    EXPECT_EQ(GetParent(client), frame);
    EXPECT_TRUE(IsWindowVisible(frame)) << "shown once the children are in";
    EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & WS_BORDER);
    EXPECT_TRUE(GetWindowLongA(frame, GWL_STYLE) & WS_VSCROLL) << "the content is taller";
    {
        YObjectLockGuard lock(g_);
        EXPECT_EQ(
            static_cast<HWND>(reinterpret_cast<HWND>(YiInqvalOf(lock.object(), YA_WinHandle, 0))),
            client);
    }
    const LONG tops[] = {6, 40, 74};
    for (size_t k = 0; k < kids_.size(); ++k) {
        HWND child = Peer(kids_[k]);
        ASSERT_TRUE(IsWindow(child)) << k;
        EXPECT_EQ(GetParent(child), client) << k;
        const RECT r = InClient(child);
        EXPECT_EQ(r.left, 5) << k;
        EXPECT_EQ(r.top, tops[k]) << k;
    }
    if (const char* hold = std::getenv("PK_GROUPBOX_HOLD")) Pump(1000u * std::atoi(hold));
    YiDestroyById(g_);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(client));
}

TEST_F(GroupboxTest, AScrollMovesTheOriginTheChildrenAndTellsTheRules) {
    ASSERT_EQ(Create(), 1) << Log();
    TakeQueue();
    HWND a = Peer(kids_[0]);
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(YOrigin(), 1);
    EXPECT_EQ(InClient(a).top, 5) << "children are placed at minus the origin";
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    EXPECT_EQ(YOrigin(), 1) << "the thumb tracking moves nothing";
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
    EXPECT_EQ(YOrigin(), 30) << "the thumb let go";
    EXPECT_EQ(InClient(a).top, 6 - 30);
    const std::vector<YEventRecord> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bits, 0x180u);
    EXPECT_EQ(events[0].id, g_);
    EXPECT_EQ(events[0].value, 1u);
    EXPECT_EQ(events[1].value, 30u);
    // Up past the top: the origin stays at 0 and nothing more is told once there.
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
    EXPECT_EQ(YOrigin(), 0);
    EXPECT_EQ(TakeQueue().size(), 1u);
}

// A command of a menu or an accelerator for the box (its ID, no control in lParam) selects
// it; a control's command goes to the control and selects nothing.
TEST_F(GroupboxTest, CommandsSelectTheBoxOnlyWhenNoControlSentThem) {
    ASSERT_EQ(Create(), 1) << Log();
    TakeQueue();
    HWND a = Peer(kids_[0]);
    WORD boxId = 0;
    {
        YObjectLockGuard lock(g_);
        boxId = static_cast<WORD>(YiWindowDataOf(lock.object())->wsiId);
    }
    SendMessageA(Client(), WM_COMMAND, MAKEWPARAM(boxId, 0), 0);
    std::vector<YEventRecord> events = TakeQueue();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].bits, 0x400u);
    EXPECT_EQ(events[0].id, g_);
    SendMessageA(Client(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(a), BN_CLICKED),
                 reinterpret_cast<LPARAM>(a));
    events = TakeQueue();
    for (const YEventRecord& e : events) EXPECT_NE(e.id, g_);
}

// With a raster the box scrolls in raster units: a pixel delta of 5 at 4 pixels a unit is
// one unit, and the children move by whole units.
TEST_F(GroupboxTest, WithARasterTheBoxScrollsInRasterUnits) {
    {
        YObjectLockGuard lock(g_);
        static_cast<YAggregObject*>(lock.object())->aggreg.yraster = 4;
    }
    ASSERT_EQ(Create(), 1) << Log();
    TakeQueue();
    HWND a = Peer(kids_[0]);
    int moved = 0;
    {
        YObjectLockGuard lock(g_);
        moved = YiGroupboxScroll(lock.object(), 1, YI_SB_PIXELS, 5);
        EXPECT_EQ(YiInqvalOf(lock.object(), YA_CalcOrigin, 0), YiPackSize(0, 4));
    }
    EXPECT_EQ(moved, 4);
    EXPECT_EQ(YOrigin(), 1);
    EXPECT_EQ(InClient(a).top, 6 - 4);
    SendMessageA(Peer(g_), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(YOrigin(), 2);
    EXPECT_EQ(InClient(a).top, 6 - 8);
    const std::vector<YEventRecord> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value, 1u);
    EXPECT_EQ(events[1].value, 2u);
}

// Messages for children that are not there, or with nothing in them, are answered and change
// nothing; a colour request is answered by the system when the child leaves it.
TEST_F(GroupboxTest, ChildMessagesForNobodyAreHarmless) {
    ASSERT_EQ(Create(), 1) << Log();
    TakeQueue();
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = 0xFFF0;
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    HWND stranger = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, 0, 0, 10, 40,
                                    parent_, reinterpret_cast<HMENU>(0x7777), nullptr, nullptr);
    ASSERT_NE(stranger, nullptr);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } const cases[] = {
        {"draw item without a structure", WM_DRAWITEM, 0, 0},
        {"draw item for an unknown control", WM_DRAWITEM, 0xFFF0, reinterpret_cast<LPARAM>(&draw)},
        {"measure item of a menu", WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)},
        {"scroll bar that is no child", WM_VSCROLL, SB_LINEDOWN,
         reinterpret_cast<LPARAM>(stranger)},
        {"notify for an unknown control", WM_COMMAND, MAKEWPARAM(0xFFF1, 0), 0},
    };
    for (const Case& c : cases) {
        SendMessageA(Client(), c.message, c.wParam, c.lParam);
        EXPECT_TRUE(TakeQueue().empty()) << c.name;
    }
    EXPECT_EQ(YOrigin(), 0) << "a stranger's scroll bar does not scroll the box";
    HDC dc = GetDC(Client());
    EXPECT_NE(SendMessageA(Client(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(Peer(kids_[0]))),
              0);
    EXPECT_NE(SendMessageA(Client(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0), 0);
    ReleaseDC(Client(), dc);
    DestroyWindow(stranger);
}

// Tab to a child below the visible part scrolls the box until the child shows.
TEST_F(GroupboxTest, FocusMovedByTabScrollsTheTargetIntoView) {
    ASSERT_EQ(Create(), 1) << Log();
    const PK_ID z = Find(g_, "Z");
    ASSERT_NE(z, 0u);
    for (PK_ID id : {Find(dialog_, "W"), g_, kids_[2], z}) {
        YObjectLockGuard lock(id);
        YiObjectPart(lock.object())->flags |= YOB_REAL_SENSITIVE;
    }
    TakeQueue();
    HWND r = Peer(kids_[2]), target = Peer(z);
    // Made while the dialog did not run: the peers and the box start disabled.
    for (HWND w : {r, target, Client(), Peer(g_)}) EnableWindow(w, TRUE);
    SetForegroundWindow(parent_);
    SetFocus(r);
    ASSERT_EQ(GetFocus(), r);
    SendMessageA(r, WM_KEYDOWN, VK_TAB, 0);
    ASSERT_EQ(GetFocus(), target) << "Tab moves to the next tab stop";
    RECT client{};
    GetClientRect(Client(), &client);
    const RECT shown = InClient(target);
    EXPECT_GT(YOrigin(), 0);
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.bottom, client.bottom);
    const std::vector<YEventRecord> events = TakeQueue();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().bits, 0x180u);
    EXPECT_EQ(events.back().value, static_cast<uint32_t>(YOrigin()));
}
} // namespace
