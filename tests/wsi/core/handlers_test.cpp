// Input handlers of the user window: installation rules and errors, which handlers an action
// matches, the run of one message's handlers (order, answers, removal by a 0 answer, the run
// state), the trace lines, the proposal of free message numbers, the awaited message, and
// handlers that change the list while it is being run.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "pk.h"
#include "wsi/core/ihandlers.h"

namespace {
// The window value passed to every install and dispatch; a successful action answers it back and a
// refused one answers 0, so the tests compare answers with it.
constexpr uintptr_t kIhWindow = 0x5150;

// What a handler does when called: its user argument points to one of these.
struct IhScript {
    std::string name;
    // Returned by the callback; a 0 answer has the handler removed once this call is over,
    // whatever its kind.
    int answer = 1;
    // Written into call->result; only the answering handler's value reaches the run's outcome.
    int32_t result = 0;
    // Cases put retracts, installs or nested dispatches here to change the list while it is being
    // run.
    std::function<void()> during; // run inside the call, before it answers
};

// One record per callback call: what the dispatcher handed in, plus the run state the handler
// found on entry.
struct IhCall {
    std::string name;
    unsigned message, kind;
    uintptr_t window, wParam;
    intptr_t lParam;
    // The result as the handler found it, before it wrote its own; the dispatcher is expected to
    // start every call at 0.
    int32_t resultOnEntry;
    unsigned runState;
};
// Global because the callbacks are plain function pointers with no capture. It is cleared in
// SetUp, in TearDown and by each Run, and nested dispatches append to it too.
std::vector<IhCall> ihCalls;

int ihRun(YiInputCall* call, unsigned message, unsigned kind) {
    // userArg holds the script's address set by ihArg, so every handler installed with ihFirst or
    // ihSecond needs a live IhScript behind it.
    auto* s = reinterpret_cast<IhScript*>(call->userArg);
    // Recorded before `during` runs, so with a nested dispatch the outer call comes first: b
    // entering, then the inner a and b, gives "a", "b", "a", "b".
    ihCalls.push_back({s->name, message, kind, call->window, call->wParam, call->lParam,
                       call->result, YApiRunState()});
    if (s->during) s->during();
    // Set after `during`, so a script changed from inside its own call answers with its new
    // values.
    call->result = s->result;
    return s->answer;
}
// Two callbacks that behave alike, told apart by the callback match.
int ihFirst(YiInputCall* call, unsigned message, unsigned kind) {
    return ihRun(call, message, kind);
}
int ihSecond(YiInputCall* call, unsigned message, unsigned kind) {
    return ihRun(call, message, kind);
}

// Handlers known by their message and kind alone, for the matching table: A (1000, 16),
// B (1000, 32), C (1001, 16), D (1002, 16).
int ihTagged(unsigned message, unsigned kind) {
    // For message 1000 the kind tells A from B; 1001 is C and any other message is D.
    const char* tag = message == 1000   ? (kind == YI_IH_ANSWER ? "B" : "A")
                      : message == 1001 ? "C"
                                        : "D";
    // These callbacks have no script, so window, parameters and entry result are recorded as
    // zeros.
    ihCalls.push_back({tag, message, kind, 0, 0, 0, 0, YApiRunState()});
    return 1;
}
int ihTagFirst(YiInputCall*, unsigned message, unsigned kind) {
    return ihTagged(message, kind);
}
int ihTagSecond(YiInputCall*, unsigned message, unsigned kind) {
    return ihTagged(message, kind);
}

// The script's address doubles as the user argument, which lets YI_IH_MATCHUSER actions pick out
// exactly one script's handlers.
uintptr_t ihArg(IhScript& s) {
    return reinterpret_cast<uintptr_t>(&s);
}

// Every error these tests expect has severity E, so codes are built through this one helper.
PK_ErrorCode ihCode(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

// TearDown clears the list so that no handler outlives the IhScript locals of the test that
// installed it.
class HandlerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ihCalls.clear();
        YiSetAwaitedMessage(0);
    }
    void TearDown() override {
        YiInputHandlersClear();
        YiSetAwaitedMessage(0);
        ihCalls.clear();
        EngineTest::TearDown();
    }

