// The filter every native control of a visible object shares: navigation keys move the focus
// as the key table says, a gained focus becomes the `focus` event, a press only starts a drag
// after its delay or a move beyond the threshold, the clipboard characters are dropped, and
// the tooltip gets the `.toolhelp` text without its mnemonic marker and never more than fits.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/objbase.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kFilterDialog = "dialog D\n"
                                      "window W {\n"
                                      "  pushbutton A { .toolhelp \"&Save file\"; }\n"
                                      "  pushbutton B { }\n"
                                      "  checkbox C { }\n"
                                      "  pushbutton E { }\n"
                                      "}\n";

// Events the class was asked to let through (and kept back).
std::vector<uint32_t> pfEvents;
intptr_t (*pfPlainInqval)(void*, uint32_t, intptr_t) = nullptr;

intptr_t pfRecordingInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_SetupEvent) {
        pfEvents.push_back(reinterpret_cast<YEventRecord*>(arg)->bits);
        return 0;
    }
    return pfPlainInqval(object, attribute, arg);
}

class PlainFilterTest : public EngineTest {
  protected:
    // One shown parent for the suite: a shown top-level window costs a round trip to the
    // window manager (two seconds of waiting on a screen without one) when it is destroyed.
    static void SetUpTestSuite() {
        parent_ = CreateWindowExA(0, "STATIC", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    static void TearDownTestSuite() {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
    }
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YStream* stream = YStreamOpenMemory(kFilterDialog, strlen(kFilterDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        ASSERT_NE(parent_, nullptr);
        YiPlainInit();
        window_ = Child(dialog_, "W");
        {
            YObjectLockGuard lock(window_);
            YiObjectPart(lock.object())->flags |= YOB_REAL_SENSITIVE;
        }
        for (const char* name : {"A", "B", "C", "E"}) {
            const PK_ID id = Child(window_, name);
            ASSERT_NE(id, 0u) << name;
            YObjectLockGuard lock(id);
            ASSERT_EQ(YiCreate(lock.object(), reinterpret_cast<uintptr_t>(parent_)), 1) << Log();
        }
        pfEvents.clear();
        pfPlainInqval = YPushbuttonClassRec.wsiInqval;
        YPushbuttonClassRec.wsiInqval = pfRecordingInqval;
    }
    void TearDown() override {
        if (pfPlainInqval) YPushbuttonClassRec.wsiInqval = pfPlainInqval;
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        YiPlainExit();
        EngineTest::TearDown();
    }
    PK_ID Child(PK_ID parent, const char* name) const {
        return YObjectFindChild(parent, YLabelLookup(YIdModuleObject(dialog_), name), 0, 0, 0,
                                nullptr, 0, 0);
    }
    HWND Peer(const char* name) const {
        YObjectLockGuard lock(Child(window_, name));
        return reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    }
    YiPlainData Data(const char* name) const {
        YObjectLockGuard lock(Child(window_, name));
        return *YiPlainDataOf(lock.object());
    }
    // The label of the object whose peer has the focus ("" for none of ours).
    std::string Focused() const {
        HWND focus = GetFocus();
        for (const char* name : {"A", "B", "C", "E"})
            if (focus && focus == Peer(name)) return name;
        return "";
    }
    static void Pump(DWORD ms) {
        const DWORD end = GetTickCount() + ms;
        MSG msg;
        while (static_cast<LONG>(end - GetTickCount()) > 0) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            Sleep(5);
        }
    }
    static void Keys(bool shift, bool control) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
    }
    PK_ID dialog_ = 0, window_ = 0;
    static inline HWND parent_ = nullptr;
};

TEST_F(PlainFilterTest, NavigationKeysMoveTheFocusAsTheKeyTableSays) {
    struct Case {
        const char* from;
        UINT message;
        WPARAM key;
        bool shift, control, posted;
        const char* to;
    } const cases[] = {
        {"A", WM_KEYDOWN, VK_TAB, false, false, false, "B"},   // next tab stop
        {"E", WM_KEYDOWN, VK_TAB, false, false, true, "A"},    // the last wraps to the first
        {"A", WM_KEYDOWN, VK_TAB, true, false, false, "E"},    // Shift+Tab: previous, wrapping
        {"B", WM_KEYDOWN, VK_RIGHT, false, false, false, "E"}, // next push button
        {"B", WM_KEYDOWN, VK_DOWN, false, false, true, "E"},
        {"E", WM_KEYDOWN, VK_RIGHT, false, false, false, "A"}, // wraps in the class
        {"B", WM_KEYDOWN, VK_LEFT, false, false, false, "A"},
        {"A", WM_KEYDOWN, VK_UP, false, false, false, "E"},
        {"A", WM_KEYDOWN, VK_END, false, false, false, "E"}, // last of the class
        {"E", WM_KEYDOWN, VK_HOME, false, false, true, "A"}, // first of the class
        {"B", WM_KEYDOWN, VK_END, false, true, false, "E"},  // Ctrl+End: last tab stop
        {"B", WM_KEYDOWN, VK_HOME, false, true, false, "A"}, // Ctrl+Home: first tab stop
        {"A", WM_KEYDOWN, VK_TAB, false, true, false, "A"},  // Ctrl+Tab: to the parent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " key " + std::to_string(c.key) +
                     (c.shift ? " shift" : "") + (c.control ? " ctrl" : ""));
        SetFocus(Peer(c.from));
        ASSERT_EQ(Focused(), c.from);
        Keys(c.shift, c.control);
        if (c.posted) {
            PostMessageA(Peer(c.from), c.message, c.key, 0);
            Pump(20);
        } else {
            SendMessageA(Peer(c.from), c.message, c.key, 0);
        }
        Keys(false, false);
        EXPECT_EQ(Focused(), c.to);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(PlainFilterTest, GainedFocusQueuesTheFocusEvent) {
    SetFocus(Peer("B"));
    pfEvents.clear();
    SetFocus(Peer("A"));
    EXPECT_EQ(pfEvents, std::vector<uint32_t>{0x40000});
    pfEvents.clear();
    SendMessageA(Peer("E"), WM_SETFOCUS, 0, 0);
    EXPECT_EQ(pfEvents, std::vector<uint32_t>{0x40000});
}

// What reaches the control's own procedure after the filter: characters and the clipboard
// messages.
std::vector<std::pair<UINT, WPARAM>> pfSeen;
WNDPROC pfOwnProc = nullptr;

LRESULT CALLBACK pfRecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CHAR || message == WM_COPY || message == WM_CUT || message == WM_PASTE)
        pfSeen.emplace_back(message, wParam);
    return CallWindowProcA(pfOwnProc, window, message, wParam, lParam);
}

