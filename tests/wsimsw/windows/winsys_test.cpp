// The system menu of a window object under a real window system, on a top-level window made
// by hand for the object: the move entry leaves and comes back with its text as `.moveable`
// changes, the close entry follows `.closeable`, and as the menu opens the entries the frame
// flags forbid are greyed; a warning box is owned by the last active window.
#include <windows.h>

#include <cstring>
#include <string>
#include <thread>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/windows/window.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/iwindow.h"

namespace {
constexpr const char* kDialog = "dialog D\nwindow W { }\n";
constexpr UINT kNoMove = 0xEFFF;

class WinSysTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YStream* stream = YStreamOpenMemory(kDialog, strlen(kDialog), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        w_ = YObjectFindChild(dialog_, YLabelLookup(YIdModuleObject(dialog_), "W"), 0, 0, 0,
                              nullptr, 0, 0);
        ASSERT_NE(w_, 0u);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "WinSysTestTop";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "WinSysTestTop", "W", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                  nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        YiWindowDataOf(Object())->window = reinterpret_cast<uintptr_t>(window_);
    }
    void TearDown() override {
        YiLastActiveWindow = 0;
        if (window_) {
            if (YObjectIsLive(w_)) *YiWindowDataOf(Object()) = YiWindowData{};
            DestroyWindow(window_);
        }
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        EngineTest::TearDown();
    }
    void* Object() const { return YObjectPeek(w_); }
    void SetStyle(uint32_t bit, bool on) {
        uint32_t& style = static_cast<YWindowRecord*>(Object())->window.style;
        style = on ? style | bit : style & ~bit;
    }
    HMENU SysMenu() const { return GetSystemMenu(window_, FALSE); }
    std::string Text(UINT id) const {
        char text[512] = "";
        GetMenuStringA(SysMenu(), id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }
    // -1 when the menu has no such entry, else whether it is greyed.
    int Grey(UINT id) const {
        const UINT state = GetMenuState(SysMenu(), id, MF_BYCOMMAND);
        return state == static_cast<UINT>(-1) ? -1 : (state & MF_GRAYED) != 0;
    }
    PK_ID dialog_ = 0, w_ = 0;
    HWND window_ = nullptr;
};

// `.moveable` false gives the move entry an identifier the system does not know, greyed; true
// gives it back, enabled, with the text it had. `.closeable` greys and enables the close entry.
TEST_F(WinSysTest, MoveAndCloseEntriesFollowTheFlags) {
    const std::string moveText = Text(SC_MOVE);
    ASSERT_FALSE(moveText.empty());
    ASSERT_EQ(Grey(SC_MOVE), 0);
    for (int round = 0; round < 2; ++round) { // a second round: both changes can repeat
        SCOPED_TRACE(round);
        SetStyle(YWS_MOVEABLE, false);
        SetStyle(YWS_CLOSEABLE, false);
        YiWindowSysMenu(Object());
        YiWindowSysMenu(Object()); // told twice: still one entry
        EXPECT_EQ(Grey(SC_MOVE), -1);
        EXPECT_EQ(Grey(kNoMove), 1);
        EXPECT_EQ(Text(kNoMove), moveText);
        EXPECT_EQ(Grey(SC_CLOSE), 1);
        SetStyle(YWS_MOVEABLE, true);
        SetStyle(YWS_CLOSEABLE, true);
        YiWindowSysMenu(Object());
        EXPECT_EQ(Grey(kNoMove), -1);
        EXPECT_EQ(Grey(SC_MOVE), 0);
        EXPECT_EQ(Text(SC_MOVE), moveText);
        EXPECT_EQ(Grey(SC_CLOSE), 0);
    }
    // Without a window, or for an object that is no window, nothing happens.
    YiWindowDataOf(Object())->window = 0;
    SetStyle(YWS_MOVEABLE, false);
    YiWindowSysMenu(Object());
    YiWindowSysMenu(YObjectPeek(dialog_));
    YiWindowSysMenu(nullptr);
    EXPECT_EQ(Grey(SC_MOVE), 0);
    EXPECT_EQ(Log(), "");
}

// As the system menu opens: close follows `.closeable`, size and maximize are greyed without
// `.sizeable`, minimize without `.iconifyable`; what the flags allow is left as it was.
TEST_F(WinSysTest, OpeningTheMenuGreysWhatTheFlagsForbid) {
    struct Case {
        bool closeable, sizeable, iconifyable;
        int close, size, maximize, minimize; // greyed after
    } const cases[] = {
        {true, true, true, 0, 0, 0, 0},    {false, true, true, 1, 0, 0, 0},
        {true, false, true, 0, 1, 1, 0},   {true, true, false, 0, 0, 0, 1},
        {false, false, false, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.closeable << c.sizeable << c.iconifyable);
        // Before: close greyed (it must come back when allowed), the others enabled.
        for (UINT id : {SC_SIZE, SC_MAXIMIZE, SC_MINIMIZE})
            EnableMenuItem(SysMenu(), id, MF_BYCOMMAND | MF_ENABLED);
        EnableMenuItem(SysMenu(), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        SetStyle(YWS_CLOSEABLE, c.closeable);
        SetStyle(YWS_SIZEABLE, c.sizeable);
        SetStyle(YWS_ICONIFYABLE, c.iconifyable);
        YiWindowSysMenuPopup(Object(), reinterpret_cast<uintptr_t>(SysMenu()));
        EXPECT_EQ(Grey(SC_CLOSE), c.close);
        EXPECT_EQ(Grey(SC_SIZE), c.size);
        EXPECT_EQ(Grey(SC_MAXIMIZE), c.maximize);
        EXPECT_EQ(Grey(SC_MINIMIZE), c.minimize);
    }
    YiWindowSysMenuPopup(Object(), 0);
    YiWindowSysMenuPopup(nullptr, reinterpret_cast<uintptr_t>(SysMenu()));
    EXPECT_EQ(Log(), "");
}
// Answers the first box with the given title with OK, its owner in `*owner`; false when none
// came.
bool AnswerOwnedBox(const char* title, HWND* owner) {
    for (int tries = 0; tries < 200; ++tries, Sleep(50))
        if (HWND box = FindWindowA("#32770", title)) {
            *owner = GetWindow(box, GW_OWNER);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return true;
        }
    return false;
}

// A warning is owned by the last active window; a panic box by nobody.
TEST_F(WinSysTest, AWarningIsOwnedByTheLastActiveWindow) {
    YiWindowDataOf(Object())->flags |= YWSI_REALIZED;
    YiLastActiveWindow = w_;
    for (YiBoxKind kind : {YIBOX_WARNING, YIBOX_PANIC}) {
        SCOPED_TRACE(kind);
        HWND owner = nullptr;
        bool shown = false;
        std::thread closer([&] { shown = AnswerOwnedBox("careful", &owner); });
        EXPECT_EQ(YiMessageBox("look", "careful", kind), IDOK);
        closer.join();
        EXPECT_TRUE(shown);
        EXPECT_EQ(owner, kind == YIBOX_WARNING ? window_ : nullptr);
    }
    EXPECT_TRUE(IsWindowEnabled(window_)) << "the owner is usable again";
}
} // namespace