    // Callback ihFirst and no options unless given; the answer is kIhWindow on success and 0 on
    // refusal.
    static uintptr_t Install(IhScript& s, unsigned message, unsigned kind, YiInputFunc f = ihFirst,
                             unsigned options = 0) {
        return YiInputHandler(f, ihArg(s), message, kind, YI_IH_INSTALL, options, kIhWindow);
    }
    // Dispatches `message` and answers the names of the handlers that ran, in order.
    static std::vector<std::string> Run(unsigned message, YiInputOutcome* out = nullptr) {
        ihCalls.clear();
        // wParam 7 and lParam -9 are fixed values that HandlersRunInMessageThenInstallationOrder
        // checks every call receives unchanged.
        YiInputOutcome o = YiInputDispatch(kIhWindow, message, 7, -9);
        if (out) *out = o;
        std::vector<std::string> names;
        for (const IhCall& c : ihCalls) names.push_back(c.name);
        return names;
    }
    // The handlers of all `messages` that run, message by message.
    static std::vector<std::string> RunAll(std::initializer_list<unsigned> messages) {
        std::vector<std::string> names;
        // A message without handlers adds nothing, so 1550 leaves no trace in the joined list.
        for (unsigned m : messages)
            for (const std::string& n : Run(m)) names.push_back(n);
        return names;
    }
    static std::string TopModule() {
        const YErrorRecord* records = nullptr;
        const int count = YErrorStackCount(&records);
        // The last record is the top of the stack; an empty stack gives "" instead of reading
        // outside the array.
        return count ? records[count - 1].module : "";
    }
    static int StackDepth() { return YErrorStackCount(); }
};

// Pins each index at severity E to a fixed number, so a change in the enum's order shows up here.
TEST_F(HandlerTest, ErrorCodesAreTheDocumentedNumbers) {
    EXPECT_EQ(ihCode(YE_InvalidArg_4), 930u);
    EXPECT_EQ(ihCode(YE_HandlerDuplicate), 1226u);
    EXPECT_EQ(ihCode(YE_HandlerNotFound), 898u);
    EXPECT_EQ(ihCode(YE_InvalidArg_1), 906u);
    EXPECT_EQ(ihCode(YE_ValueUnavail), 282u);
}

// Refused installs and actions: the error (none with the quiet option), 0, nothing installed.
TEST_F(HandlerTest, RefusedInstallsAndActions) {
    struct Case {
        bool callback;
        unsigned kind;
        int action;
        YErrorIndex error;
    };
    // Only kinds 16 and 32 are accepted; 48, the two together, is refused as well. A null callback
    // with kind 8 reports argument 4, not 1, so the kind is checked before the callback. Actions
    // outside the known ones report argument 5.
    const Case cases[] = {
        {true, 0, YI_IH_INSTALL, YE_InvalidArg_4},
        {true, 8, YI_IH_INSTALL, YE_InvalidArg_4},
        {true, 17, YI_IH_INSTALL, YE_InvalidArg_4},
        {true, 48, YI_IH_INSTALL, YE_InvalidArg_4},
        {false, 8, YI_IH_INSTALL, YE_InvalidArg_4},
        {false, 16, YI_IH_INSTALL, YE_InvalidArg_1},
        {false, 32, YI_IH_INSTALL, YE_InvalidArg_1},
        {true, 16, 0, YE_InvalidArg_5},
        {true, 16, 5, YE_InvalidArg_5},
        {true, 16, -1, YE_InvalidArg_5},
    };
    IhScript s{"s"};
    for (const Case& c : cases) {
        // Each refusal is tried loud and quiet; the quiet one must leave the error stack empty.
        for (unsigned options : {0u, YI_IH_QUIET}) {
            SCOPED_TRACE(testing::Message()
                         << "kind " << c.kind << " action " << c.action << " options " << options);
            YErrorStackClear();
            EXPECT_EQ(YiInputHandler(c.callback ? ihFirst : nullptr, ihArg(s), 1500, c.kind,
                                     c.action, options, kIhWindow),
                      0u);
            if (options & YI_IH_QUIET) {
                EXPECT_EQ(StackDepth(), 0);
            } else {
                EXPECT_EQ(TopErrorCode(), ihCode(c.error));
                EXPECT_EQ(TopModule(), "wsi/iuser");
            }
            // No refused call may leave a handler behind that a dispatch of 1500 would reach.
            EXPECT_TRUE(Run(1500).empty());
        }
    }
}

TEST_F(HandlerTest, OneAnsweringHandlerPerMessage) {
    IhScript a{"a"}, b{"b"}, n{"n"}, other{"other"};
    EXPECT_EQ(Install(a, 1500, YI_IH_ANSWER), kIhWindow);
    EXPECT_EQ(StackDepth(), 0);

    // A second answering handler on a message is refused even with the same callback.
    EXPECT_EQ(Install(b, 1500, YI_IH_ANSWER), 0u);
    EXPECT_EQ(TopErrorCode(), ihCode(YE_HandlerDuplicate));
    EXPECT_EQ(TopModule(), "wsi/iuser");
    YErrorStackClear();
    // A different callback does not help: the message, not the callback, holds the answering
    // place.
    EXPECT_EQ(Install(b, 1500, YI_IH_ANSWER, ihSecond, YI_IH_QUIET), 0u);
    EXPECT_EQ(StackDepth(), 0);

    // Notifying handlers share a message freely, and an answering one on another message is
    // independent.
    EXPECT_EQ(Install(n, 1500, YI_IH_NOTIFY), kIhWindow);
    EXPECT_EQ(Install(other, 1501, YI_IH_ANSWER), kIhWindow);
    // Within one message the handlers run in installation order, whatever their kind.
    EXPECT_EQ(Run(1500), (std::vector<std::string>{"a", "n"}));

    // Disabled, the answering handler still holds its message; retracted, it frees it.
    YiInputHandler(ihFirst, ihArg(a), 1500, 0, YI_IH_DISABLE, YI_IH_MATCHUSER, kIhWindow);
    // Disabled, a still holds 1500's answering place, so b is refused quietly.
    EXPECT_EQ(Install(b, 1500, YI_IH_ANSWER, ihFirst, YI_IH_QUIET), 0u);
    YiInputHandler(ihFirst, ihArg(a), 1500, 0, YI_IH_RETRACT, YI_IH_MATCHUSER, kIhWindow);
    EXPECT_EQ(Install(b, 1500, YI_IH_ANSWER), kIhWindow);
    // b was installed after n, so it now runs after n.
    EXPECT_EQ(Run(1500), (std::vector<std::string>{"n", "b"}));
}

