// The host window of a control under a real window system: its client area inset by the
// implementation's border on every side with the frame ring hatched white on black, the
// focus passed on to the first child, the navigation keys as the host's key table says
// (Shift+Tab backwards, Ctrl+Tab and the paging keys to the parent window), the clipboard
// characters swallowed, and messages it cannot place (unknown IDs, a help record without a
// handle, a window whose object has no implementation) answered without harm.
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../groupfixture.h"
#include "../hostcontrol.h"
#include "object/controls/control.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "wsi/controls/icontrol.h"
#include "wsi/core/iwsiid.h"
#include "wsi/imonitor.h"
#include "wsi/visual/iplain.h"
#include "wsimsw/controls/icontrol.h"

namespace {
// Tests for the window that hosts a control, run against the real window system. SetUp builds the
// dialog, then replaces the parent's window procedure and the engine's event add service with
// recorders. It makes control C in client mode with group G as its child, creates C on the parent,
// and then creates G natively inside the resulting host window. Each test sends messages to that
// host and reads the results from the focus, the pixels, ctKeysAtParent and ctEvents. TearDown
// undoes these steps in reverse and tolerates objects a test has already destroyed.
constexpr const char* kControlDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 180; .height 90;\n"
    "    pushbutton A { .xleft 10; .ytop 10; .width 60; .height 24; }\n"
    "    pushbutton B { .xleft 90; .ytop 10; .width 60; .height 24; }\n"
    "  }\n"
    "}\n"
    "control C { }\n";

// The keys the parent window got, and the events queued.
std::vector<WPARAM> ctKeysAtParent;
// Bits and object ID of each record given to YEventServices.add while the fixture is active;
// cleared in every SetUp.
std::vector<std::pair<uint32_t, PK_ID>> ctEvents;
// The parent's previous window procedure, returned by SetWindowLongPtrA in SetUp;
// ctRecordingParent forwards every message to it so the parent keeps its normal behaviour.
WNDPROC ctParentProc = nullptr;

// Records only the key code of each WM_KEYDOWN that reaches the parent, then passes every message
// on unchanged.
LRESULT CALLBACK ctRecordingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) ctKeysAtParent.push_back(wParam);
    return CallWindowProcA(ctParentProc, window, message, wParam, lParam);
}

// Replaces the event add service: keeps bits and id of each record, ignores the other arguments
// and answers 1 for every record.
int ctRecordEvent(int, const YEventRecord* record, int, const uint16_t*) {
    ctEvents.push_back({record->bits, record->id});
    return 1;
}

class ControlHostTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kControlDialog, "control", 320, 240);
        ASSERT_EQ(YiControlRegister(), 1);
        YiPlainInit();
        SensitiveWindow();
        ctParentProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ctRecordingParent)));
        ctKeysAtParent.clear();
        ctEvents.clear();
        // Installed after Open so only events from the hosting code are recorded; TearDown puts
        // YEventServicesDefault back.
        YEventServices.add = ctRecordEvent;
        c_ = Find(dialog_, "C");
        ASSERT_NE(c_, 0u);
        // The 200 x 120 size here is what TheClientAreaIsInsetByTheBorderOnEverySide expects as
        // the host's outer size.
        HostedControlPlace() = HostPlace{10, 10, 200, 120};
        factory_ = std::make_unique<HostingFactory>(YCTL_MODE_CLIENT);
        {
            YObjectLockGuard lock(c_);
            // Mode and child are set under the lock before YiCreate, which makes the host from
            // them.
            YControlPartOf(lock.object())->mode = YCTL_MODE_CLIENT;
            YControlPartOf(lock.object())->child = g_;
            ASSERT_EQ(YiCreate(lock.object(), reinterpret_cast<uintptr_t>(parent_)), 1) << Log();
        }
        // Null when C's implementation is not a HostingImpl or has no window; the ASSERT below
        // stops the test then.
        host_ = Host();
        ASSERT_NE(host_, nullptr);
        YObjectLockGuard group(g_);
        // Passing the host as parent is what puts the group's peer inside the host rather than in
        // the dialog window.
        ASSERT_EQ(YiCreateNative(group.object(), reinterpret_cast<uintptr_t>(host_), 0), 1)
            << Log();
    }
    void TearDown() override {
        // Clears Shift and Ctrl first, so a case that failed midway does not leave them down for
        // the next test.
        Keys(false, false);
        // Group before control; the liveness checks matter because MessagesItCannotPlaceDoNoHarm
        // destroys both itself.
        if (g_ && YObjectIsLive(g_)) YiDestroyById(g_);
        if (c_ && YObjectIsLive(c_)) YiDestroyById(c_);
        factory_.reset();
        YEventServices = YEventServicesDefault;
        YiPlainExit();
        YiControlExit();
        GroupInWindowTest::TearDown();
    }
    HWND Host() const {
        YObjectLockGuard lock(c_);
        auto* impl = dynamic_cast<HostingImpl*>(YiControlImplOf(lock.object()));
        return impl ? impl->window() : nullptr;
    }
    // Writes the thread's keyboard state, generic and left keys alike, with 0x80 as the down bit;
    // no key messages are produced, only what key-state queries then report.
    static void Keys(bool shift, bool control) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = keys[VK_LSHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = keys[VK_LCONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    // Names the focus holder: "host", "A", "B", "other", or "" when nothing has focus.
    std::string Focused() const {
        HWND focus = GetFocus();
        if (focus == host_) return "host";
        for (const char* name : {"A", "B"})
            if (focus && focus == Peer(Kid(name))) return name;
        return focus ? "other" : "";
    }

    PK_ID c_ = 0;
    HWND host_ = nullptr;
    std::unique_ptr<HostingFactory> factory_;
};

TEST_F(ControlHostTest, TheClientAreaIsInsetByTheBorderOnEverySide) {
    RECT outer{}, client{};
    GetWindowRect(host_, &outer);
    GetClientRect(host_, &client);
    POINT origin{0, 0};
    ClientToScreen(host_, &origin);
    EXPECT_EQ(outer.right - outer.left, 200);
    EXPECT_EQ(outer.bottom - outer.top, 120);
    // A border of 4 on the left and top; with 4 on the right and bottom the client area is 200 - 8
    // = 192 by 120 - 8 = 112.
    EXPECT_EQ(origin.x - outer.left, 4);
    EXPECT_EQ(origin.y - outer.top, 4);
    EXPECT_EQ(client.right, 200 - 8);
    EXPECT_EQ(client.bottom, 120 - 8);
    EXPECT_EQ(GetParent(Peer(g_)), host_) << "the child lives in the host";
}

// Row k of the 8 x 8 pattern has its bits at (x + k) % 4 == 3: one colour there, the other
// everywhere else, white and black.
TEST_F(ControlHostTest, TheRingIsHatchedDiagonallyInWhiteAndBlack) {
    RedrawWindow(host_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(50);
    HDC dc = GetWindowDC(host_);
    ASSERT_NE(dc, nullptr);
    // At (3,0), (3 + 0) % 4 == 3, so that pixel is the pattern colour; at (0,0) the sum is 0, so
    // it is the other colour.
    const COLORREF on = GetPixel(dc, 3, 0), off = GetPixel(dc, 0, 0);
    EXPECT_TRUE((on == RGB(0, 0, 0) && off == RGB(255, 255, 255)) ||
                (on == RGB(255, 255, 255) && off == RGB(0, 0, 0)))
        << std::hex << on << " " << off;
    int wrong = 0;
    // The top 4 rows of the ring over 24 columns; for example (1,2) gives 3 and must match on,
    // while (2,2) gives 0 and must match off.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 24; ++x)
            if (GetPixel(dc, x, y) != ((x + y) % 4 == 3 ? on : off)) ++wrong;
    for (int y = 8; y < 16; ++y) // the left side of the ring, below the corner
        for (int x = 0; x < 4; ++x)
            if (GetPixel(dc, x, y) != ((x + y) % 4 == 3 ? on : off)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // Window point (192,109) is client point (188,105), inside the 192 x 112 client area but
    // outside the group's 180 x 90 box.
    EXPECT_EQ(GetPixel(dc, 4 + 188, 4 + 105), GetSysColor(COLOR_WINDOW))
        << "inside the ring, beside the child: the container background";
    ReleaseDC(host_, dc);
}

TEST_F(ControlHostTest, TheFocusGoesOnToTheFirstChild) {
    SetFocus(host_);
    EXPECT_EQ(Focused(), "A");
}

TEST_F(ControlHostTest, NavigationKeysAsTheHostsTableSays) {
    struct Case {
        const char* what;
        UINT message;
        WPARAM key;
        bool shift, control;
        LRESULT answer;
        const char* focus; // "" unchanged
        WPARAM atParent;   // 0: the parent got no key
    } const cases[] = {
        {"Tab", WM_KEYDOWN, VK_TAB, false, false, 1, "A", 0},
        {"Shift+Tab", WM_KEYDOWN, VK_TAB, true, false, 1, "B", 0},
        {"Return", WM_KEYDOWN, VK_RETURN, false, false, 1, "A", 0},
        {"Ctrl+Tab", WM_KEYDOWN, VK_TAB, false, true, 1, "", VK_TAB},
        {"Ctrl+Shift+Tab", WM_KEYDOWN, VK_TAB, true, true, 1, "", VK_TAB},
        {"Page Down", WM_KEYDOWN, VK_NEXT, false, false, 1, "", VK_NEXT},
        {"Ctrl+Page Up", WM_KEYDOWN, VK_PRIOR, false, true, 1, "", VK_PRIOR},
        {"Shift+Page Up", WM_KEYDOWN, VK_PRIOR, true, false, 0, "", 0},
        {"Ctrl+C", WM_CHAR, 3, false, true, 1, "", 0},
        {"Ctrl+V", WM_CHAR, 22, false, true, 1, "", 0},
        {"Ctrl+Shift+X", WM_CHAR, 24, true, true, 1, "", 0},
        {"a letter", WM_CHAR, 'q', false, false, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no focus, so a focus change can only come from the message under
        // test.
        SetFocus(nullptr);
        ctKeysAtParent.clear();
        Keys(c.shift, c.control);
        // lParam 1 is the repeat count of a single key press.
        EXPECT_EQ(SendMessageA(host_, c.message, c.key, 1), c.answer);
        Keys(false, false);
        // An empty expected focus skips this check; it does not assert that the focus stayed
        // unchanged.
        if (*c.focus) {
            EXPECT_EQ(Focused(), c.focus);
        }
        // Exact match: the parent must have received that single key and no other.
        if (c.atParent)
            EXPECT_EQ(ctKeysAtParent, std::vector<WPARAM>{c.atParent});
        else
            EXPECT_TRUE(ctKeysAtParent.empty());
    }
}

TEST_F(ControlHostTest, TheHostAnswersItsObjectAndItself) {
    // Both ID queries answer C's ID, not an ID of the group inside the host.
    EXPECT_EQ(static_cast<PK_ID>(SendMessageA(host_, YIM_GETOBJECTID, 0, 0)), c_);
    EXPECT_EQ(static_cast<PK_ID>(SendMessageA(host_, YIM_GETWINDOWID, 0, 0)), c_);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(host_, YIM_GETWINDOWHWND, 0, 0)), host_);
}

TEST_F(ControlHostTest, HelpIsQueuedForTheChildTheRecordNames) {
    HELPINFO info{};
    info.cbSize = sizeof info;
    info.iContextType = HELPINFO_WINDOW;
    YObjectLockGuard a(Kid("A"));
    // The record names A by both its WSI ID and its window handle.
    info.iCtrlId = YiWindowDataOf(a.object())->wsiId;
    info.hItemHandle = Peer(Kid("A"));
    EXPECT_EQ(SendMessageA(host_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), 1);
    ASSERT_EQ(ctEvents.size(), 1u);
    EXPECT_EQ(ctEvents[0].first, 0x20000u);
    EXPECT_EQ(ctEvents[0].second, Kid("A"));
}

TEST_F(ControlHostTest, MessagesItCannotPlaceDoNoHarm) {
    NMHDR unknown{host_, 0x7FF0, 0};
    // 0x7FF0 matches no child, so WM_NOTIFY, WM_COMMAND and WM_DRAWITEM each answer 0 and do
    // nothing.
    EXPECT_EQ(SendMessageA(host_, WM_NOTIFY, 0x7FF0, reinterpret_cast<LPARAM>(&unknown)), 0);
    EXPECT_EQ(SendMessageA(host_, WM_COMMAND, 0x7FF0, 0), 0);
    EXPECT_EQ(SendMessageA(host_, WM_DRAWITEM, 0x7FF0, 0), 0);
    // Even with no record at all, WM_HELP is answered with 1.
    EXPECT_EQ(SendMessageA(host_, WM_HELP, 0, 0), 1) << "no help record";
    HELPINFO menu{};
    menu.cbSize = sizeof menu;
    menu.iContextType = HELPINFO_MENUITEM;
    menu.hItemHandle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x12345));
    EXPECT_EQ(SendMessageA(host_, WM_HELP, 0, reinterpret_cast<LPARAM>(&menu)), 1);
    HELPINFO stray{};
    stray.cbSize = sizeof stray;
    stray.iContextType = HELPINFO_WINDOW;
    stray.iCtrlId = 0x7FF0;
    EXPECT_EQ(SendMessageA(host_, WM_HELP, 0, reinterpret_cast<LPARAM>(&stray)), 1);
    // None of the three help requests (no record, a menu item, an unknown control ID) queues an
    // event.
    EXPECT_TRUE(ctEvents.empty());

    // A host window whose object has no implementation (or is gone) is a plain window.
    YiDestroyById(g_);
    YiDestroyById(c_);
    // The loop tries the already destroyed c_ as well as this other ID.
    const PK_ID kGone = 0x7FFFFF;
    for (const PK_ID object : {c_, kGone}) {
        SCOPED_TRACE(object);
        HWND bare = CreateWindowExA(0, YI_CONTROL_SERVER_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 50,
                                    30, parent_, nullptr, GetModuleHandleA(nullptr),
                                    reinterpret_cast<void*>(static_cast<uintptr_t>(object)));
        ASSERT_NE(bare, nullptr);
        RECT client{};
        GetClientRect(bare, &client);
        // A full 50-pixel client width shows that no 4-pixel ring was reserved.
        EXPECT_EQ(client.right, 50) << "no ring without an implementation";
        UpdateWindow(bare);
        // Where the live host answers 1 for Tab and Ctrl+C, this window answers 0.
        EXPECT_EQ(SendMessageA(bare, WM_KEYDOWN, VK_TAB, 1), 0);
        EXPECT_EQ(SendMessageA(bare, WM_CHAR, 3, 1), 0);
        SendMessageA(bare, WM_HELP, 0, 0);
        EXPECT_EQ(SendMessageA(bare, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&unknown)), 0);
        EXPECT_EQ(static_cast<PK_ID>(SendMessageA(bare, YIM_GETOBJECTID, 0, 0)), object);
        DestroyWindow(bare);
    }
    EXPECT_TRUE(ctEvents.empty());
}

} // namespace
