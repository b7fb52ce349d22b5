// The keys under a real window system: key messages posted to the controls with the keyboard
// state set go through the message pump's key filter. An accelerator clicks its push button,
// the mnemonics click a push button or focus the control after a static text, Return clicks
// the window's default button and F1 asks for help. Key messages and menu characters that
// point nowhere are ignored.
#include <windows.h>

#include <vector>

#include "../groupfixture.h"
#include "../startedfixture.h"
#include "file/error.h"
#include "object/core/wsiupd.h"
#include "rule/event/event.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/ipump.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/iwindow.h"

namespace {
constexpr const char* kKeysWineDialog =
    "dialog D\n"
    "accelerator CtrlO cntrl + 'o';\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 300; .height 120;\n"
    "    pushbutton Button { .xleft 10; .ytop 10; .width 80; .height 24; .text \"&Button\";\n"
    "      .accelerator CtrlO; }\n"
    "    statictext Name { .xleft 10; .ytop 40; .width 80; .height 20; .text \"&Name:\"; }\n"
    "    pushbutton After { .xleft 100; .ytop 40; .width 80; .height 24; }\n"
    "    pushbutton Ok { .xleft 200; .ytop 40; .width 80; .height 24; .text \"OK\";\n"
    "      .defbutton true; }\n"
    "  }\n"
    "}\n";

struct KeysWineEvent {
    PK_ID id;
    uint32_t bits;
    bool operator==(const KeysWineEvent&) const = default;
};

class KeysWineTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kKeysWineDialog, "keys", 320, 160);
        YiButtonInit();
        YiAccelStart();
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
        // The window's and the dialog's own entries, which their creates enter: this fixture
        // makes no peer of either.
        window_ = Find(dialog_, "W");
        YObjectLockGuard window(window_);
        YiAccelRegisterReturn(window.object(), 1);
        // The window stands for an active one whose peers were enabled when the dialog ran.
        YiFrameWindowDataOf(window.object())->active = 1;
        for (const char* name : {"Button", "Name", "After", "Ok"})
            EnableWindow(Peer(Kid(name)), TRUE);
        EnableWindow(Peer(g_), TRUE);
        SetForegroundWindow(parent_);
        YObjectLockGuard dialog(dialog_);
        YiAccelRegisterHelp(dialog.object(), 1);
        Events();
    }
    void TearDown() override {
        Keyboard(false, false);
        GroupInWindowTest::TearDown();
    }
    static void Keyboard(bool control, bool shift) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = control ? 0x80 : 0;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_MENU] = 0;
        SetKeyboardState(keys);
    }
    // Posts a key to a control's peer and lets the pump take it: through the application
    // monitor and its key filter.
    static void PostKey(HWND to, UINT message, WPARAM key, LPARAM lParam = 1) {
        ASSERT_TRUE(PostMessageA(to, message, key, lParam));
        YiPumpMessages(0, 0);
    }
    // The select (0x400), help (0x20000) and key (0x2000) events queued, taken off the queue.
    static std::vector<KeysWineEvent> Events() {
        std::vector<KeysWineEvent> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.bits & 0x22400) out.push_back({r.id, r.bits});
        return out;
    }
    PK_ID window_ = 0;
};

// Ctrl+O, posted with the Ctrl key down, clicks the push button of that accelerator; without
// Ctrl the O key is the control's.
TEST_F(KeysWineTest, AnAcceleratorClicksItsPushButton) {
    const PK_ID button = Kid("Button");
    Keyboard(true, false);
    PostKey(Peer(Kid("After")), WM_KEYDOWN, 'O');
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{button, 0x400}})) << Log();
    Keyboard(true, true); // with Shift as well: the letter's case does not matter
    PostKey(Peer(Kid("After")), WM_KEYDOWN, 'O');
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{button, 0x400}}));
    Keyboard(false, false);
    PostKey(Peer(Kid("After")), WM_KEYDOWN, 'O');
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{}));
}

// Alt with a mnemonic arrives as WM_MENUCHAR. Outside a real menu loop the test hands it to the
// keys as the window's frame does: "&Button" is clicked, "&Name:" gives the focus to the
// control after it; the pressed letter alone is no mnemonic.
TEST_F(KeysWineTest, MnemonicsClickAButtonOrFocusTheNextControl) {
    HWND after = Peer(Kid("After"));
    PostKey(after, WM_KEYDOWN, 'B');
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{}));
    YiMsg b{reinterpret_cast<uintptr_t>(after), WM_MENUCHAR, 'b', MF_SYSMENU << 16};
    EXPECT_EQ(YiAccelMenuChar(&b), MNC_CLOSE << 16);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{Kid("Button"), 0x400}}));
    SetFocus(parent_);
    ASSERT_NE(GetFocus(), after);
    YiMsg n{reinterpret_cast<uintptr_t>(after), WM_MENUCHAR, 'N', MF_SYSMENU << 16};
    EXPECT_EQ(YiAccelMenuChar(&n), MNC_CLOSE << 16);
    Pump(50);
    EXPECT_EQ(GetFocus(), after);

    // A new text brings its own mnemonic; the old one is gone.
    YValue go = YValueStr("&Go");
    ASSERT_EQ(YObjectSetValue(Kid("Button"), YA_text, nullptr, nullptr, &go, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(YiAccelMenuChar(&b), 0);
    YiMsg g{reinterpret_cast<uintptr_t>(after), WM_MENUCHAR, 'g', MF_SYSMENU << 16};
    EXPECT_EQ(YiAccelMenuChar(&g), MNC_CLOSE << 16);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{Kid("Button"), 0x400}}));
}