// Retracted from inside its own call, an answering handler leaves its message to another
// one at once; the new one answers from the next message on.
TEST_F(HandlerTest, AnAnsweringHandlerReplacedFromItsOwnCall) {
    // The two results, 1 and 2, show which handler gave each run's answer.
    IhScript old{"old", 1, 1}, replacement{"new", 1, 2};
    old.during = [&] {
        YiInputHandler(ihFirst, ihArg(old), 1500, 0, YI_IH_RETRACT, YI_IH_MATCHUSER, kIhWindow);
        EXPECT_EQ(Install(replacement, 1500, YI_IH_ANSWER, ihSecond), kIhWindow);
    };
    Install(old, 1500, YI_IH_ANSWER);
    YiInputOutcome out{};
    EXPECT_EQ(Run(1500, &out), std::vector<std::string>{"old"});
    // The first run's answer still comes from old, even though it retracted itself during its
    // call.
    EXPECT_EQ(out.result, 1);
    EXPECT_EQ(Run(1500, &out), std::vector<std::string>{"new"});
    EXPECT_EQ(out.result, 2);
}

TEST_F(HandlerTest, HandlersRunInMessageThenInstallationOrder) {
    // Installed out of message order, with one answering handler in the middle of 1500's.
    IhScript s1{"1500a"}, s2{"1400"}, s3{"1500b"}, s4{"1600"}, s5{"1500c"};
    Install(s1, 1500, YI_IH_NOTIFY);
    Install(s2, 1400, YI_IH_NOTIFY);
    Install(s3, 1500, YI_IH_ANSWER);
    Install(s4, 1600, YI_IH_NOTIFY);
    Install(s5, 1500, YI_IH_NOTIFY, ihSecond);
    // Each message's handlers run in installation order; 1550 has none.
    EXPECT_EQ(RunAll({1400, 1500, 1550, 1600}),
              (std::vector<std::string>{"1400", "1500a", "1500b", "1500c", "1600"}));

    // What each call of 1500 is given.
    Run(1500);
    ASSERT_EQ(ihCalls.size(), 3u);
    const unsigned kinds[] = {YI_IH_NOTIFY, YI_IH_ANSWER, YI_IH_NOTIFY};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ihCalls[i].message, 1500u);
        EXPECT_EQ(ihCalls[i].kind, kinds[i]);
        EXPECT_EQ(ihCalls[i].window, kIhWindow);
        EXPECT_EQ(ihCalls[i].wParam, 7u);
        EXPECT_EQ(ihCalls[i].lParam, -9);
    }
}

// The answer of a run: from the answering handler only, each call starting from result 0.
TEST_F(HandlerTest, TheAnsweringHandlerGivesTheAnswer) {
    // before and after set results 11 and 22, which must not reach the outcome.
    IhScript before{"before", 1, 11}, answering{"answering", 1, 77}, after{"after", 1, 22};
    Install(before, 1500, YI_IH_NOTIFY);
    YiInputOutcome out{};
    Run(1500, &out);
    // With no answering handler the run is not answered at all.
    EXPECT_FALSE(out.answered);

    Install(answering, 1500, YI_IH_ANSWER);
    Install(after, 1500, YI_IH_NOTIFY);
    Run(1500, &out);
    EXPECT_TRUE(out.answered);
    EXPECT_EQ(out.result, 77);
    // before's 11 does not carry over: every handler is entered with result 0.
    for (const IhCall& c : ihCalls) EXPECT_EQ(c.resultOnEntry, 0) << c.name;

    // Disabled, it gives no answer; an answer of 0 is still an answer.
    YiInputHandler(ihFirst, ihArg(answering), 1500, 0, YI_IH_DISABLE, YI_IH_MATCHUSER, kIhWindow);
    Run(1500, &out);
    EXPECT_FALSE(out.answered);
    YiInputHandler(ihFirst, ihArg(answering), 1500, 0, YI_IH_ENABLE, YI_IH_MATCHUSER, kIhWindow);
    // answered is a flag of its own, so a result of 0 still counts as an answer.
    answering.result = 0;
    Run(1500, &out);
    EXPECT_TRUE(out.answered);
    EXPECT_EQ(out.result, 0);
}

