// Input gating against a fake window tree: the hooks' decision for each message kind (what is
// swallowed, with which answer, cursor and beep, and how the inhibit bits move), the turn
// handed over both ways with the focus taken and given back, the engine window found above a
// window, the focused object found in a dialog read from text, and the attached windows.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "map/m_util.h"
#include "map/map_fixture.h"
#include "pk.h"
#include "server/driver/callbacks.h"
#include "server/driver/gatemsg.h"
#include "server/driver/gatewin_fake.h"
#include "server/driver/gating.h"

namespace gating_test {

constexpr PK_Attribute kWinHandle = 546;

// The fake screen: an engine window with a button, an attached engine window with a button,
// another program's window, and the server's status dialog (of an engine class, so only its
// own rule lets its messages through).
enum : uintptr_t {
    kEngine = 0x100,
    kEngineButton = 0x101,
    kAttached = 0x200,
    kAttachedButton = 0x201,
    kOther = 0x300,
    kOtherButton = 0x301,
    kStatus = 0x400,
    kStatusButton = 0x401,
};

enum class Cursor { none, arrow, wait };

int g_defaultCalls = 0;
intptr_t DefaultHook(PK_ID, YiMsg*) {
    ++g_defaultCalls;
    return 77;
}

class GatingTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        gate_reset();
        fake_ = gatewin_fake{};
        fake_.add(kEngine, 0, "TPK_FrameWindow");
        fake_.add(kEngineButton, kEngine, "Button");
        fake_.add(kAttached, 0, "TPK_Window");
        fake_.add(kAttachedButton, kAttached, "Button");
        fake_.add(kOther, 0, "Notepad");
        fake_.add(kOtherButton, kOther, "Button");
        fake_.add(kStatus, 0, "TPK_FrameWindow");
        fake_.add(kStatusButton, kStatus, "Button");
        popup_ = Id("QvPopup");
        ASSERT_NE(popup_, 0u);
        ASSERT_TRUE(PK_SetToolkitData(popup_, kWinHandle, kAttached, 0)) << Log();
    }
    void TearDown() override {
        gate_reset();
        fake_ = gatewin_fake{};
        MapTest::TearDown();
    }
    // Clears what the fake recorded and the log.
    void Forget() {
        fake_.set_focus.clear();
        fake_.cursors.clear();
        fake_.cursor_moves = 0;
        fake_.beeps = 0;
        TakeLog();
    }
    gatewin_fake& fake_ = gw_fake();
    PK_ID popup_ = 0;
};

