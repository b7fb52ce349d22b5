// The event loop and delivery: dialog start and stop with their counts, the turn of the
// loop over the two queues, and the three passes over the event rules of an object and its
// models, watched through a fake rule evaluator.
#include <algorithm>
#include <vector>

#include "../rulefix.h"
#include "object/core/idvec.h"
#include "object/core/types.h"
#include "rule/event/event.h"
#include "wsiheadless/headless.h"

namespace {
struct Call {
    PK_ID rule;
    PK_ID self;
    int argc;
};
std::vector<Call> calls;
// Called inside a rule call (before it returns), when set.
void (*duringCall)(PK_ID rule) = nullptr;
PK_ID replaceSelf = 0; // the this object a rule call hands back (0: unchanged)

int fakeCall(PK_ID rule, PK_ID* self, int argc, YValue*, YValue*) {
    calls.push_back({rule, *self, argc});
    if (duringCall) duringCall(rule);
    if (replaceSelf) *self = replaceSelf;
    return 1;
}
int alwaysHolds(PK_ID, PK_ID) {
    return 1;
}

std::vector<PK_ID> listedRules(PK_ID id) {
    auto* list = static_cast<const YIdVector*>(YObjectValueRef(id));
    return list ? std::vector<PK_ID>(list->data, list->data + list->count) : std::vector<PK_ID>{};
}

std::vector<PK_ID> called() {
    std::vector<PK_ID> rules;
    for (const Call& c : calls) rules.push_back(c.rule);
    return rules;
}

class EventLoop : public ParsedRuleTest {
  protected:
    void SetUp() override {
        ParsedRuleTest::SetUp();
        YEventLoopReset();
        calls.clear();
        duringCall = nullptr;
        replaceSelf = 0;
        YRuleEntry = {fakeCall, alwaysHolds};
        YFunctionEntry = YFunctionEntryDefault;
        YLoopEntry = YLoopEntryDefault;
    }
    void TearDown() override {
        for (PK_ID id : made_)
            if (YObjectIsLive(id)) YEventStopDialog(id, 0);
        YEventLoop(0);
        YEventLoopReset();
        YRuleEntry = YRuleEntryDefault;
        YLoopEntry = YLoopEntryDefault;
        ParsedRuleTest::TearDown();
    }
    // A started dialog from the text; the start event's calls are forgotten.
    PK_ID Started(const std::string& text) {
        PK_ID d = Parse(text);
        EXPECT_NE(d, 0u) << ErrWin();
        EXPECT_EQ(YEventStartDialog(d), 1);
        calls.clear();
        return d;
    }
};

const char* const kDialog = "dialog D\nwindow W { pushbutton B { } }\n"
                            "on dialog start { }\non dialog finish { }\non W.B select { }\n";

// Start counts the dialog and delivers the start event at once; stop queues the finish,
// which the loop delivers before it returns with no dialog left.
TEST_F(EventLoop, StartAndStopCountTheDialog) {
    PK_ID d = Parse(kDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<PK_ID> rules = listedRules(d);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(YEventStartDialog(d), 1);
    EXPECT_EQ(YEventRunningDialogs(), 1);
    EXPECT_EQ(called(), std::vector<PK_ID>{rules[0]});
    EXPECT_EQ(YEventStartDialog(d), 0) << "already started";
    EXPECT_EQ(YEventRunningDialogs(), 1);

    EXPECT_EQ(YEventStopDialog(d, 0), 1);
    EXPECT_EQ(YEventPendingStops(), 1);
    EXPECT_EQ(YEventStopDialog(d, 0), 0) << "stop already asked for";
    EXPECT_EQ(YEventLoop(0), 0);
    EXPECT_EQ(YEventRunningDialogs(), 0);
    EXPECT_EQ(YEventPendingStops(), 0);
    EXPECT_EQ(called(), (std::vector<PK_ID>{rules[0], rules[1]}));
    EXPECT_TRUE(YObjectIsLive(d));
}

// A dialog whose window cannot be created is not started and not counted: the loop does
// not wait for a dialog that nothing will ever stop.
TEST_F(EventLoop, FailedPeerCreationLeavesNothingRunning) {
    PK_ID d = Parse(kDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    YiHeadlessConfig().create = 0;
    EXPECT_EQ(YEventStartDialog(d), 0);
    ASSERT_EQ(YEventRunningDialogs(), 0) << "the loop would never end";
    EXPECT_TRUE(calls.empty()) << "no start event";
    ASSERT_GE(YiHeadlessCalls().size(), 2u);
    const size_t n = YiHeadlessCalls().size();
    EXPECT_EQ(YiHeadlessCalls()[n - 2].what, "create");
    EXPECT_EQ(YiHeadlessCalls()[n - 1].what, "destroy") << "what was half made goes";
    EXPECT_EQ(YEventLoop(0), 0);
    YiHeadlessConfig().create = 1;
    EXPECT_EQ(YEventStartDialog(d), 1) << "the dialog can be started again";
    EXPECT_EQ(YEventRunningDialogs(), 1);
}

TEST_F(EventLoop, OnlyDialogsAndModulesStart) {
    PK_ID d = Parse(kDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID w = Find(d, "W");
    for (auto op : {+[](PK_ID id) { return YEventStartDialog(id); },
                    +[](PK_ID id) { return YEventStopDialog(id, 0); }}) {
        YErrorStackClear();
        EXPECT_EQ(op(w), 0);
        EXPECT_EQ(TopErrorCode(), 138u);
    }
    EXPECT_EQ(YEventStopDialog(0, 0), 1);
    EXPECT_EQ(YEventRunningDialogs(), 0);
}

// A start between the stop and the loop's turn keeps the dialog running: its finish record
// is skipped.
TEST_F(EventLoop, StartAfterStopSkipsTheFinish) {
    PK_ID d = Started(kDialog);
    EXPECT_EQ(YEventStopDialog(d, 0), 1);
    EXPECT_EQ(YEventStartDialog(d), 0);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_TRUE(calls.empty()) << "no finish event";
    EXPECT_EQ(YEventRunningDialogs(), 1);
    EXPECT_EQ(YEventPendingStops(), 0);
}

TEST_F(EventLoop, StopWithDeleteDeletesAfterTheFinish) {
    PK_ID d = Started(kDialog);
    PK_ID finish = listedRules(d)[1];
    EXPECT_EQ(YEventStopDialog(d, 1), 1);
    EXPECT_EQ(YEventLoop(0), 0);
    EXPECT_EQ(called(), std::vector<PK_ID>{finish});
    EXPECT_FALSE(YObjectIsLive(d));
}

// Records put on the internal queue while a turn handles it wait for the next turn.
TEST_F(EventLoop, RecordsQueuedDuringATurnWaitForTheNext) {
    PK_ID d = Started(kDialog);
    static PK_ID b;
    b = Find(d, "W.B");
    YEventRecord r = objectEvent(b, YEB_SELECT);
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_INTERNAL, &r, 0, nullptr), 1);
    duringCall = [](PK_ID) {
        YEventRecord again = objectEvent(b, YEB_SELECT);
        YEvQueueAddRecord(YQUEUE_INTERNAL, &again, 0, nullptr);
    };
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(YEventQueues[YQUEUE_INTERNAL].count, 1u);
    duringCall = nullptr;
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_EQ(calls.size(), 2u);
}

// With flag 4 the call returns after the first turn that delivered an event, however many
// turns found nothing.
TEST_F(EventLoop, UntilEventReturnsAfterTheTurnThatDelivered) {
    PK_ID d = Started(kDialog);
    static PK_ID b;
    static int waits;
    b = Find(d, "W.B");
    waits = 0;
    YLoopEntry.wait = [](int block) {
        EXPECT_EQ(block, 1) << "both queues are empty";
        if (++waits < 3) return;
        YEventRecord r = objectEvent(b, YEB_SELECT);
        YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr);
    };
    EXPECT_EQ(YEventLoop(YEL_UNTILEVENT), 1);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventLoop, UnknownRecordOnTheDialogQueueIsReported) {
    PK_ID d = Started(kDialog);
    YEventRecord r;
    r.type = YEV_CHANGED;
    r.id = Find(d, "W.B");
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_NE((Log() + ErrWin()).find("bad event in dialog queue"), std::string::npos);
    EXPECT_TRUE(calls.empty());
}

// The three passes over an object and its model: before-flagged rules from the model back
// to the object, unflagged rules of the object (which consume the event for the model),
// after-flagged rules from the object out to the model.
TEST_F(EventLoop, ThreePassesInOrder) {
    PK_ID d = Started("dialog D\nmodel window M { }\nM W { }\n"
                      "on M select { }\non M select before { }\non M select after { }\n"
                      "on W select after { }\non W select { }\non W select before { }\n"
                      "on W select { }\n");
    PK_ID w = Find(d, "W");
    std::vector<PK_ID> m = listedRules(Find(d, "M")), o = listedRules(w);
    ASSERT_EQ(m.size(), 3u);
    ASSERT_EQ(o.size(), 4u);
    YEventRecord r = objectEvent(w, YEB_SELECT);
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    EXPECT_EQ(called(), (std::vector<PK_ID>{m[1], o[2], o[1], o[3], o[0], m[2]}));
}

// Each rule call receives the this object that the previous call handed back.
TEST_F(EventLoop, ThisObjectPassesFromRuleToRule) {
    PK_ID d = Started("dialog D\nwindow W { pushbutton B { } }\n"
                      "on W select before { }\non W select { }\n");
    PK_ID w = Find(d, "W");
    replaceSelf = Find(d, "W.B");
    YEventRecord r = objectEvent(w, YEB_SELECT);
    ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].self, w);
    EXPECT_EQ(calls[1].self, replaceSelf);
}

