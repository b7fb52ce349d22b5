// The user's turn through the whole server: a DO or an interactive POPUP served by the
// scheduler, a button's select event run through the engine's event loop, the bound filter
// and QvExitEventLoop, the window hooks' inhibit bits and the help viewer, down to the
// replies on the fake link and the focus the gating takes and gives back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drvlink_fake.h"
#include "map/m_attrid.h"
#include "map/m_util.h"
#include "map/requests.h"
#include "rule/event/evqueue.h"
#include "server/driver/drvconf.h"
#include "server/driver/gatemsg.h"
#include "server/driver/gatewin_fake.h"
#include "server/driver/helpdde_fake.h"

namespace turn_test {

using namespace drv_fake;
using namespace map_requests;
using lines = std::vector<std::string>;

// A window whose button ends the turn with rule 7 through the push-button filter, a button
// that asks for help (rule -1), a button without a filter, and a rule that ends the turn
// when the host calls it.
constexpr const char* kTurnDialog = R"(dialog Turn
{
}
variable string QvHelpPath := "hp/";
function callback QvPushButtonCB() for select;
function integer QvExitEventLoop(object Obj input, integer Rule input);
rule integer Settle()
{
    return QvExitEventLoop(Desk.Ok, 3) + 10;
}
window Desk
{
    .visible false;
    pushbutton Ok { .function QvPushButtonCB; on select { QvExitEventLoop(this, 7); } }
    pushbutton Help
    {
        .function QvPushButtonCB; .help "desk-help";
        on select { QvExitEventLoop(this, -1); }
    }
    pushbutton Loose { on select { QvExitEventLoop(this, 8); } }
}
)";

// The fake screen: Desk is a top-level engine window, Ok a button inside it.
enum : uintptr_t { kDeskWindow = 0x100, kOkWindow = 0x101 };

int g_defaultCalls = 0;
intptr_t DefaultHook(PK_ID, YiMsg*) {
    ++g_defaultCalls;
    return 0;
}

class TurnTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        saved_ = drv_configuration();
        drv_configuration().help_base_url = "http://h/";
        drv_configuration().help_dde_module = "Browser";
        helpdde_fake_state() = helpdde_fake{};
        fake_ = gatewin_fake{};
        ASSERT_NE(LoadText(kTurnDialog, "turn.dlg"), 0u);
        desk_ = Id("Desk");
        ok_ = Id("Desk.Ok");
        help_ = Id("Desk.Help");
        loose_ = Id("Desk.Loose");
        ASSERT_TRUE(desk_ && ok_ && help_ && loose_);
        fake_.add(kDeskWindow, 0, "TPK_FrameWindow");
        fake_.add(kOkWindow, kDeskWindow, "Button");
        ASSERT_TRUE(PK_SetToolkitData(desk_, kAttrWinHandle, kDeskWindow, 0));
        ASSERT_TRUE(PK_SetToolkitData(ok_, kAttrWinHandle, kOkWindow, 0));
        // The main loop starts with the host's turn; the focus was on Ok.
        fake_.focus = kOkWindow;
        fake_.active = kDeskWindow;
        set_in_dlg_do(false);
        fake_.set_focus.clear();
        TakeLog();
    }
    void TearDown() override {
        fake_ = gatewin_fake{};
        helpdde_fake_state() = helpdde_fake{};
        drv_configuration() = saved_;
        DriverTest::TearDown();
    }

    // Schedules the request: the replies sent, "waits" first when it is left for later.
    static lines Schedule(const drv_request& r) {
        lines out;
        if (pkdrv_schedule(r)) out.push_back("waits");
        for (const std::string& s : take_sent()) out.push_back(s);
        return out;
    }
    // A click on button: its select event queued as the window system queues it and run
    // through the engine's event loop. The server's log of it.
    std::string Press(PK_ID button) {
        YEventRecord click = YEventTemplate();
        click.id = button;
        click.bits = YEB_SELECT;
        EXPECT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &click, 0, nullptr), 1);
        for (int pass = 0; pass < 5 && YEvQueuePeek(YQUEUE_DIALOG); ++pass) PK_EventLoop(1);
        EXPECT_EQ(YEvQueuePeek(YQUEUE_DIALOG), nullptr) << "the event was not taken";
        return TakeLog();
    }
    // A window message through the hooks' decision.
    static void Message(uint32_t message, uintptr_t wParam) {
        YiMsg msg{kDeskWindow, message, wParam, 0};
        monitor_filter(0, &msg, DefaultHook);
    }
    // An integer attribute (taken out of the packed value before it is compared).
    static int32_t Int(PK_ID object, PK_Attribute attr) { return EngineGet(object, attr).v.i; }
    static std::string Ended(PK_ID object, int rule) {
        return "ExitEventLoop(obj=" + std::to_string(object) + ", rule=" + std::to_string(rule) +
               ")\n";
    }
    static bool Has(const std::string& log, const std::string& part) {
        return log.find(part) != std::string::npos;
    }

    gatewin_fake& fake_ = gw_fake();
    drv_config saved_;
    PK_ID desk_ = 0, ok_ = 0, help_ = 0, loose_ = 0;
};

