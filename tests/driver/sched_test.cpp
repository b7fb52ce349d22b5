// The scheduler: which replies go out in each mode, the requests the driver serves itself,
// refused requests, the turn a DO or a popup hands to the user and its end, and the reply
// buffer kept apart from the request that is being served.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drvlink_fake.h"
#include "map/m_util.h"
#include "map/requests.h"
#include "server/driver/drvlog.h"
#include "server/wire/convrt.h"

namespace sched_test {

using namespace drv_fake;
using namespace map_requests;
using lines = std::vector<std::string>;

class SchedTest : public DriverTest {
  protected:
    // Schedules the request: the replies sent, "waits" first when it is left for later.
    lines Schedule(const drv_request& r) {
        lines out;
        if (pkdrv_schedule(r)) out.push_back("waits");
        for (const std::string& s : take_sent()) out.push_back(s);
        return out;
    }
    static drv_request Async(int32_t mode) {
        drv_request r = request(PKDRV_ASYNC);
        r.async.mode = mode;
        return r;
    }
    static drv_request Popup(int32_t style) {
        drv_request r = request(PKDRV_POPUP);
        r.popup = {style, 0, "", -1, -1, "", "Save?", 2, {"Yes", "No", "", "", ""}, 1};
        return r;
    }
};

// Each kind of reply in both modes: asynchronous mode skips exactly the STATUS replies that
// report success; every other reply still goes out, and a skipped one also ends the turn of
// the link (the state becomes idle).
TEST_F(SchedTest, AsynchronousModeSkipsOnlySuccessfulStatus) {
    const drv_request setOk = setRequest("Main.Ok!visible", wireInt(1));
    const drv_request setBad = setRequest("Main.Gone!visible", wireInt(1));
    drv_request load = request(PKDRV_LOAD);
    load.load.fname = "missing.dlg";
    struct Case {
        const char* what;
        drv_request request;
        lines sync, async; // replies sent in each mode
    } cases[] = {
        {"SET ok", setOk, {"STATUS 0"}, {}},
        {"SET failing", setBad, {"STATUS 7"}, {"STATUS 7"}},
        {"GET", objRequest(PKDRV_GET, "Main.Ok!visible"), {"GET 0 int 1"}, {"GET 0 int 1"}},
        {"LOAD", load, {"LOAD 2"}, {"LOAD 2"}},
        {"RULE",
         ruleRequest("Add", "", {wireInt(2), wireInt(3)}),
         {"RULE 0 int 5"},
         {"RULE 0 int 5"}},
        {"FUNC", funcRequest("Thrice", {}), {"FUNC 7 void"}, {"FUNC 7 void"}},
        {"POPUP", Popup(2), {"POPUP 1 btn 0"}, {"POPUP 1 btn 0"}},
        {"DRAW", objRequest(PKDRV_DRAW, "Main.Ok"), {"STATUS 0"}, {}},
        {"STOP", request(PKDRV_STOP), {"STATUS 0"}, {}},
    };
    for (int mode : {0, 1}) {
        EXPECT_EQ(Schedule(Async(mode)), lines{"ASYNC " + std::to_string(mode)});
        EXPECT_EQ(pkdrv_async_mode(), mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (mode ? " async" : " sync"));
            clnt_state = 0;
            EXPECT_EQ(Schedule(c.request), mode ? c.async : c.sync);
            EXPECT_EQ(clnt_state, 1);
            pkdrv_stop_clear();
        }
    }
}

// STOP answers STATUS 0 (synchronous mode) and then stops the loop; its trace lines go to
// the engine's trace like every request's.
TEST_F(SchedTest, StopAnswersThenStopsTheLoop) {
    EXPECT_EQ(Schedule(request(PKDRV_STOP)), lines{"STATUS 0"});
    EXPECT_TRUE(pkdrv_stopping());
    const std::string log = TakeLog();
    EXPECT_NE(log.find("pkdrv_schedule() -- file server/drvsched, line "), std::string::npos);
    EXPECT_NE(log.find("Driver STOP notification encountered\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n---\n"), std::string::npos) << log;
    EXPECT_NE(Trace().find("[QV] DrvStop()\n"), std::string::npos) << Trace();
    EXPECT_NE(Trace().find("[ER] DrvStop() = 0\n"), std::string::npos) << Trace();
}

