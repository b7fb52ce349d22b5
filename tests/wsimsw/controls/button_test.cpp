// Push buttons, check boxes and radio buttons under a real window system: the system's button
// control in the style the object asks for, clicks turned into the events the rules see with
// the check marks set by the engine, the default frame following the focus, preferred sizes,
// and the mnemonic clicking the button.
#include <windows.h>

#include <cstring>
#include <vector>

#include "../groupfixture.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/controls/button.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/imonitor.h"
#include "wsi/iwindata.h"
#include "wsi/windows/inodebox.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"

namespace {
constexpr const char* kButtonDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 300; .height 200;\n"
    "    pushbutton Save { .xleft 10; .ytop 10; .width 80; .height 24; .text \"&Save\";\n"
    "      .defbutton true; }\n"
    "    pushbutton Other { .xleft 100; .ytop 10; .width 80; .height 24; .text \"Other\"; }\n"
    "    checkbox Two { .xleft 10; .ytop 40; .width 80; .height 24; .text \"Two\"; }\n"
    "    checkbox Three { .xleft 100; .ytop 40; .width 80; .height 24; .text \"Three\";\n"
    "      .style 3; .options[opt_push_like] true; }\n"
    "    radiobutton R1 { .xleft 10; .ytop 70; .width 80; .height 24; .text \"R1\";\n"
    "      .active true; }\n"
    "    radiobutton R2 { .xleft 10; .ytop 100; .width 80; .height 24; .text \"R2\"; }\n"
    "    radiobutton R3 { .xleft 10; .ytop 130; .width 80; .height 24; .text \"R3 is long\"; }\n"
    "  }\n"
    "}\n";

struct ButtonEvent {
    PK_ID id;
    uint32_t bits;
    bool operator==(const ButtonEvent&) const = default;
};

// The clicks' events in order; focus and the like are left out.
std::vector<ButtonEvent> buttonEvents() {
    std::vector<ButtonEvent> all;
    YEventRecord r;
    while (YEvQueueGet(YQUEUE_DIALOG, &r))
        if (r.bits & 0x406) all.push_back({r.id, r.bits});
    return all;
}

// The button dialog opened, its peers not made yet.
class ButtonOpenedTest : public GroupInWindowTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Open(kButtonDialog, "buttons", 320, 240);
        YiButtonInit();
        SensitiveWindow();
    }
};

class ButtonTest : public ButtonOpenedTest {
  protected:
    void SetUp() override {
        ButtonOpenedTest::SetUp();
        ASSERT_EQ(Create(), 1) << Log();
    }
    using GroupInWindowTest::Peer;
    HWND Peer(const char* name) const {
        YObjectLockGuard lock(Kid(name));
        return reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    }
    LRESULT Check(const char* name) const { return SendMessageA(Peer(name), BM_GETCHECK, 0, 0); }
    LONG Kind(const char* name) const { return GetWindowLongA(Peer(name), GWL_STYLE) & 0xF; }
    // Makes the peers take the focus as in a running dialog.
    void Enable() {
        for (HWND w = GetWindow(GetWindow(Peer("Save"), GW_HWNDFIRST), GW_HWNDFIRST); w;
             w = GetWindow(w, GW_HWNDNEXT))
            EnableWindow(w, TRUE);
        EnableWindow(GetParent(Peer("Save")), TRUE);
        HWND box = Peer("Save");
        while (GetParent(box) && GetParent(box) != parent_) box = GetParent(box);
        EnableWindow(box, TRUE);
    }
};