// One row per case: the message, the window it goes to and the state before; what the hook
// answers, which cursor it set, whether it beeped, the inhibit bits after and the log line.
TEST_F(GatingTest, TheHooksDecideByMessageWindowAndTurn) {
    constexpr unsigned F = kInhibitFocus, D = kInhibitDeactivated, M = kInhibitMinimized;
    struct Case {
        const char* what;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        uintptr_t window;
        bool user; // the user holds the turn
        unsigned inhibit;
        bool swallowed; // else passed to the default hook
        intptr_t result;
        Cursor cursor;
        bool beep;
        unsigned inhibit_after;
        const char* log;
    } const cases[] = {
        // The status dialog is never gated, though its class is an engine one.
        {"status click", kWmLButtonDown, 1, 0, kStatusButton, false, F, false, 0, Cursor::none,
         false, F, ""},
        {"status cursor", kWmSetCursor, 0, 1, kStatusButton, false, F, false, 0, Cursor::none,
         false, F, ""},
        {"status command", kWmCommand, 5, 0, kStatus, false, F, false, 0, Cursor::none, false, F,
         ""},

        // The cursor by hit-test code while the host holds the turn (focus taken or not).
        {"caption", kWmSetCursor, 0, 2, kEngine, false, 0, true, 1, Cursor::arrow, false, 0, ""},
        {"minimize box", kWmSetCursor, 0, 8, kEngine, false, F, true, 1, Cursor::arrow, false, F,
         ""},
        {"maximize box", kWmSetCursor, 0, 9, kEngine, false, F, true, 1, Cursor::arrow, false, F,
         ""},
        {"left border", kWmSetCursor, 0, 10, kEngine, false, F, false, 0, Cursor::none, false, F,
         ""},
        {"bottom right", kWmSetCursor, 0, 17, kEngine, false, F, false, 0, Cursor::none, false, F,
         ""},
        {"border", kWmSetCursor, 0, 18, kEngine, false, F, false, 0, Cursor::none, false, F, ""},
        {"client", kWmSetCursor, 0, 0x2000001, kEngineButton, false, F, true, 1, Cursor::wait,
         false, F, ""},
        {"nowhere", kWmSetCursor, 0, 0, kEngine, false, 0, true, 1, Cursor::wait, false, 0, ""},
        {"close box", kWmSetCursor, 0, 20, kEngine, false, F, true, 1, Cursor::wait, false, F, ""},
        {"cursor attached", kWmSetCursor, 0, 1, kAttachedButton, false, F, false, 0, Cursor::none,
         false, F, ""},
        {"cursor other", kWmSetCursor, 0, 1, kOtherButton, false, F, false, 0, Cursor::none, false,
         F, ""},
        {"cursor user", kWmSetCursor, 0, 1, kEngineButton, true, 0, false, 0, Cursor::none, false,
         0, ""},

        // Clicks: swallowed with a beep only for a gated engine window with the focus taken.
        {"left down", kWmLButtonDown, 1, 0, kEngineButton, false, F, true, 0, Cursor::none, true, F,
         ""},
        {"left double", kWmLButtonDblClk, 1, 0, kEngineButton, false, F, true, 0, Cursor::none,
         true, F, ""},
        {"right down", kWmRButtonDown, 2, 0, kEngineButton, false, F, true, 0, Cursor::none, true,
         F, ""},
        {"right double", kWmRButtonDblClk, 2, 0, kEngine, false, F, true, 0, Cursor::none, true, F,
         ""},
        {"middle down", kWmMButtonDown, 16, 0, kEngineButton, false, F, true, 0, Cursor::none, true,
         F, ""},
        {"middle double", kWmMButtonDblClk, 16, 0, kEngineButton, false, F, true, 0, Cursor::none,
         true, F, ""},
        {"left up", 0x0202, 0, 0, kEngineButton, false, F, false, 0, Cursor::none, false, F, ""},
        {"click attached", kWmLButtonDown, 1, 0, kAttachedButton, false, F, false, 0, Cursor::none,
         false, F, ""},
        {"click other", kWmLButtonDown, 1, 0, kOtherButton, false, F, false, 0, Cursor::none, false,
         F, ""},
        {"click, focus not taken", kWmLButtonDown, 1, 0, kEngineButton, false, 0, false, 0,
         Cursor::none, false, 0, ""},
        {"click in the user's turn", kWmLButtonDown, 1, 0, kEngineButton, true, 0, false, 0,
         Cursor::none, false, 0, ""},

        // Commands: menu items and clicked controls (notification 0), and system commands.
        {"menu command", kWmCommand, 5, 0, kEngine, false, F, true, 0, Cursor::none, true, F, ""},
        {"accelerator", kWmCommand, 0x10005, 0, kEngine, false, F, false, 0, Cursor::none, false, F,
         ""},
        {"command attached", kWmCommand, 5, 0, kAttached, false, F, false, 0, Cursor::none, false,
         F, ""},
        {"command user", kWmCommand, 5, 0, kEngine, true, 0, false, 0, Cursor::none, false, 0, ""},
        {"close", kWmSysCommand, kScClose, 0, kEngine, false, F, true, 0, Cursor::none, true, F,
         ""},
        {"key menu, low bits", kWmSysCommand, kScKeyMenu | 3, 0, kEngine, false, F, true, 0,
         Cursor::none, true, F, ""},
        {"mouse menu", kWmSysCommand, kScMouseMenu, 0, kEngine, false, F, true, 0, Cursor::none,
         true, F, ""},
        {"scroll", kWmSysCommand, kScVScroll, 0, kEngine, false, F, true, 0, Cursor::none, true, F,
         ""},
        {"move", kWmSysCommand, 0xF010, 0, kEngine, false, F, false, 0, Cursor::none, false, F, ""},
        {"minimize, host", kWmSysCommand, kScMinimize, 0, kEngine, false, F, false, 0, Cursor::none,
         false, F, ""},
        {"close attached", kWmSysCommand, kScClose, 0, kAttached, false, F, false, 0, Cursor::none,
         false, F, ""},

        // The focus, while the host holds it, stays away from the engine window.
        {"focus engine", kWmSetFocus, 0, 0, kEngineButton, false, F, true, 0, Cursor::none, false,
         F, ""},
        {"focus other", kWmSetFocus, 0, 0, kOtherButton, false, F, false, 0, Cursor::none, false, F,
         ""},
        {"focus user", kWmSetFocus, 0, 0, kEngineButton, true, 0, false, 0, Cursor::none, false, 0,
         ""},

        // The user's turn: deactivate, minimize, restore, activate, destroy.
        {"deactivate", kWmActivate, 0, 0, kEngine, true, 0, false, 0, Cursor::none, false, D,
         "TPK window deactivated (inhibit transactions)\n"},
        {"deactivate other", kWmActivate, 0, 0, kOther, true, 0, false, 0, Cursor::none, false, 0,
         ""},
        {"deactivate, inhibited", kWmActivate, 0, 0, kEngine, true, M, false, 0, Cursor::none,
         false, M, ""},
        {"deactivate, host", kWmActivate, 0, 0, kEngine, false, F, false, 0, Cursor::none, false, F,
         ""},
        {"activate", kWmActivate, 1, 0, kEngine, true, D, false, 0, Cursor::none, false, 0,
         "TPK window activated (allow transactions)\n"},
        {"activate other", kWmActivate, 1, 0, kAttached, true, D, false, 0, Cursor::none, false, D,
         ""},
        {"activate new", kWmActivate, 2, 0, kAttached, true, M, false, 0, Cursor::none, false, 0,
         "new TPK window activated (allow transactions)\n"},
        {"activate non-engine", kWmActivate, 1, 0, kOther, true, M, false, 0, Cursor::none, false,
         M, ""},
        {"minimize", kWmSysCommand, kScMinimize, 0, kEngine, true, 0, false, 0, Cursor::none, false,
         M, "TPK window minimized (inhibit transactions)\n"},
        {"minimize, inhibited", kWmSysCommand, kScMinimize, 0, kEngine, true, D, false, 0,
         Cursor::none, false, D, ""},
        {"minimize other", kWmSysCommand, kScMinimize, 0, kAttached, true, 0, false, 0,
         Cursor::none, false, 0, ""},
        {"restore", kWmSysCommand, kScRestore, 0, kEngine, true, M, false, 0, Cursor::none, false,
         D, "TPK window restored (wait until activated)\n"},
        {"restore other", kWmSysCommand, kScRestore, 0, kAttached, true, M, false, 0, Cursor::none,
         false, M, ""},
        {"destroy, deactivated", kWmDestroy, 0, 0, kEngine, true, D, false, 0, Cursor::none, false,
         0, "TPK window destroyed (allow transactions)\n"},
        {"destroy, minimized", kWmDestroy, 0, 0, kEngine, true, M, false, 0, Cursor::none, false, 0,
         "TPK window destroyed (allow transactions)\n"},
        {"destroy other", kWmDestroy, 0, 0, kOther, true, D, false, 0, Cursor::none, false, D, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(attached_window_set(popup_, 1), 1);
        g_gate.in_dlg_do = c.user;
        g_gate.inhibit = c.inhibit;
        g_gate.engine_window = kEngine;
        g_gate.focus_window = kEngineButton;
        g_gate.status_window = kStatus;
        fake_.focus = kEngineButton;
        Forget();
        g_defaultCalls = 0;

        YiMsg msg{c.window, c.message, c.wParam, c.lParam};
        const intptr_t answer = monitor_filter(7, &msg, DefaultHook);

        EXPECT_EQ(g_defaultCalls, c.swallowed ? 0 : 1);
        EXPECT_EQ(answer, c.swallowed ? c.result : 77);
        const std::vector<gate_cursor> cursor =
            c.cursor == Cursor::none    ? std::vector<gate_cursor>{}
            : c.cursor == Cursor::arrow ? std::vector<gate_cursor>{gate_cursor::arrow}
                                        : std::vector<gate_cursor>{gate_cursor::wait};
        EXPECT_EQ(fake_.cursors, cursor);
        EXPECT_EQ(fake_.beeps, c.beep ? 1 : 0);
        EXPECT_EQ(g_gate.inhibit, c.inhibit_after);
        EXPECT_EQ(TakeLog(), c.log);
    }
}

// While the host holds the turn, focus given to the engine window is taken away again; the
// focus window follows every focus message.
TEST_F(GatingTest, TheFocusFollowsAndIsTakenBackWhileTheHostHoldsTheTurn) {
    g_gate.inhibit = kInhibitFocus;
    g_gate.engine_window = kEngine;
    YiMsg focus{kEngineButton, kWmSetFocus, 0, 0};
    EXPECT_EQ(monitor_filter(0, &focus, DefaultHook), 0);
    EXPECT_EQ(fake_.set_focus, std::vector<uintptr_t>{0});
    EXPECT_EQ(g_gate.focus_window, kEngineButton);
    YiMsg other{kOtherButton, kWmSetFocus, 0, 0};
    EXPECT_EQ(monitor_filter(0, &other, DefaultHook), 77);
    EXPECT_EQ(g_gate.focus_window, kOtherButton);
    EXPECT_EQ(fake_.set_focus.size(), 1u);
}

// A destroyed window leaves the attached windows; the others stay.
TEST_F(GatingTest, AttachedWindowsComeGoAndLeaveWhenDestroyed) {
    const PK_ID other = Id("QvPopup.QvPB1");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(PK_SetToolkitData(other, kWinHandle, kOther, 0));
    EXPECT_FALSE(attached_window_find(kAttached));
    EXPECT_EQ(attached_window_set(popup_, 1), 1);
    EXPECT_EQ(attached_window_set(popup_, 2), 1); // a new value, still one entry
    EXPECT_EQ(attached_window_set(other, 1), 1);
    EXPECT_TRUE(attached_window_find(kAttached));
    EXPECT_TRUE(attached_window_find(kOther));
    EXPECT_FALSE(attached_window_find(0));

    EXPECT_EQ(attached_window_set(popup_, 0), 1);
    EXPECT_FALSE(attached_window_find(kAttached)) << "one entry, removed at once";
    EXPECT_EQ(attached_window_set(popup_, 0), 1) << "removing what is not there";

    ASSERT_EQ(attached_window_set(popup_, 1), 1);
    YiMsg destroy{kAttached, kWmDestroy, 0, 0};
    EXPECT_EQ(monitor_filter(0, &destroy, DefaultHook), 77);
    EXPECT_FALSE(attached_window_find(kAttached));
    EXPECT_TRUE(attached_window_find(kOther));
    attached_window_remove(kOther);
    EXPECT_FALSE(attached_window_find(kOther));

    gate_reset();
    ASSERT_EQ(attached_window_set(popup_, 1), 1);
    gate_reset();
    EXPECT_FALSE(attached_window_find(kAttached));
}

TEST_F(GatingTest, TheEngineWindowIsTheTopLevelWindowOfAnEngineClass) {
    fake_.add(0x500, 0, "TPK_ClientNodebox");
    fake_.add(0x501, 0x500, "TPK_FrameNodebox");
    fake_.add(0x502, 0x501, "Edit");
    fake_.add(0x600, 0, "TPK_WindowX");
    fake_.add(0x700, 0, "tpk_window");
    fake_.add(0x800, kOther, "TPK_FrameWindow"); // an engine class, not at the top
    fake_.add(0x900, 0x999, "Button");           // its parent is gone
    const struct {
        uintptr_t window, top;
    } cases[] = {
        {kEngineButton, kEngine},
        {kEngine, kEngine},
        {kAttachedButton, kAttached},
        {0x502, 0x500},
        {kOtherButton, 0},
        {0x600, 0},
        {0x700, 0},
        {0x800, 0},
        {0x900, 0},
        {0x12345, 0},
        {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(engine_top_window(c.window), c.top) << c.window;
}

constexpr const char* kGatingDialog = R"(dialog G
{
}
window W
{
    groupbox Box { pushbutton Deep { } edittext Field { } }
    pushbutton Next { }
    edittext Name { }
}
window V
{
    pushbutton Elsewhere { }
}
)";

class GatingTurnTest : public GatingTest {
  protected:
    void SetUp() override {
        GatingTest::SetUp();
        ASSERT_NE(LoadText(kGatingDialog), 0u);
        w_ = Id("W");
        ASSERT_NE(w_, 0u);
        // The engine window's handles: W is kEngine, its objects buttons inside it.
        uintptr_t next = kEngine + 0x10;
        for (const char* path : {"W.Box", "W.Box.Deep", "W.Box.Field", "W.Next", "W.Name"}) {
            const uintptr_t handle = next++;
            ASSERT_TRUE(PK_SetToolkitData(Id(path), kWinHandle, handle, 0)) << path;
            fake_.add(handle, kEngine, "Button");
        }
        ASSERT_TRUE(PK_SetToolkitData(w_, kWinHandle, kEngine, 0));
        g_map.do_window = w_;
        TakeLog();
    }
    static uintptr_t Handle(const char* path) { return PK_GetToolkitData(Id(path), kWinHandle); }
    PK_ID w_ = 0;
};

// The host takes the turn with the focus in the DO window: the focus goes, the hourglass
// shows and the focused object is remembered; the user gets it back with the focus where
// it was and the cursor chosen again.
TEST_F(GatingTurnTest, TheHostTakesTheFocusAndTheUserGetsItBack) {
    fake_.focus = Handle("W.Name");
    set_in_dlg_do(false);
    EXPECT_FALSE(g_gate.in_dlg_do);
    EXPECT_EQ(g_gate.inhibit, kInhibitFocus);
    EXPECT_EQ(g_gate.engine_window, kEngine);
    EXPECT_EQ(g_gate.saved_focus, Id("W.Name"));
    EXPECT_EQ(fake_.set_focus, std::vector<uintptr_t>{0});
    EXPECT_EQ(fake_.cursors, std::vector<gate_cursor>{gate_cursor::wait});
    EXPECT_EQ(TakeLog(), "in_dlg_do = FALSE (current input focus disabled)\n");
    EXPECT_EQ(focus_object_check(w_), Id("W.Name"));
    EXPECT_EQ(focus_object_check(Id("W.Name")), Id("W.Name")) << "at or below";
    EXPECT_EQ(focus_object_check(Id("W.Box")), 0u);
    EXPECT_EQ(focus_object_check(Id("V")), 0u);

    Forget();
    fake_.active = kEngine;
    set_in_dlg_do(true);
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_gate.inhibit, 0u);
    EXPECT_EQ(fake_.set_focus, std::vector<uintptr_t>{Handle("W.Name")});
    EXPECT_EQ(fake_.cursor_moves, 1);
    EXPECT_EQ(TakeLog(), "in_dlg_do = TRUE (previous input focus enabled)\n");
}

TEST_F(GatingTurnTest, HandingTheTurnOverWithoutAnEngineFocus) {
    struct Case {
        const char* what;
        uintptr_t focus, active;
        bool user;
        unsigned inhibit;
        std::vector<uintptr_t> set_focus;
        size_t cursors;
        const char* log;
    } const cases[] = {
        {"no focus", 0, 0, false, 0, {}, 0, "in_dlg_do = FALSE (no current input focus)\n"},
        {"other program",
         kOtherButton,
         0,
         false,
         0,
         {},
         0,
         "in_dlg_do = FALSE (no current TPK window)\n"},
        {"engine window inactive",
         kEngineButton,
         kOther,
         true,
         kInhibitFocus,
         {},
         0,
         "in_dlg_do = TRUE (previous TPK window inactive)\n"},
        {"focus never taken",
         kEngineButton,
         kEngine,
         true,
         0,
         {},
         0,
         "in_dlg_do = TRUE (no previous input focus)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_gate.in_dlg_do = !c.user;
        g_gate.inhibit = c.inhibit;
        g_gate.engine_window = kEngine;
        g_gate.saved_focus = Id("W.Next");
        fake_.focus = c.focus;
        fake_.active = c.active;
        Forget();
        set_in_dlg_do(c.user);
        EXPECT_EQ(g_gate.in_dlg_do, c.user);
        EXPECT_EQ(g_gate.inhibit, 0u);
        EXPECT_EQ(fake_.set_focus, c.set_focus);
        EXPECT_EQ(fake_.cursors.size(), c.cursors);
        EXPECT_EQ(fake_.cursor_moves, c.user ? 1 : 0);
        EXPECT_EQ(TakeLog(), c.log);
        if (!c.user) {
            EXPECT_EQ(g_gate.saved_focus, 0u) << "forgotten when the host takes the turn";
            EXPECT_EQ(g_gate.focus_window, c.focus);
        }
    }
}

// Depth first, each child before its own children and those before the next child.
TEST_F(GatingTurnTest, TheFocusedObjectIsFoundDepthFirst) {
    g_gate.focus_window = Handle("W.Box.Field");
    EXPECT_EQ(find_object_by_window(w_), Id("W.Box.Field"));
    ASSERT_TRUE(PK_SetToolkitData(Id("W.Next"), kWinHandle, Handle("W.Box.Deep"), 0));
    g_gate.focus_window = Handle("W.Box.Deep");
    EXPECT_EQ(find_object_by_window(w_), Id("W.Box.Deep")) << "the group's child comes first";
    g_gate.focus_window = Handle("W.Box");
    EXPECT_EQ(find_object_by_window(w_), Id("W.Box"));
    EXPECT_EQ(find_object_by_window(Id("W.Box")), 0u) << "the object itself is not searched";
    EXPECT_EQ(find_object_by_window(Id("V")), 0u);
    EXPECT_EQ(find_object_by_window(0), 0u);
    g_gate.focus_window = 0;
    EXPECT_EQ(find_object_by_window(w_), 0u);
    EXPECT_EQ(TakeLog(), "") << "objects without children are no failure";
}

// The turn through a deactivation during the user's turn: the end of the turn stays refused
// until the engine window is active again.
TEST_F(GatingTurnTest, ADeactivatedEngineWindowInhibitsUntilActivatedAgain) {
    fake_.focus = Handle("W.Next");
    set_in_dlg_do(false);
    fake_.active = kEngine;
    set_in_dlg_do(true);
    EXPECT_FALSE(gate_inhibited());

    YiMsg minimize{kEngine, kWmSysCommand, kScMinimize, 0};
    monitor_filter(0, &minimize, DefaultHook);
    EXPECT_TRUE(gate_inhibited());
    YiMsg restore{kEngine, kWmSysCommand, kScRestore, 0};
    monitor_filter(0, &restore, DefaultHook);
    EXPECT_TRUE(gate_inhibited()) << "restored, not yet active";
    YiMsg activate{kEngine, kWmActivate, 1, 0};
    monitor_filter(0, &activate, DefaultHook);
    EXPECT_FALSE(gate_inhibited());
}

} // namespace gating_test