// DEBUG sets the server's trace level and answers 0; its argument is traced.
TEST_F(SchedTest, DebugSetsTheTraceLevel) {
    drv_request r = request(PKDRV_DEBUG);
    r.debug.level = 1;
    EXPECT_EQ(Schedule(r), lines{"STATUS 0"});
    EXPECT_EQ(drv_trace_level(), 1);
    EXPECT_NE(Trace().find("[QV] DrvDebug()\n     [IA] debug.level = 1\n"), std::string::npos)
        << Trace();
    EXPECT_NE(Trace().find("[ER] DrvDebug() = 0\n"), std::string::npos) << Trace();
}

// A request that is not served gets STATUS -1 and nothing else: an unknown code, a client
// error, a bad packet, and STOP, DEBUG and ASYNC that did not decode are not acted upon.
TEST_F(SchedTest, RequestsNotDecodedAnswerMinusOneAndDoNothing) {
    drv_request code11 = request(11);
    code11.status = drv_decoded::unknown_code;
    drv_request clientError = objRequest(PKDRV_GET, "Main.Ok!visible");
    clientError.status = drv_decoded::client_error;
    std::strcpy(clientError.error, "client error 5");
    drv_request badPacket = objRequest(PKDRV_DO, "Main");
    badPacket.status = drv_decoded::bad_packet;
    drv_request stop = request(PKDRV_STOP), debug = request(PKDRV_DEBUG), async = Async(1);
    debug.debug.level = 0;
    for (drv_request* r : {&stop, &debug, &async}) r->status = drv_decoded::bad_packet;

    for (const drv_request& r : {code11, clientError, badPacket, stop, debug, async}) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(Schedule(r), lines{"STATUS -1"});
        EXPECT_NE(TakeLog().find("req = *ERROR*\n"), std::string::npos);
    }
    EXPECT_FALSE(pkdrv_stopping());
    EXPECT_EQ(drv_trace_level(), 3);
    EXPECT_EQ(pkdrv_async_mode(), 0);
    EXPECT_FALSE(g_gate.in_dlg_do);
}

// A DO that fails is answered at once and the host keeps the turn. One that succeeds sends
// nothing and hands the turn to the user; a second DO or a POPUP is refused meanwhile,
// other requests are served; the rule that ends the turn sends DO {0, rule, path}.
TEST_F(SchedTest, DoHandsTheTurnToTheUserUntilItsReplyGoesOut) {
    EXPECT_EQ(Schedule(objRequest(PKDRV_DO, "Main.Gone")), lines{"STATUS 1"});
    EXPECT_FALSE(g_gate.in_dlg_do);

    EXPECT_EQ(Schedule(objRequest(PKDRV_DO, "Main.Ok")), lines{"waits"});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, Id("Main"));
    TakeLog();
    EXPECT_EQ(Schedule(objRequest(PKDRV_DO, "Main")), lines{"STATUS -1"});
    EXPECT_EQ(Schedule(Popup(-1)), lines{"POPUP -1 btn 0"});
    EXPECT_NE(TakeLog().find("PKDRV_POPUP refused -- the user holds the turn\n"),
              std::string::npos);
    EXPECT_EQ(g_map.do_window, Id("Main")) << "the refused popup was not built";
    EXPECT_EQ(Schedule(ruleRequest("Add", "", {wireInt(1), wireInt(1)})), lines{"RULE 0 int 2"});
    EXPECT_TRUE(g_gate.in_dlg_do);

    EXPECT_EQ(pkdrv_main_loop(3, "Main.Ok"), 1);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 3 'Main.Ok'"});
    EXPECT_FALSE(g_gate.in_dlg_do);
    EXPECT_NE(TakeLog().find("---\npkdrv_main_loop() -- terminated\n"), std::string::npos);
}

uintptr_t endTurnEntry(uintptr_t rule) {
    return static_cast<uintptr_t>(pkdrv_main_loop(static_cast<int32_t>(rule), "Main.Ok"));
}