TEST_F(ButtonTest, EachIsTheSystemButtonInItsStyle) {
    struct Case {
        const char* name;
        LONG kind;
        LRESULT check;
        bool pushLike;
    } const cases[] = {
        {"Save", BS_DEFPUSHBUTTON, 0, false}, // the window's default button
        {"Other", BS_PUSHBUTTON, 0, false},
        {"Two", BS_CHECKBOX, 0, false}, // never automatic: the engine sets the marks
        {"Three", BS_3STATE, 0, true},
        {"R1", BS_RADIOBUTTON, 1, false},
        {"R2", BS_RADIOBUTTON, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND peer = Peer(c.name);
        ASSERT_TRUE(IsWindow(peer));
        char cls[32] = "";
        GetClassNameA(peer, cls, sizeof cls);
        EXPECT_STREQ(cls, "Button");
        const LONG style = GetWindowLongA(peer, GWL_STYLE);
        EXPECT_EQ(style & 0xF, c.kind);
        EXPECT_TRUE(style & BS_MULTILINE);
        EXPECT_EQ((style & BS_PUSHLIKE) != 0, c.pushLike);
        EXPECT_EQ(Check(c.name), c.check);
    }
    char text[32] = "";
    GetWindowTextA(Peer("Save"), text, sizeof text);
    EXPECT_STREQ(text, "Save") << "the mnemonic is the engine's, not the control's";

    // The engine's changes reach the control.
    YValue v = YValueStr("Keep");
    EXPECT_EQ(YObjectSetValue(Kid("Save"), YA_text, nullptr, nullptr, &v, 0, 0, 0), 1);
    v = YValueInt(YEN_state_indeterminate, DT_enum);
    EXPECT_EQ(YObjectSetValue(Kid("Three"), YA_state, nullptr, nullptr, &v, 0, 0, 0), 1);
    v = YValueInt(2);
    EXPECT_EQ(YObjectSetValue(Kid("Three"), YA_style, nullptr, nullptr, &v, 0, 0, 0), 1);
    YWsiFlush();
    GetWindowTextA(Peer("Save"), text, sizeof text);
    EXPECT_STREQ(text, "Keep");
    EXPECT_EQ(Kind("Three"), BS_CHECKBOX);
    EXPECT_EQ(Check("Three"), 0) << "indeterminate shows unchecked in two states";
}

// A click becomes the event of its class, and the check marks follow the objects.
TEST_F(ButtonTest, ClicksBecomeTheEventsTheRulesSee) {
    buttonEvents();
    const PK_ID save = Kid("Save"), two = Kid("Two"), three = Kid("Three");
    const PK_ID r1 = Kid("R1"), r2 = Kid("R2");
    const auto state = [](PK_ID id) {
        YObjectLockGuard lock(id);
        return static_cast<YCheckboxRecord*>(lock.object())->check.state;
    };
    struct Step {
        const char* click;
        std::vector<ButtonEvent> events;
        const char* marked; // the control whose mark is read after the click
        LRESULT check;
    } const steps[] = {
        {"Save", {{save, 0x400}}, "Save", 0},      {"Two", {{two, 0x402}}, "Two", 1},
        {"Two", {{two, 0x404}}, "Two", 0},         {"Three", {{three, 0x400}}, "Three", 1},
        {"Three", {{three, 0x400}}, "Three", 2},   {"Three", {{three, 0x400}}, "Three", 0},
        {"R2", {{r1, 0x4}, {r2, 0x402}}, "R1", 0}, {"R2", {{r2, 0x400}}, "R2", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.click);
        SendMessageA(Peer(s.click), BM_CLICK, 0, 0);
        EXPECT_EQ(buttonEvents(), s.events) << Log();
        EXPECT_EQ(Check(s.marked), s.check);
    }
    EXPECT_EQ(state(three), YEN_state_unchecked);
    EXPECT_EQ(Check("R2"), 1);
    EXPECT_EQ(Check("R3"), 0);

    // The other notifications of the control go nowhere.
    HWND client = GetParent(Peer("Save"));
    SendMessageA(client, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(Peer("Save"))), BN_DOUBLECLICKED),
                 reinterpret_cast<LPARAM>(Peer("Save")));
    EXPECT_TRUE(buttonEvents().empty());
}