TEST_F(HandlerTest, AHandlerAnsweringZeroIsRemovedAfterItsFirstCall) {
    // once answers 0, so it is removed after its first call, yet its result 5 is still the answer
    // of that run.
    IhScript once{"once", 0, 5}, stays{"stays"};
    Install(once, 1500, YI_IH_ANSWER);
    Install(stays, 1500, YI_IH_NOTIFY);
    YiInputOutcome out{};
    EXPECT_EQ(Run(1500, &out), (std::vector<std::string>{"once", "stays"}));
    EXPECT_TRUE(out.answered);
    EXPECT_EQ(out.result, 5);
    EXPECT_EQ(Run(1500, &out), (std::vector<std::string>{"stays"}));
    EXPECT_FALSE(out.answered);
    YErrorStackClear();
    // Retracting it afterwards finds nothing and stacks HandlerNotFound.
    EXPECT_EQ(
        YiInputHandler(ihFirst, ihArg(once), 1500, 0, YI_IH_RETRACT, YI_IH_MATCHUSER, kIhWindow),
        0u);
    EXPECT_EQ(TopErrorCode(), ihCode(YE_HandlerNotFound));
    // Its message is free for another answering handler.
    IhScript next{"next"};
    EXPECT_EQ(Install(next, 1500, YI_IH_ANSWER), kIhWindow);
}

// One table of matches for retract, disable and enable: which of A..D each one reaches.
// A, C and D share user argument 0x11, B has 0x22; C has the second callback.
TEST_F(HandlerTest, RetractEnableAndDisableMatchTheSameHandlers) {
    struct Case {
        const char* what;
        YiInputFunc callback;
        uintptr_t user;
        unsigned options, kind, message;
        std::vector<std::string> reached;
    };
    // Shorthands for the table: YI_IH_ANYMESSAGE matches every message, and YI_IH_MATCHUSER makes
    // the user argument count.
    const unsigned any = YI_IH_ANYMESSAGE, byUser = YI_IH_MATCHUSER;
    const Case cases[] = {
        {"callback", ihTagFirst, 0, 0, 0, any, {"A", "B", "D"}},
        {"other callback", ihTagSecond, 0, 0, 0, any, {"C"}},
        {"user argument", nullptr, 0x11, byUser, 0, any, {"A", "C", "D"}},
        {"user argument without 0x2", nullptr, 0x22, 0, 0, any, {"A", "B", "C", "D"}},
        {"user argument 0 with 0x2", nullptr, 0, byUser, 0, any, {}},
        {"kind", nullptr, 0, 0, YI_IH_ANSWER, any, {"B"}},
        {"message", nullptr, 0, 0, 0, 1002, {"D"}},
        {"callback and message", ihTagFirst, 0, 0, 0, 1000, {"A", "B"}},
        {"all four", ihTagFirst, 0x11, byUser, YI_IH_NOTIFY, 1000, {"A"}},
        {"callback not on the message", ihTagSecond, 0, 0, 0, 1000, {}},
        {"user argument not on the message", nullptr, 0x22, byUser, 0, 1001, {}},
        {"kind not on the message", nullptr, 0, 0, YI_IH_ANSWER, 1002, {}},
        {"kind never installed", nullptr, 0, 0, 8, any, {}},
        {"message without handlers", nullptr, 0, 0, 0, 1003, {}},
    };
    const std::vector<std::string> all = {"A", "B", "C", "D"};
    // A fresh list for every action, so one case's retract or disable never affects the next.
    auto installAll = [] {
        YiInputHandlersClear();
        YiInputHandler(ihTagFirst, 0x11, 1000, 16, YI_IH_INSTALL, 0, kIhWindow);
        YiInputHandler(ihTagFirst, 0x22, 1000, 32, YI_IH_INSTALL, 0, kIhWindow);
        YiInputHandler(ihTagSecond, 0x11, 1001, 16, YI_IH_INSTALL, 0, kIhWindow);
        YiInputHandler(ihTagFirst, 0x11, 1002, 16, YI_IH_INSTALL, 0, kIhWindow);
    };
    // The names a case does not reach, in A..D order: the handlers that should still run.
    auto others = [&](const std::vector<std::string>& reached) {
        std::vector<std::string> rest;
        for (const std::string& n : all)
            if (std::find(reached.begin(), reached.end(), n) == reached.end()) rest.push_back(n);
        return rest;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto act = [&](int action, unsigned extra = 0) {
            YErrorStackClear();
            return YiInputHandler(c.callback, c.user, c.message, c.kind, action, c.options | extra,
                                  kIhWindow);
        };
        // Nothing reached: HandlerNotFound, or nothing at all when quiet.
        auto expectNotFound = [&](uintptr_t answer) {
            EXPECT_EQ(answer, 0u);
            EXPECT_EQ(TopErrorCode(), ihCode(YE_HandlerNotFound));
            EXPECT_EQ(TopModule(), "wsi/iuser");
        };
        const bool none = c.reached.empty();
        // A retracted handler and a disabled one alike must stop running, and the untouched ones
        // must run on.
        for (int action : {YI_IH_RETRACT, YI_IH_DISABLE}) {
            installAll();
            if (none) {
                expectNotFound(act(action));
                EXPECT_EQ(act(action, YI_IH_QUIET), 0u);
                EXPECT_EQ(StackDepth(), 0);
            } else {
                EXPECT_EQ(act(action), kIhWindow);
                EXPECT_EQ(StackDepth(), 0);
            }
            // A null callback matches any callback and kind 0 any kind; without byUser the user
            // argument is ignored, so 0x22 reaches all four.
            EXPECT_EQ(RunAll({1000, 1001, 1002}), others(c.reached)) << "action " << action;
        }
        // Disabled ones are enabled again; a second disable or enable changes nothing.
        if (none) {
            expectNotFound(act(YI_IH_ENABLE));
            continue;
        }
        // The loop ended with a disable, so the reached handlers are already disabled and a second
        // disable finds none to change.
        expectNotFound(act(YI_IH_DISABLE));
        EXPECT_EQ(act(YI_IH_ENABLE), kIhWindow);
        EXPECT_EQ(RunAll({1000, 1001, 1002}), all);
        // Enable matches only disabled handlers; once all are enabled, another enable reports
        // HandlerNotFound.
        expectNotFound(act(YI_IH_ENABLE));
        EXPECT_EQ(act(YI_IH_ENABLE, YI_IH_QUIET), 0u);
        EXPECT_EQ(StackDepth(), 0);
    }
}