// The DO hands the turn and the focus to the user; the button's rule sends the DO reply,
// the host takes the turn and the focus back, and the DO window is cleared. Afterwards the
// button's events are dropped by its filter, a rule that ends the turn without one is
// ignored, and the next DO goes round again.
TEST_F(TurnTest, AButtonsRuleEndsTheDoAndTheTurnGoesRound) {
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Desk")), lines{"waits"});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, desk_);
    EXPECT_EQ(fake_.set_focus, std::vector<uintptr_t>{kOkWindow}) << "the host's hold ends";
    TakeLog();

    std::string log = Press(ok_);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 7 'Desk.Ok'"});
    EXPECT_TRUE(Has(log, Ended(ok_, 7))) << log;
    EXPECT_TRUE(Has(log, "pkdrv_main_loop() -- terminated\n")) << log;
    EXPECT_FALSE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, 0u);
    // The host's turn is enforced again, and the focus object is found in the window the
    // DO ran (before the DO window was cleared).
    EXPECT_EQ(g_gate.inhibit, kInhibitFocus);
    EXPECT_EQ(fake_.set_focus, (std::vector<uintptr_t>{kOkWindow, 0}));
    EXPECT_EQ(g_gate.saved_focus, ok_);

    log = Press(ok_);
    EXPECT_EQ(take_sent(), lines{});
    EXPECT_FALSE(Has(log, "ExitEventLoop(")) << "the filter drops it: " << log;
    EXPECT_TRUE(
        Has(log, "CB_PushButton(): (windowID=" + std::to_string(desk_) + ") != (CB_windowID=0)\n"))
        << log;

    log = Press(loose_);
    EXPECT_EQ(take_sent(), lines{});
    EXPECT_TRUE(Has(log, Ended(loose_, 8) + "pkdrv_main_loop() -- file server/drvsched, line "))
        << log;
    EXPECT_TRUE(Has(log, " no DLG DO -- ignored\n rule = 8, path = Desk.Loose\n---\n")) << log;

    fake_.set_focus.clear();
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Desk.Ok")), lines{"waits"});
    EXPECT_EQ(fake_.set_focus, std::vector<uintptr_t>{kOkWindow});
    Press(ok_);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 7 'Desk.Ok'"});
}

// Minimized during the DO, the engine window keeps the turn with the user: the button's rule
// runs and sends nothing, also once restored; activated again, the next press sends the
// DO reply.
TEST_F(TurnTest, AMinimizedWindowKeepsTheTurnUntilActivatedAgain) {
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Desk")), lines{"waits"});
    TakeLog();
    struct Step {
        uint32_t message;
        uintptr_t wParam;
        const char* log;
        bool sends;
    } const steps[] = {
        {kWmSysCommand, kScMinimize, "TPK window minimized (inhibit transactions)\n", false},
        {kWmSysCommand, kScRestore, "TPK window restored (wait until activated)\n", false},
        {kWmActivate, 1, "TPK window activated (allow transactions)\n", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.log);
        g_defaultCalls = 0;
        Message(s.message, s.wParam);
        EXPECT_EQ(g_defaultCalls, 1) << "passed on";
        EXPECT_EQ(TakeLog(), s.log);
        const std::string log = Press(ok_);
        EXPECT_TRUE(Has(log, Ended(ok_, 7))) << "the rule runs: " << log;
        if (s.sends) {
            EXPECT_EQ(take_sent(), lines{"DO 0 rule 7 'Desk.Ok'"});
            EXPECT_FALSE(g_gate.in_dlg_do);
            EXPECT_EQ(g_map.do_window, 0u);
        } else {
            EXPECT_EQ(take_sent(), lines{});
            EXPECT_TRUE(Has(log, " TPK window inactive -- ignored\n rule = 7, path = Desk.Ok\n"))
                << log;
            EXPECT_TRUE(g_gate.in_dlg_do);
            EXPECT_EQ(g_map.do_window, desk_);
        }
    }
}