TEST_F(PlainFilterTest, ClipboardKeysBecomeMessagesAndTheirCharactersAreSwallowed) {
    HWND a = Peer("A");
    SetFocus(a);
    YiWindowData* data = nullptr;
    {
        YObjectLockGuard lock(Child(window_, "A"));
        data = YiWindowDataOf(lock.object());
    }
    pfOwnProc = reinterpret_cast<WNDPROC>(data->prevProc);
    data->prevProc = reinterpret_cast<uintptr_t>(pfRecordingProc);
    using Seen = std::vector<std::pair<UINT, WPARAM>>;
    // Control-C, -V and -X as characters never reach the control; others (Escape) do.
    for (WPARAM ch : {WPARAM{3}, WPARAM{22}, WPARAM{24}, WPARAM{27}})
        SendMessageA(a, WM_CHAR, ch, 0);
    EXPECT_EQ(pfSeen, (Seen{{WM_CHAR, WPARAM{27}}}));
    EXPECT_EQ(Focused(), "A");

    // The keys stand for the clipboard messages, which the control gets (no source, no
    // drop target: the object leaves them to it).
    struct Case {
        WPARAM key;
        bool shift, control;
        UINT message;
    } const cases[] = {
        {'C', false, true, WM_COPY},
        {'V', false, true, WM_PASTE},
        {'X', false, true, WM_CUT},
        {VK_INSERT, false, true, WM_COPY},
        {VK_INSERT, true, false, WM_PASTE},
        {VK_DELETE, true, false, WM_CUT},
        {'C', false, false, 0},
        {VK_DELETE, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " shift" : "") +
                     (c.control ? " ctrl" : ""));
        pfSeen.clear();
        Keys(c.shift, c.control);
        SendMessageA(a, WM_KEYDOWN, c.key, 0);
        Keys(false, false);
        const Seen expected = c.message ? Seen{{c.message, 0}} : Seen{};
        EXPECT_EQ(pfSeen, expected);
    }
    data->prevProc = reinterpret_cast<uintptr_t>(pfOwnProc);
    EXPECT_EQ(Log(), "");
}