// The focused push button shows the default frame; when the focus leaves the push buttons
// the `.defbutton` one gets it back.
TEST_F(ButtonTest, TheDefaultFrameFollowsTheFocus) {
    {
        YObjectLockGuard window(Find(dialog_, "W"));
        YiFrameWindowDataOf(window.object())->active = 1;
    }
    Enable();
    SetForegroundWindow(parent_);
    SetFocus(Peer("Other"));
    EXPECT_EQ(Kind("Other"), BS_DEFPUSHBUTTON);
    EXPECT_EQ(Kind("Save"), BS_PUSHBUTTON);
    SetFocus(Peer("Two"));
    EXPECT_EQ(Kind("Other"), BS_PUSHBUTTON);
    EXPECT_EQ(Kind("Save"), BS_DEFPUSHBUTTON);
    SetFocus(Peer("Save"));
    EXPECT_EQ(Kind("Save"), BS_DEFPUSHBUTTON);
    EXPECT_EQ(Kind("Other"), BS_PUSHBUTTON);

    // Taking `.defbutton` away removes the frame from a button without the focus.
    SetFocus(Peer("Two"));
    YValue off = YValueInt(0, DT_boolean);
    EXPECT_EQ(YObjectSetValue(Kid("Save"), YA_defbutton, nullptr, nullptr, &off, 0, 0, 0), 1);
    YWsiFlush();
    EXPECT_EQ(Kind("Save"), BS_PUSHBUTTON);
}

// A longer text asks for a wider control; a check mark beside the text takes room; the
// mnemonic clicks the button as the user would.
TEST_F(ButtonTest, SizesAndTheMnemonic) {
    const auto width = [&](const char* name) {
        return static_cast<uint32_t>(YiInqval(Kid(name), YA_PrefSize, 0)) & 0xFFFF;
    };
    const auto height = [&](const char* name) {
        return static_cast<uint32_t>(YiInqval(Kid(name), YA_PrefSize, 0)) >> 16;
    };
    EXPECT_GT(width("R3"), width("R2"));
    EXPECT_GT(width("Two"), 13u) << "the mark and the text";
    EXPECT_GT(height("Save"), height("R2")) << "a push button adds the font's border";
    EXPECT_GT(width("Three"), 0u);

    buttonEvents();
    YiMsg msg{};
    {
        YObjectLockGuard lock(Kid("Save"));
        EXPECT_EQ(YiAccelHit(lock.object(), &msg, 'S'), 1) << Log();
    }
    EXPECT_EQ(msg.window, reinterpret_cast<uintptr_t>(Peer("Save")));
    EXPECT_EQ(msg.message, static_cast<uint32_t>(BM_CLICK));
    SendMessageA(reinterpret_cast<HWND>(msg.window), msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(buttonEvents(), (std::vector<ButtonEvent>{{Kid("Save"), 0x400}}));
}

// A click that arrives after its object is gone changes nothing.
// The font messages the peers get while they are made, by their redraw flag.
std::vector<LPARAM> buttonFontRedraws;
LRESULT CALLBACK buttonFontHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && m->message == WM_SETFONT) buttonFontRedraws.push_back(m->lParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ButtonFontTest : public ButtonOpenedTest {};

// A control made gets its font without a redraw of its own: it is drawn whole when it shows.
TEST_F(ButtonFontTest, PeersAreGivenTheirFontWithoutARedraw) {
    buttonFontRedraws.clear();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, buttonFontHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    const int made = Create();
    UnhookWindowsHookEx(hook);
    ASSERT_EQ(made, 1) << Log();
    EXPECT_GE(buttonFontRedraws.size(), 7u) << "each button is given its font";
    for (LPARAM redraw : buttonFontRedraws) EXPECT_EQ(redraw, FALSE);
}

TEST_F(ButtonTest, AClickForADestroyedObjectChangesNothing) {
    HWND client = GetParent(Peer("Two"));
    const WORD id = static_cast<WORD>(GetDlgCtrlID(Peer("Two")));
    const HWND old = Peer("Two");
    YiDestroyById(Kid("Two"));
    buttonEvents();
    SendMessageA(client, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(old));
    EXPECT_TRUE(buttonEvents().empty());
    EXPECT_EQ(Check("R1"), 1);
}
} // namespace