// Each record changed is traced; enabling a mixed set changes only the disabled ones.
TEST_F(HandlerTest, TraceLinesOfRetractEnableAndDisable) {
    CaptureTrace();
    // The engine's formatter writes %X as "0x" and the low 32 bits.
    auto line = [](const char* what, YiInputFunc f, uintptr_t user, int message, int kind) {
        char buf[128];
        // Builds the expected line with the standard formatter, cast to 32 bits to match the
        // engine's %X.
        std::snprintf(buf, sizeof buf, "[IO] %s InputHandler 0x%08X (0x%08X, %d, %d)\n", what,
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(f)),
                      static_cast<unsigned>(user), message, kind);
        return std::string(buf);
    };
    YiInputHandler(ihTagFirst, 0x11, 1000, 16, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagFirst, 0x22, 1000, 32, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagSecond, 0xABC, 1001, 16, YI_IH_INSTALL, 0, kIhWindow);
    EXPECT_EQ(Trace(), "") << "installing is not traced";

    YiInputHandler(ihTagFirst, 0x22, 1000, 0, YI_IH_DISABLE, YI_IH_MATCHUSER, kIhWindow);
    // User 0 without MATCHUSER reaches both handlers of 1000, but only the 0x22 one was disabled,
    // so a single Enabled line is expected.
    YiInputHandler(ihTagFirst, 0, 1000, 0, YI_IH_ENABLE, 0, kIhWindow);
    // A null callback with any message and no options reaches all three; their lines come in list
    // order.
    YiInputHandler(nullptr, 0, YI_IH_ANYMESSAGE, 0, YI_IH_RETRACT, 0, kIhWindow);
    EXPECT_EQ(Trace(), line("Disabled", ihTagFirst, 0x22, 1000, 32) +
                           line("Enabled", ihTagFirst, 0x22, 1000, 32) +
                           line("Retracted", ihTagFirst, 0x11, 1000, 16) +
                           line("Retracted", ihTagFirst, 0x22, 1000, 32) +
                           line("Retracted", ihTagSecond, 0xABC, 1001, 16));

    // Untraced with 0x800; a 0 answer and the clearing at exit are never traced.
    const std::string before = Trace();
    YiInputHandler(ihTagFirst, 0x11, 1000, 16, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagFirst, 0x11, 1001, 16, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagFirst, 0, 1000, 0, YI_IH_DISABLE, YI_IH_UNTRACED, kIhWindow);
    YiInputHandler(ihTagFirst, 0, 1000, 0, YI_IH_ENABLE, YI_IH_UNTRACED, kIhWindow);
    YiInputHandler(ihTagFirst, 0, 1000, 0, YI_IH_RETRACT, YI_IH_UNTRACED, kIhWindow);
    // once answers 0 and is removed by the run, which must write no trace line.
    IhScript once{"once", 0};
    Install(once, 1500, YI_IH_NOTIFY);
    Run(1500);
    YiInputHandlersClear();
    EXPECT_EQ(Trace(), before);
}