// Key events climb to the parent while no rule matched; other events stay at the object.
TEST_F(EventLoop, KeyEventsClimbToTheParent) {
    PK_ID d = Started("dialog D\nwindow W { pushbutton B { } on key W.B { } on select { } }\n");
    PK_ID w = Find(d, "W"), b = Find(d, "W.B");
    std::vector<PK_ID> rules = listedRules(w);
    ASSERT_EQ(rules.size(), 2u);
    struct Case {
        uint32_t bits;
        PK_ID accel;
        std::vector<PK_ID> expected;
    } cases[] = {
        {YEB_KEY, b, {rules[0]}},
        {YEB_KEY, w, {}},              // another key
        {YEB_KEY | YEB_SELECT, b, {}}, // a key event must be a key only
        {YEB_SELECT, 0, {}},           // select does not climb
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        calls.clear();
        YEventRecord r = objectEvent(b, c.bits, c.accel);
        ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
        EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
        EXPECT_EQ(called(), c.expected);
    }
}

// Whether an object handles events: its own rules or its model's, for key and help events
// also its parents'; a bound function counts too.
TEST_F(EventLoop, HasHandler) {
    PK_ID d = Started("dialog D\nmodel window M { }\nM W { pushbutton B { } on key W.B { } }\n"
                      "on M select { }\n");
    PK_ID w = Find(d, "W"), b = Find(d, "W.B");
    struct Case {
        PK_ID id;
        uint32_t bits;
        int has;
    } cases[] = {
        {w, YEB_SELECT, 1},                  // the model's rule
        {w, YEB_KEY, 1},    {b, YEB_KEY, 1}, // the parent's rule
        {b, YEB_SELECT, 0}, {w, YEB_CHANGED, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(YEventHasHandler(c.id, c.bits), c.has) << c.bits;
    YFunctionEntry.setupArgs = [](const YEventRecord*, YEventArgs* args) {
        args->content = 5;
        return 1;
    };
    EXPECT_EQ(YEventHasHandler(b, YEB_SELECT), 1);
    YFunctionEntry = YFunctionEntryDefault;
}

// The callback of the event's object runs before the rules; when it keeps the event (its
// continue flag stays 0) no rule runs. A callback that cannot be called is logged and the
// rules run.
TEST_F(EventLoop, CallbackMayTakeTheEvent) {
    PK_ID d = Started(kDialog);
    PK_ID b = Find(d, "W.B");
    static int callable, cont;
    YFunctionEntry.setupArgs = [](const YEventRecord*, YEventArgs* args) {
        args->callback = 77;
        return 1;
    };
    YFunctionEntry.callback = [](PK_ID, int* c, void*) {
        *c = cont;
        return callable;
    };
    struct Case {
        int callable, cont;
        size_t rules;
        bool logged;
    } cases[] = {{1, 0, 0, false}, {1, 1, 1, false}, {0, 0, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callable * 10 + c.cont);
        calls.clear();
        callable = c.callable;
        cont = c.cont;
        YEventRecord r = objectEvent(b, YEB_SELECT);
        ASSERT_EQ(YEvQueueAddRecord(YQUEUE_DIALOG, &r, 0, nullptr), 1);
        EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
        EXPECT_EQ(calls.size(), c.rules);
        EXPECT_EQ(Log().find("Callback") != std::string::npos, c.logged) << Log();
    }
    YFunctionEntry = YFunctionEntryDefault;
}

// An external event reaches the rules with its arguments; attribute changes reach the rules
// of the changed attribute.
TEST_F(EventLoop, ExternalEventsAndChangesReachTheirRules) {
    PK_ID d = Started("dialog D\nwindow W { }\non W extevent 5 { }\non W extevent 6 { }\n");
    PK_ID w = Find(d, "W");
    std::vector<PK_ID> rules = listedRules(w);
    ASSERT_EQ(rules.size(), 2u);
    YValue value = YValueInt(6), args[2] = {YValueStr("a"), YValueInt(2)};
    ASSERT_EQ(YEvQueueExternal(w, &value, 2, args), 1);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rule, rules[1]);
    EXPECT_EQ(calls[0].argc, 2);
}
} // namespace