// A request served during the user's turn whose rule ends the turn: the DO reply goes out
// first, then the request's own.
TEST_F(SchedTest, DoReplyGoesOutBeforeTheReplyOfTheRequestThatEndedTheTurn) {
    PK_FuncMap functions[] = {{"EndTurn", reinterpret_cast<PK_EntryFunc>(&endTurnEntry)}};
    ASSERT_EQ(PK_BindFunctions(functions, 1, app_, 0, 0), 1) << Log();
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Main")), lines{"waits"});
    EXPECT_EQ(Schedule(ruleRequest("Finish", "", {})),
              (lines{"DO 0 rule 5 'Main.Ok'", "RULE 0 int 11"}));
    EXPECT_FALSE(g_gate.in_dlg_do);
}

// An interactive popup is built, run (its default button focused, the popup the DO window)
// and waits for a button's rule, which ends the user's turn.
TEST_F(SchedTest, InteractivePopupRunsAndWaits) {
    EXPECT_EQ(Schedule(Popup(-1)), lines{"waits"});
    EXPECT_TRUE(g_gate.in_dlg_do);
    EXPECT_EQ(g_map.do_window, Id("QvPopup"));
    EXPECT_EQ(pkdrv_main_loop(2, "QvPopup.QvPB2"), 1);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 2 'QvPopup.QvPB2'"});
}

// The end of a turn that is not the user's, or while the engine window is inhibited, sends
// nothing; an inhibited window keeps the turn with the user.
TEST_F(SchedTest, EndOfTurnIgnoredWithoutDoOrWhileInhibited) {
    EXPECT_EQ(pkdrv_main_loop(7, "Main.Ok"), 0);
    EXPECT_NE(TakeLog().find(" no DLG DO -- ignored\n rule = 7, path = Main.Ok\n---\n"),
              std::string::npos);

    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Main")), lines{"waits"});
    g_gate.inhibit = kInhibitMinimized;
    TakeLog();
    EXPECT_EQ(pkdrv_main_loop(1, "Main.Ok"), 0);
    EXPECT_NE(TakeLog().find(" TPK window inactive -- ignored\n rule = 1, path = Main.Ok\n---\n"),
              std::string::npos);
    EXPECT_TRUE(g_gate.in_dlg_do);
    g_gate.inhibit = 0;
    EXPECT_EQ(pkdrv_main_loop(1, "Main.Ok"), 1);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 1 'Main.Ok'"});
}

// The DO reply can go out while a request that arrived during the user's turn is served
// (its rule ends the turn): it is built apart from the packet buffer, whose strings that
// request still uses.
TEST_F(SchedTest, DoReplyLeavesTheReceivedRequestIntact) {
    ASSERT_EQ(Schedule(objRequest(PKDRV_DO, "Main")), lines{"waits"});
    drv_packet& received = drv_packet_memory().packet;
    const bytes payload = packet(PKDRV_SET)
                              .str(3, "Main.Ok!text")
                              .word(4, WIRE_STRING)
                              .str(5, "a value the rule reads")
                              .build();
    std::memcpy(received.payload, payload.data(), payload.size());
    received.length = static_cast<uint32_t>(payload.size());
    drv_request r;
    ASSERT_EQ(drv_ntoh(received, r), drv_decoded::ok);

    const std::string longPath(600, 'P');
    EXPECT_EQ(pkdrv_main_loop(4, longPath.c_str()), 1);
    EXPECT_EQ(take_sent(), lines{"DO 0 rule 4 '" + longPath + "'"});
    EXPECT_STREQ(r.set.path, "Main.Ok!text");
    EXPECT_STREQ(r.set.value.string, "a value the rule reads");
}

// A reply that cannot be sent ends the server (the fake kill returns instead); the reply
// is given up and the link's state is left.
TEST_F(SchedTest, FailedSendKillsTheServer) {
    record().fail_send = true;
    EXPECT_EQ(Schedule(objRequest(PKDRV_GET, "Main.Ok!visible")), lines{});
    EXPECT_EQ(record().kills, 1);
    EXPECT_EQ(clnt_state, 0);
    EXPECT_EQ(TakeLog().find("---"), std::string::npos);
}

} // namespace sched_test