TEST_F(PlainFilterTest, DragStartWaitsForTheDelayOrTheThreshold) {
    HWND a = Peer("A");
    auto press = [&](int x, int y) {
        SendMessageA(a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    };
    // A press arms the drag timer at the press point.
    press(10, 8);
    YiPlainData d = Data("A");
    EXPECT_NE(d.dragTimer, 0u);
    EXPECT_EQ(d.dragX, 10);
    EXPECT_EQ(d.dragY, 8);
    // Released after 100 ms: nothing starts and the timer is gone.
    Pump(100);
    EXPECT_NE(Data("A").dragTimer, 0u);
    SendMessageA(a, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
    EXPECT_EQ(Data("A").dragTimer, 0u);
    EXPECT_FALSE(KillTimer(a, 0x444D));

    // Moves of 2 pixels on either axis stay a press; 3 pixels start the drag.
    struct Move {
        int dx, dy;
        bool starts;
    } const moves[] = {{2, 0, false}, {0, -2, false}, {2, 2, false}, {3, 0, true}, {0, -3, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(std::to_string(m.dx) + "," + std::to_string(m.dy));
        press(20, 20);
        SendMessageA(a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + m.dx, 20 + m.dy));
        EXPECT_EQ(Data("A").dragTimer == 0, m.starts);
        SendMessageA(a, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    }
    // A move without the button, and a press together with the right button, arm nothing.
    press(20, 20);
    SendMessageA(a, WM_MOUSEMOVE, 0, MAKELPARAM(40, 40));
    EXPECT_NE(Data("A").dragTimer, 0u);
    SendMessageA(a, WM_LBUTTONUP, 0, 0);
    SendMessageA(a, WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Data("A").dragTimer, 0u);

    // The timer running out ends the pending press (the pointer is not over the control).
    press(10, 10);
    Pump(400);
    EXPECT_EQ(Data("A").dragTimer, 0u);
    EXPECT_FALSE(KillTimer(a, 0x444D));
    SendMessageA(a, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(PlainFilterTest, TooltipTextLosesItsMarkerAndIsBounded) {
    // The tool was registered when the peer was made.
    HWND a = Peer("A");
    EXPECT_NE(Data("A").tooltip, 0u);
    EXPECT_EQ(Data("B").tooltip, 0u);
    const auto wsiId = static_cast<UINT_PTR>(GetDlgCtrlID(a));
    auto ask = [&](UINT code) {
        static NMTTDISPINFOW info; // the larger of the two forms
        memset(&info, 0, sizeof info);
        info.hdr.hwndFrom = nullptr;
        info.hdr.idFrom = wsiId;
        info.hdr.code = code;
        SendMessageA(a, WM_NOTIFY, wsiId, reinterpret_cast<LPARAM>(&info));
        return &info;
    };
    const auto* narrow = reinterpret_cast<NMTTDISPINFOA*>(ask(TTN_NEEDTEXTA));
    ASSERT_NE(narrow->lpszText, nullptr);
    EXPECT_STREQ(narrow->lpszText, "Save file");
    const NMTTDISPINFOW* wide = ask(TTN_NEEDTEXTW);
    ASSERT_NE(wide->lpszText, nullptr);
    EXPECT_EQ(std::wstring(wide->lpszText), L"Save file");

    // A text longer than the buffer is cut to 511 characters, in both forms.
    const PK_ID a_id = Child(window_, "A");
    std::string longText(2000, 'x');
    longText[0] = '&';
    PK_ID help = 0;
    {
        YObjectLockGuard lock(a_id);
        help = static_cast<YPlainRecord*>(lock.object())->plain.toolhelp;
    }
    ASSERT_EQ(YTextSetString(help, longText.c_str(), 0, YTEXT_KIND_SET, 0), 1);
    narrow = reinterpret_cast<NMTTDISPINFOA*>(ask(TTN_NEEDTEXTA));
    EXPECT_EQ(strlen(narrow->lpszText), 511u);
    wide = ask(TTN_NEEDTEXTW);
    EXPECT_EQ(wcslen(wide->lpszText), 511u);

    // An object without tool help answers no tooltip text.
    HWND b = Peer("B");
    NMTTDISPINFOA none{};
    none.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(b));
    none.hdr.code = TTN_NEEDTEXTA;
    SendMessageA(b, WM_NOTIFY, none.hdr.idFrom, reinterpret_cast<LPARAM>(&none));
    EXPECT_TRUE(!none.lpszText || !*none.lpszText);
    EXPECT_EQ(Log(), "");
}
} // namespace
