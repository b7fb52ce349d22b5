// Static texts and rectangles under a real window system: owner-drawn controls in a group
// box. A click on a static text becomes the event its rules see, a double click nothing; its
// mnemonic focuses the control after it; filled and hollow rectangles paint their frames,
// and the inside of a hollow one lets clicks through. With PK_STATIC_HOLD set to a number of
// seconds the box stays on screen that long for a screenshot.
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
#include "object/visual/objbase.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/windows/inodebox.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"

namespace {
constexpr const char* kStaticDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 300; .height 160;\n"
    "    statictext Name { .xleft 10; .ytop 10; .width 80; .height 20; .text \"&Name:\"; }\n"
    "    pushbutton After { .xleft 100; .ytop 10; .width 80; .height 20; }\n"
    "    statictext Centre { .xleft 10; .ytop 40; .width 170; .height 20; .alignment 0;\n"
    "      .text \"centred\"; }\n"
    "    rectangle Filled { .xleft 10; .ytop 70; .width 80; .height 60; .filled true;\n"
    "      .borderwidth 3; }\n"
    "    rectangle Hollow { .xleft 110; .ytop 70; .width 80; .height 60; .borderwidth 3; }\n"
    "  }\n"
    "}\n";

class StaticTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kStaticDialog, "statics", 320, 200);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
    }
};

TEST_F(StaticTest, EachIsAnOwnerDrawnButtonShowingItsText) {
    for (const char* name : {"Name", "Centre", "Filled", "Hollow"}) {
        SCOPED_TRACE(name);
        HWND peer = Peer(Kid(name));
        ASSERT_TRUE(IsWindow(peer));
        char cls[32] = "";
        GetClassNameA(peer, cls, sizeof cls);
        EXPECT_STREQ(cls, "Button");
        EXPECT_EQ(GetWindowLongA(peer, GWL_STYLE) & 0xF, BS_OWNERDRAW);
    }
    char text[32] = "";
    GetWindowTextA(Peer(Kid("Name")), text, sizeof text);
    // The preferred size grows with the text, by the border's 2 pixels past the extent.
    const auto name = static_cast<uint32_t>(YiInqval(Kid("Name"), YA_PrefSize, 0));
    const auto centre = static_cast<uint32_t>(YiInqval(Kid("Centre"), YA_PrefSize, 0));
    EXPECT_GT(name & 0xFFFF, 2u);
    EXPECT_GT(centre & 0xFFFF, name & 0xFFFF) << "\"centred\" is wider than \"Name:\"";
    EXPECT_EQ(centre >> 16, name >> 16) << "one line each";
    EXPECT_STREQ(text, "Name:") << "the mnemonic marker taken out";
}

// A click (the control's own BN_CLICKED) and a select of a rectangle reach the dialog's queue
// as the events their rules see; a static text's double click queues nothing.
TEST_F(StaticTest, ClicksBecomeTheEventsTheRulesSee) {
    TakeQueue();
    const PK_ID name = Kid("Name");
    SendMessageA(Peer(name), BM_CLICK, 0, 0);
    std::vector<YEventRecord> events = TakeQueue();
    std::erase_if(events, [](const YEventRecord& e) { return e.bits != YEB_SELECT; }); // no focus
    ASSERT_EQ(events.size(), 1u) << Log();
    EXPECT_EQ(events[0].id, name);

    HWND client = GetParent(Peer(name));
    const auto idOf = [](HWND w) { return static_cast<WORD>(GetDlgCtrlID(w)); };
    SendMessageA(client, WM_COMMAND, MAKEWPARAM(idOf(Peer(name)), BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(Peer(name)));
    EXPECT_TRUE(TakeQueue().empty()) << "a double click on a static text";

    const PK_ID filled = Kid("Filled");
    HWND rect = Peer(filled);
    SendMessageA(client, WM_COMMAND, MAKEWPARAM(idOf(rect), BN_CLICKED),
                 reinterpret_cast<LPARAM>(rect));
    SendMessageA(client, WM_COMMAND, MAKEWPARAM(idOf(rect), BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(rect));
    events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].bits, 0x400u);
    EXPECT_EQ(events[1].bits, 0x1000u);
    EXPECT_EQ(events[1].id, filled);
}

// The mnemonic of a label focuses the control that follows it in its parent.
TEST_F(StaticTest, TheMnemonicFocusesTheNextControl) {
    {
        // The window stands for an active one: its focus child is shown.
        YObjectLockGuard window(Find(dialog_, "W"));
        YiFrameWindowDataOf(window.object())->active = 1;
    }
    // Made while the dialog did not run: the peers start disabled.
    for (const char* name : {"Name", "After"}) EnableWindow(Peer(Kid(name)), TRUE);
    EnableWindow(Peer(g_), TRUE);
    SetForegroundWindow(parent_);
    SetFocus(parent_);
    ASSERT_NE(GetFocus(), Peer(Kid("After")));
    int result = 0;
    {
        YObjectLockGuard lock(Kid("Name"));
        result = YiAccelHit(lock.object(), nullptr, 'N');
    }
    EXPECT_EQ(result, 1) << Log();
    EXPECT_EQ(GetFocus(), Peer(Kid("After")));
}

// A filled rectangle paints its frame and its inside; a hollow one its frame only, and the
// inside answers HTTRANSPARENT so that clicks reach what lies below.
TEST_F(StaticTest, FilledAndHollowRectanglesPaint) {
    UpdateWindow(parent_);
    Pump(200);
    const COLORREF frame = GetSysColor(COLOR_WINDOWTEXT);
    for (const char* name : {"Filled", "Hollow"}) {
        SCOPED_TRACE(name);
        HWND peer = Peer(Kid(name));
        HDC dc = GetDC(peer);
        EXPECT_EQ(GetPixel(dc, 1, 30), frame) << "the frame's middle pixel (3 wide)";
        EXPECT_EQ(GetPixel(dc, 78, 30), frame);
        if (std::strcmp(name, "Filled") == 0) {
            EXPECT_EQ(GetPixel(dc, 40, 30), GetSysColor(COLOR_BTNFACE));
        }
        ReleaseDC(peer, dc);
        RECT r;
        GetWindowRect(peer, &r);
        const LRESULT inside =
            SendMessageA(peer, WM_NCHITTEST, 0, MAKELPARAM(r.left + 40, r.top + 30));
        const LRESULT onFrame =
            SendMessageA(peer, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 30));
        EXPECT_EQ(inside, std::strcmp(name, "Hollow") == 0 ? HTTRANSPARENT : HTCLIENT);
        EXPECT_EQ(onFrame, HTCLIENT);
    }
    if (const char* hold = std::getenv("PK_STATIC_HOLD")) Pump(1000u * std::atoi(hold));
}
} // namespace