// The handlers run in the input-handler state; the state before is restored unless a
// handler moved it on.
TEST_F(HandlerTest, HandlersRunInTheInputHandlerState) {
    struct Case {
        unsigned before;
        int setTo; // what the handler sets, -1 nothing
        unsigned after;
    };
    // Worked through: from MainLoop a handler setting ShutDown leaves ShutDown; one setting
    // InputHandler, the state it already runs in, counts as no move, so MainLoop comes back.
    const Case cases[] = {
        {PK_RS_MainLoop, -1, PK_RS_MainLoop},
        {PK_RS_SysMessageLoop, -1, PK_RS_SysMessageLoop},
        {PK_RS_InputHandler, -1, PK_RS_InputHandler},
        {PK_RS_MainLoop, PK_RS_ShutDown, PK_RS_ShutDown},
        {PK_RS_MainLoop, PK_RS_InputHandler, PK_RS_MainLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " " << c.setTo);
        YiInputHandlersClear();
        IhScript first{"first"}, second{"second"};
        // Only the first handler moves the state, so the second one shows what it is entered with
        // after a move.
        if (c.setTo >= 0) first.during = [&] { YApiSetRunState(c.setTo); };
        Install(first, 1500, YI_IH_NOTIFY);
        Install(second, 1500, YI_IH_ANSWER);
        YApiSetRunState(c.before);
        Run(1500);
        ASSERT_EQ(ihCalls.size(), 2u);
        // The first handler is always entered in the input-handler state, whatever state the run
        // started from.
        EXPECT_EQ(ihCalls[0].runState, unsigned{PK_RS_InputHandler});
        EXPECT_EQ(YApiRunState(), c.after);
    }
}