// Rule -1 asks the browser for the button's help; the DO keeps running, and the next press
// of Ok still ends it.
TEST_F(TurnTest, HelpFromTheRuleKeepsTheDoRunning) {
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Desk")), lines{"waits"});
    const std::string log = Press(help_);
    EXPECT_TRUE(Has(log, Ended(help_, -1) + "HelpOnObject(obj=" + std::to_string(help_) + ")\n"))
        << log;
    const std::vector<helpdde_call>& calls = helpdde_fake_state().calls;
    ASSERT_EQ(calls.size(), 2u) << log;
    EXPECT_EQ(calls[0].module, "Browser");
    EXPECT_EQ(calls[0].topic, "WWW_OpenURL");
    EXPECT_EQ(calls[0].argument, "\"http://h/hp/desk-help\",,0xFFFFFFFF,0x0");
    EXPECT_EQ(calls[1].topic, "WWW_Activate");
    EXPECT_EQ(take_sent(), lines{});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, desk_);

    Press(ok_);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 7 'Desk.Ok'"});
}

// An interactive POPUP holds the turn like a DO: another window's buttons are dropped, a
// popup button's rule hides the popup, puts it back where it was and sends DO {0, button,
// path}; then the host may ask for the next popup.
TEST_F(TurnTest, APopupButtonEndsTheTurnWithItsNumber) {
    const PK_ID popup = Id("QvPopup");
    const int32_t x0 = Int(popup, kAttrXleft);
    drv_request r = request(PKDRV_POPUP);
    r.popup = {-1, 0, "", x0 + 20, -1, "", "Save?", 3, {"Yes", "No", "Cancel", "", ""}, 1};
    ASSERT_EQ(Schedule(r), lines{"waits"});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, popup);
    EXPECT_EQ(Int(popup, kAttrXleft), x0 + 20);
    g_map.focus_edittext = Id("QvPopup.QvMsg");
    TakeLog();

    std::string log = Press(ok_);
    EXPECT_EQ(take_sent(), lines{});
    EXPECT_FALSE(Has(log, "ExitEventLoop(")) << log;

    const PK_ID no = Id("QvPopup.QvPB2");
    log = Press(no);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 2 'QvPopup.QvPB2'"});
    EXPECT_TRUE(Has(log, Ended(no, 2))) << log;
    EXPECT_EQ(Int(popup, kAttrVisible), 0);
    EXPECT_EQ(Int(popup, kAttrXleft), x0);
    EXPECT_FALSE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, 0u);
    EXPECT_EQ(g_map.focus_edittext, 0u);

    r.popup.x = -1;
    ASSERT_EQ(Schedule(r), lines{"waits"}) << "no longer refused";
    Press(Id("QvPopup.QvPB3"));
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 3 'QvPopup.QvPB3'"});
}

// A RULE request served during the DO whose rule ends the turn through QvExitEventLoop: the
// DO reply (with the path of the object the rule named) goes out first, then the RULE
// reply; the DO window is cleared.
TEST_F(TurnTest, ARuleTheHostCallsEndsTheDoBeforeItsOwnReply) {
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Desk")), lines{"waits"});
    EXPECT_EQ(Schedule(ruleRequest("Settle", "", {})),
              (lines{"DO 0 rule 3 'Desk.Ok'", "RULE 0 int 11"}));
    EXPECT_FALSE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, 0u);
    EXPECT_EQ(Schedule(ruleRequest("Settle", "", {})), lines{"RULE 0 int 10"})
        << "without a DO the rule's call answers 0";
}

} // namespace turn_test