// Return goes to the window's Return entry, which clicks its default button: the push button
// with the focus while it has it, else the `.defbutton` one. F1 queues help on the focused
// object.
TEST_F(KeysWineTest, ReturnClicksTheDefaultButtonAndF1AsksForHelp) {
    HWND after = Peer(Kid("After"));
    SetFocus(parent_);
    PostKey(after, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{Kid("Ok"), 0x400}})) << Log();
    SetFocus(after);
    PostKey(after, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{Kid("After"), 0x400}})) << Log();
    Keyboard(false, true);
    PostKey(after, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{})) << "Shift+Return is no Return entry";
    Keyboard(false, false);
    PostKey(after, WM_KEYDOWN, VK_F1);
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{{Kid("After"), 0x20000}}));
}

// Key messages with any parameters and menu characters for windows without a table or
// without an object: nothing taken, nothing queued, no crash.
TEST_F(KeysWineTest, BadMessagesAreIgnored) {
    HWND after = Peer(Kid("After"));
    const struct {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {after, WM_KEYDOWN, 0, -1},
        {after, WM_KEYDOWN, 0xFFFF, 0x7FFFFFFF},
        {after, WM_KEYUP, VK_RETURN, -1},
        {after, WM_KEYDOWN, 'Q', static_cast<LPARAM>(0xC0000001)},
        {after, WM_SYSKEYUP, 0, 0},
        {parent_, WM_KEYDOWN, VK_F1, 0}, // the test's own window: no object
        {parent_, WM_MENUCHAR, 'b', 0},  // a menu character without a table
        {after, WM_MENUCHAR, 0xE9, 0},   // a character without a key
        {after, WM_MENUCHAR, 'z', -1},   // no such mnemonic
        {nullptr, WM_MENUCHAR, 'b', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.wParam << " " << c.lParam);
        YiMsg msg{reinterpret_cast<uintptr_t>(c.window), c.message, c.wParam, c.lParam};
        if (c.message == WM_MENUCHAR) {
            EXPECT_EQ(YiAccelMenuChar(&msg), 0);
        } else {
            EXPECT_EQ(YiAccelKeyFilter(&msg), 0);
            EXPECT_EQ(msg.wParam, c.wParam);
        }
    }
    EXPECT_EQ(Events(), (std::vector<KeysWineEvent>{}));
    YErrorStackClear();
}
} // namespace

namespace {
// A started dialog: its windows are the engine's own frames.
class KeysStartedTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        YiButtonInit();
        YiAccelStart();
        Start("dialog D\n"
              "window W { .title \"W\"; .width 200; .height 100;\n"
              "  pushbutton B { .text \"&Button\"; }\n"
              "}\n");
    }
    // The (accelerator, target) pairs of a table, with their keys.
    static std::vector<std::vector<uint32_t>> Entries(PK_ID owner) {
        std::vector<std::vector<uint32_t>> out;
        const YiAccelTable* t = YiAccelTableOf(owner);
        for (unsigned k = 0; t && k < t->count; ++k) {
            const YiAccelEntry e = t->slots[k];
            out.push_back({e.accelerator, e.target, e.key});
        }
        return out;
    }
};

// The window's create enters its Return entry beside its button's mnemonic, the dialog's its
// help key; WM_MENUCHAR sent to the window's frame (as the menu loop would) clicks the button
// and closes the menu. Stopping the dialog takes the tables away.
TEST_F(KeysStartedTest, WindowsAndDialogsEnterTheirOwnKeys) {
    const PK_ID w = Find(dialog_, "W"), b = Find(w, "B");
    EXPECT_EQ(Entries(w),
              (std::vector<std::vector<uint32_t>>{{0, b, 'B'}, {0xFFFF, w, VK_RETURN}}));
    EXPECT_EQ(Entries(dialog_), (std::vector<std::vector<uint32_t>>{{0, dialog_, VK_F1}}));
    HWND frame;
    {
        YObjectLockGuard lock(w);
        frame = reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    }
    YEventRecord r;
    while (YEvQueueGet(YQUEUE_DIALOG, &r)) YEventRelease(&r);
    EXPECT_EQ(SendMessageA(frame, WM_MENUCHAR, MAKEWPARAM('b', MF_SYSMENU), 0), MNC_CLOSE << 16);
    std::vector<uint32_t> selects;
    while (YEvQueueGet(YQUEUE_DIALOG, &r)) {
        if (r.id == b && (r.bits & 0x400)) selects.push_back(r.bits); // a focus event too
        YEventRelease(&r);
    }
    EXPECT_EQ(selects, std::vector<uint32_t>{0x400}) << Log();
    EXPECT_EQ(SendMessageA(frame, WM_MENUCHAR, MAKEWPARAM('x', MF_SYSMENU), 0), 0);
    ASSERT_EQ(YEventStopDialog(dialog_, 0), 1);
    YEventLoop(0);
    EXPECT_EQ(YiAccelTableOf(w), nullptr);
    EXPECT_EQ(YiAccelTableOf(dialog_), nullptr);
}
} // namespace