// Proposals on a list with handlers of `taken` (one per number, kind 16).
TEST_F(HandlerTest, ProposeAFreeMessageNumber) {
    struct Case {
        const char* what;
        std::vector<unsigned> taken;
        unsigned asked, proposed;
    };
    // Proposals lie in 1024..0x7FFF, skipping 0x6FFA..0x6FFF; a number below or above the range
    // starts at 1024, one in the skipped band starts at 0x7000, taken numbers are stepped over
    // upward, and past 0x7FFF the search wraps to 1024.
    const Case cases[] = {
        {"free start", {}, 2000, 2000},
        {"first number", {}, 1024, 1024},
        {"last number", {}, 0x7FFF, 0x7FFF},
        {"below the range", {}, 500, 1024},
        {"zero", {}, 0, 1024},
        {"above the range", {}, 0x8000, 1024},
        {"far above", {}, 0xFFFFFFFFu, 1024},
        {"private first", {}, 0x6FFA, 0x7000},
        {"private", {}, 0x6FFB, 0x7000},
        {"private last", {}, 0x6FFF, 0x7000},
        {"taken ones stepped over", {1024, 1025, 1027}, 1024, 1026},
        {"below the start does not count", {1024}, 1025, 1025},
        {"below the range starts at 1024", {1024, 1025}, 3, 1026},
        {"stepping over the private ones", {0x6FF8, 0x6FF9, 0x7000}, 0x6FF8, 0x7001},
        {"private start, 0x7000 taken", {0x7000, 0x7001}, 0x6FFC, 0x7002},
        {"handlers on private numbers", {0x6FFC, 0x6FFD}, 0x6FF9, 0x6FF9},
        {"last taken wraps", {0x7FFF}, 0x7FFF, 1024},
        {"last taken wraps past taken", {0x7FFF, 1024, 1025}, 0x7FFF, 1026},
        {"top taken wraps", {0x7FFE, 0x7FFF}, 0x7FFE, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YiInputHandlersClear();
        for (unsigned m : c.taken)
            ASSERT_EQ(YiInputHandler(ihTagFirst, 0, m, 16, YI_IH_INSTALL, 0, kIhWindow), kIhWindow);
        // The window is left 0 here; a successful proposal fills it in along with the message.
        PK_InputHandlerArgs args{0, c.asked};
        YErrorStackClear();
        EXPECT_EQ(YiProposeInputHandlerArgs(&args, kIhWindow), 1);
        EXPECT_EQ(args.message, c.proposed);
        EXPECT_EQ(args.window, kIhWindow);
        // A successful proposal never stacks an error.
        EXPECT_EQ(StackDepth(), 0);
    }
}

TEST_F(HandlerTest, ProposalSeesDisabledButNotRetractedHandlers) {
    // A disabled handler still takes its number: with 2000 disabled and 2001 taken, 2000 gives
    // 2002.
    YiInputHandler(ihTagFirst, 0, 2000, 16, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagFirst, 0, 2001, 16, YI_IH_INSTALL, 0, kIhWindow);
    YiInputHandler(ihTagFirst, 0, 2000, 0, YI_IH_DISABLE, 0, kIhWindow);
    PK_InputHandlerArgs args{0, 2000};
    ASSERT_EQ(YiProposeInputHandlerArgs(&args, kIhWindow), 1);
    EXPECT_EQ(args.message, 2002u);
    // A retracted handler frees its number, so 2000 is proposed as asked.
    YiInputHandler(ihTagFirst, 0, 2000, 0, YI_IH_RETRACT, 0, kIhWindow);
    args.message = 2000;
    ASSERT_EQ(YiProposeInputHandlerArgs(&args, kIhWindow), 1);
    EXPECT_EQ(args.message, 2000u);
}

TEST_F(HandlerTest, ProposalFailures) {
    YErrorStackClear();
    // A null argument block is refused as argument 1.
    EXPECT_EQ(YiProposeInputHandlerArgs(nullptr, kIhWindow), 0);
    EXPECT_EQ(TopErrorCode(), ihCode(YE_InvalidArg_1));
    EXPECT_EQ(TopModule(), "wsi/iuser");

    // Every number taken (installed from the top, each lands at the head of the list).
    for (unsigned m = 0x7FFF; m >= 1024; --m) {
        // The skipped band is never proposed, so it does not need to be filled to take every
        // number.
        if (m >= 0x6FFA && m <= 0x6FFF) continue;
        ASSERT_EQ(YiInputHandler(ihTagFirst, 0, m, 16, YI_IH_INSTALL, 0, kIhWindow), kIhWindow);
    }
    for (unsigned asked : {0u, 1024u, 5000u, 0x6FFCu, 0x7FFFu}) {
        SCOPED_TRACE(asked);
        PK_InputHandlerArgs args{0, asked};
        YErrorStackClear();
        EXPECT_EQ(YiProposeInputHandlerArgs(&args, kIhWindow), 0);
        EXPECT_EQ(TopErrorCode(), ihCode(YE_ValueUnavail));
        EXPECT_EQ(TopModule(), "wsi/iuser");
        // A failed proposal leaves the asked number in place.
        EXPECT_EQ(args.message, asked);
    }
    // One number freed is found from anywhere.
    YiInputHandler(ihTagFirst, 0, 3000, 0, YI_IH_RETRACT, 0, kIhWindow);
    // The single free number is found from below it, above it or at it, the last through the wrap
    // past 0x7FFF.
    for (unsigned asked : {0u, 1024u, 3000u, 5000u, 0x7FFFu}) {
        PK_InputHandlerArgs args{0, asked};
        EXPECT_EQ(YiProposeInputHandlerArgs(&args, kIhWindow), 1);
        EXPECT_EQ(args.message, 3000u) << asked;
    }
}

TEST_F(HandlerTest, TheAwaitedMessageEndsItsWaitOnce) {
    IhScript h{"h"};
    Install(h, 1500, YI_IH_NOTIFY);
    YiSetAwaitedMessage(1500);
    YiInputOutcome out{};
    Run(1400, &out);
    // Another message neither arrives nor clears the awaited one.
    EXPECT_FALSE(out.arrived);
    EXPECT_EQ(YiAwaitedMessage(), 1500u);
    EXPECT_EQ(Run(1500, &out), std::vector<std::string>{"h"});
    EXPECT_TRUE(out.arrived);
    // Arrival clears the awaited message, so the next 1500 is not reported as arrived.
    EXPECT_EQ(YiAwaitedMessage(), 0u);
    Run(1500, &out);
    EXPECT_FALSE(out.arrived);

    // Without handlers of its own; message 0 is never awaited.
    YiSetAwaitedMessage(1600);
    Run(1600, &out);
    EXPECT_TRUE(out.arrived);
    // Dispatching 0 never reports an arrival.
    Run(0, &out);
    EXPECT_FALSE(out.arrived);
}

TEST_F(HandlerTest, AnInstallThatGetsNoMemoryChangesNothing) {
    IhScript s{"s"};
    // While installs fail for want of memory, a run of 1500 must call nothing; the handler runs
    // only after an install that succeeded.
    EveryAllocationFails([&] { return Install(s, 1500, YI_IH_NOTIFY) == kIhWindow; },
                         [] { EXPECT_TRUE(Run(1500).empty()); });
    EXPECT_EQ(Run(1500), std::vector<std::string>{"s"});
}

// Handlers that change the list during a run: none is called after it was retracted or
// disabled, none twice, and one installed meanwhile first runs for the next message.
TEST_F(HandlerTest, HandlersChangingTheListWhileItRuns) {
    IhScript a{"a"}, b{"b"}, c{"c"}, later{"later"}, fresh{"fresh"};
    // Makes the installing and re-dispatching cases act once, in the first run of 1500, and not
    // again in the second.
    bool armed = false; // a change made once, in the first run
    auto retract = [](IhScript& s) {
        YiInputHandler(nullptr, ihArg(s), YI_IH_ANYMESSAGE, 0, YI_IH_RETRACT,
                       YI_IH_MATCHUSER | YI_IH_QUIET, kIhWindow);
    };
    auto setup = [&] {
        YiInputHandlersClear();
        // Cases change a, b and c, so each is reset; clearing the list first also removes any
        // fresh left from the previous case.
        for (IhScript* s : {&a, &b, &c}) {
            s->during = nullptr;
            s->answer = 1;
        }
        armed = true;
        Install(a, 1500, YI_IH_NOTIFY);
        Install(b, 1500, YI_IH_NOTIFY);
        Install(c, 1500, YI_IH_NOTIFY);
        Install(later, 1600, YI_IH_NOTIFY);
    };
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> arrange; // after setup
        Names first, second;           // the handlers called by two runs of 1500
        // False where a case clears the whole list, which also takes 1600's handler.
        bool laterStays = true;        // the handler of 1600
    };
    const Case cases[] = {
        {"retracts itself", [&] { a.during = [&] { retract(a); }; }, {"a", "b", "c"}, {"b", "c"}},
        {"retracts itself and answers 0",
         [&] {
             b.during = [&] { retract(b); };
             // Retracted by itself and removed for its 0 answer as well, b must still be called
             // just once and then be gone.
             b.answer = 0;
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"retracts the next one", [&] { a.during = [&] { retract(b); }; }, {"a", "c"}, {"a", "c"}},
        {"retracts the last two",
         [&] {
             a.during = [&] {
                 retract(b);
                 retract(c);
             };
         },
         {"a"},
         {"a"}},
        {"retracts one that ran",
         [&] { c.during = [&] { retract(a); }; },
         {"a", "b", "c"},
         {"b", "c"}},
        {"disables the next one",
         [&] {
             a.during = [&] {
                 YiInputHandler(nullptr, ihArg(b), 1500, 0, YI_IH_DISABLE,
                                YI_IH_MATCHUSER | YI_IH_QUIET, kIhWindow);
             };
         },
         {"a", "c"},
         {"a", "c"}},
        {"enables the next one",
         [&] {
             YiInputHandler(nullptr, ihArg(c), 1500, 0, YI_IH_DISABLE, YI_IH_MATCHUSER, kIhWindow);
             a.during = [&] {
                 YiInputHandler(nullptr, ihArg(c), 1500, 0, YI_IH_ENABLE,
                                YI_IH_MATCHUSER | YI_IH_QUIET, kIhWindow);
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"installs one for its message",
         [&] {
             a.during = [&] {
                 // fresh must not run in the run during which it was installed, only in the next
                 // one.
                 if (armed) Install(fresh, 1500, YI_IH_NOTIFY);
                 armed = false;
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c", "fresh"}},
        {"installs an answering one",
         [&] {
             b.during = [&] {
                 if (armed) Install(fresh, 1500, YI_IH_ANSWER, ihSecond);
                 armed = false;
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c", "fresh"}},
        {"installs one for an earlier message",
         [&] {
             b.during = [&] {
                 // A handler installed for 1400 does not join a run of 1500.
                 if (armed) Install(fresh, 1400, YI_IH_NOTIFY);
                 armed = false;
             };
         },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"retracts all and installs anew",
         [&] {
             a.during = [&] {
                 // Clearing from inside a run ends it after a; the fresh handler first runs in the
                 // next run.
                 YiInputHandlersClear();
                 Install(fresh, 1500, YI_IH_NOTIFY);
             };
         },
         {"a"},
         {"fresh"},
         false},
        {"clears the list",
         [&] { b.during = [] { YiInputHandlersClear(); }; },
         {"a", "b"},
         {},
         false},
        // The inner run calls a and b; the outer run goes on after b and finds c retracted.
        {"runs its message again",
         [&] {
             b.during = [&] {
                 if (!armed) return;
                 armed = false;
                 retract(c);
                 // The nested run sees c already retracted, and armed is now false, so the inner b
                 // does nothing.
                 YiInputDispatch(kIhWindow, 1500, 0, 0);
                 // a is retracted after the nested run, so only b is left for the second outer
                 // run.
                 retract(a);
             };
         },
         {"a", "b", "a", "b"},
         {"b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setup();
        k.arrange();
        EXPECT_EQ(Run(1500), k.first);
        EXPECT_EQ(Run(1500), k.second);
        // 1600's handler shows whether a case's change stayed within 1500's handlers.
        EXPECT_EQ(Run(1600), k.laterStays ? Names{"later"} : Names{});
    }
    // Clears the list before the scripts go out of scope, since TearDown comes only after they are
    // destroyed.
    YiInputHandlersClear();
}
} // namespace
