// The message pump on the headless source: no nesting, what ends a wait and with which
// result, long waits in chunks of 0xFFFF ms on the fake clock, timers that cannot be had, the
// wake-up that drains the external events, the run state around the loop, and the monitor
// table with its refusals and defaults.
#include <string>
#include <utility>
#include <vector>

#include "engine_test.h"
#include "file/runenv.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ipump.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

namespace {
constexpr uint32_t kPumpClick = 0x0202; // an ordinary message for the monitors
constexpr uint32_t kPumpKey = 0x0100;
constexpr PK_ID kPumpObject = 0x4711; // a record's object: the queues only store it

PK_ErrorCode pumpCode(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}

// An engine event on the dialog queue, as a class filter would queue it.
void pumpQueueEvent() {
    YEventRecord r = YEventTemplate();
    r.bits = YEB_SELECT;
    r.id = kPumpObject;
    ASSERT_EQ(YEvQueuePut(YQUEUE_DIALOG, &r), 1);
}

std::vector<uint32_t> pumpDispatched() {
    std::vector<uint32_t> messages;
    for (const YiMsg& m : YiHeadlessPump().dispatched) messages.push_back(m.message);
    return messages;
}

int pumpDialogTimerStarts = 0;
void pumpCountDialogTimers() {
    ++pumpDialogTimerStarts;
}

// What the replacement monitors saw: the slot's tag, the object and the message.
struct PumpMonitorCall {
    int tag;
    PK_ID object;
    uint32_t message;
    bool operator==(const PumpMonitorCall&) const = default;
};
std::vector<PumpMonitorCall> pumpMonitorCalls;
template <int Tag>
intptr_t pumpMonitor(PK_ID object, YiMsg* msg) {
    pumpMonitorCalls.push_back({Tag, object, msg->message});
    return 100 + Tag;
}
// A replacement of slot 1 that lets the default have every message but keys.
intptr_t pumpKeyEater(PK_ID object, YiMsg* msg) {
    pumpMonitorCalls.push_back({9, object, msg->message});
    return msg->message == kPumpKey ? 0 : YiAppMonitor(object, msg);
}

class PumpTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YiHeadlessReset();
        ASSERT_TRUE(YEvQueueInit());
        YExtEventReset();
        YiInDispatch = 0;
        YiPumpHook = YiPumpHookDefault;
        YiPumpHook.dialogStartTimers = pumpCountDialogTimers;
        pumpDialogTimerStarts = 0;
        pumpMonitorCalls.clear();
    }
    void TearDown() override {
        for (int type = 1; type <= 3; ++type) YiSetMonitor(type, nullptr);
        YiPumpHook = YiPumpHookDefault;
        YiInDispatch = 0;
        YExtEventReset();
        YEvQueueReset();
        YiHeadlessReset();
        EngineTest::TearDown();
    }
    static bool EventsQueued() {
        return YEvQueuePeek(YQUEUE_INTERNAL) || YEvQueuePeek(YQUEUE_DIALOG);
    }
};

TEST_F(PumpTest, ANestedPumpAnswersBusyAndTakesNothing) {
    YiHeadlessPost(kPumpClick);
    YiInDispatch = 1; // as inside an engine window procedure
    const std::pair<int, int> calls[] = {{0, 0}, {1, 0}, {1, 200}, {0, 5}};
    for (auto [wait, seconds] : calls) {
        EXPECT_EQ(YiPumpMessages(wait, seconds), YI_PUMP_BUSY) << wait << " " << seconds;
        EXPECT_EQ(YiSystemMessageWait(wait), YI_PUMP_BUSY);
    }
    EXPECT_EQ(YiSystemMessageLoop(), YI_PUMP_BUSY);
    EXPECT_EQ(YiSystemMessageWaitTimed(3), YI_PUMP_BUSY);
    EXPECT_EQ(YiHeadlessPump().input.size(), 1u);
    EXPECT_TRUE(YiHeadlessPump().dispatched.empty());
    EXPECT_TRUE(YiHeadlessPump().timerCalls.empty());
    EXPECT_EQ(YiHeadlessPump().waits, 0);
    EXPECT_EQ(pumpDialogTimerStarts, 0);
    EXPECT_EQ(YiInDispatch, 1) << "the flag belongs to the running procedure";

    // A pump started by a message the pump dispatches.
    YiInDispatch = 0;
    static std::vector<int> nested;
    nested.clear();
    YiHeadlessPump().onDispatch = [](const YiMsg& m) {
        if (m.message == kPumpClick) nested.push_back(YiSystemMessageWait(1));
        nested.push_back(YiInDispatch);
    };
    YiHeadlessPost(kPumpKey);
    EXPECT_EQ(YiSystemMessageLoop(), YI_PUMP_DRAINED);
    EXPECT_EQ(nested, (std::vector<int>{YI_PUMP_BUSY, 1, 1}));
    EXPECT_EQ(pumpDispatched(), (std::vector<uint32_t>{kPumpClick, kPumpKey}))
        << "the outer pump goes on with the queue";
    EXPECT_EQ(YiInDispatch, 0);
    EXPECT_EQ(YiHeadlessPump().waits, 0);
}

// A timed wait: full chunks of 0xFFFF ms on one repeating timer, the rest on a timer of its
// own, each timer killed before the next and at the end; the wait ends at the time asked.
TEST_F(PumpTest, TimedWaitsRunInChunksOfAtMost0xFFFFMilliseconds) {
    using Call = YiHeadlessTimerCall;
    struct Case {
        int seconds;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {200,
         {{true, 1, 65535, 0},
          {false, 1, 0, 196605},
          {true, 2, 3395, 196605},
          {false, 2, 0, 200000}}},
        {1, {{true, 1, 1000, 0}, {false, 1, 0, 1000}}},
        {65, {{true, 1, 65000, 0}, {false, 1, 0, 65000}}},
        {66,
         {{true, 1, 65535, 0}, {false, 1, 0, 65535}, {true, 2, 465, 65535}, {false, 2, 0, 66000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        YiHeadlessReset();
        EXPECT_EQ(YiSystemMessageWaitTimed(c.seconds), YI_PUMP_TIMEOUT);
        const YiHeadlessPumpState& pump = YiHeadlessPump();
        ASSERT_EQ(pump.timerCalls.size(), c.calls.size());
        for (size_t k = 0; k < c.calls.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(pump.timerCalls[k].set, c.calls[k].set);
            EXPECT_EQ(pump.timerCalls[k].id, c.calls[k].id);
            EXPECT_EQ(pump.timerCalls[k].ms, c.calls[k].ms);
            EXPECT_EQ(pump.timerCalls[k].atMs, c.calls[k].atMs);
        }
        EXPECT_EQ(pump.nowMs, static_cast<uint64_t>(c.seconds) * 1000);
        EXPECT_TRUE(pump.timers.empty());
        EXPECT_TRUE(pump.dispatched.empty()) << "the pump's own expiries go to no monitor";
        EXPECT_EQ(YiInDispatch, 0);
    }
    EXPECT_EQ(pumpDialogTimerStarts, 0) << "only an untimed wait starts the dialogs' timers";
    EXPECT_EQ(YErrorStackCount(), 0);
}

// What ends a wait, with which result; whatever ends it, the queue is emptied first. The
// pump's own timer is the first the fake clock gives out: ID 1.
TEST_F(PumpTest, WhatEndsAWait) {
    enum Input { Plain, Queues, Wake, OwnExpiry, WindowTimer };
    struct Case {
        const char* name;
        int wait, seconds;
        std::vector<Input> input;
        int result;
        uint64_t endsAtMs;
        int waits;
    };
    const Case cases[] = {
        {"no wait: the queue is emptied", 0, 0, {Plain, Plain}, YI_PUMP_DRAINED, 0, 0},
        {"no wait, no messages", 0, 0, {}, YI_PUMP_DRAINED, 0, 0},
        {"untimed: a dispatched message queued an event",
         1,
         0,
         {Queues, Plain},
         YI_PUMP_DRAINED,
         0,
         0},
        {"untimed: nothing will come", 1, 0, {Plain}, YI_PUMP_DRAINED, 0, 1},
        {"untimed: woken", 1, 0, {Plain, Wake, Plain}, YI_PUMP_WOKEN, 0, 0},
        {"timed: events do not end it", 1, 2, {Queues, Plain}, YI_PUMP_TIMEOUT, 2000, 1},
        {"timed: woken before the time", 1, 9, {Wake, Plain}, YI_PUMP_WOKEN, 0, 0},
        {"no wait: woken all the same", 0, 0, {Wake}, YI_PUMP_WOKEN, 0, 0},
        {"a negative time: no wait", 1, -5, {Plain}, YI_PUMP_DRAINED, 0, 0},
        {"timed: its timer's expiry", 1, 5, {OwnExpiry, Plain}, YI_PUMP_TIMEOUT, 0, 0},
        {"timed: a window's timer of the same ID", 1, 1, {WindowTimer}, YI_PUMP_TIMEOUT, 1000, 1},
        {"timed: woken, then its timer's late expiry",
         1,
         5,
         {Wake, OwnExpiry},
         YI_PUMP_WOKEN,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YiHeadlessReset();
        YEvQueueReset();
        std::vector<uint32_t> expected;
        for (Input in : c.input) {
            switch (in) {
            case Plain: YiHeadlessPost(kPumpClick); break;
            case Queues: YiHeadlessPost(kPumpKey); break;
            case Wake: YiHeadlessPost(YIM_WAKEUP); break;
            case OwnExpiry: YiHeadlessPost(YI_WM_TIMER, 1); break;
            case WindowTimer: YiHeadlessPost(YI_WM_TIMER, 1, 0, 0x99); break;
            }
            if (in == Plain || in == Queues || in == WindowTimer)
                expected.push_back(in == Queues  ? kPumpKey
                                   : in == Plain ? kPumpClick
                                                 : YI_WM_TIMER);
        }
        YiHeadlessPump().onDispatch = [](const YiMsg& m) {
            if (m.message == kPumpKey) pumpQueueEvent();
        };
        EXPECT_EQ(YiPumpMessages(c.wait, c.seconds), c.result);
        EXPECT_EQ(pumpDispatched(), expected);
        EXPECT_TRUE(YiHeadlessPump().input.empty());
        EXPECT_EQ(YiHeadlessPump().nowMs, c.endsAtMs);
        EXPECT_EQ(YiHeadlessPump().waits, c.waits);
        EXPECT_TRUE(YiHeadlessPump().timers.empty()) << "the pump's timer is killed";
        EXPECT_EQ(YiInDispatch, 0);
    }
    EXPECT_EQ(YErrorStackCount(), 0);
}

// An untimed wait starts the dialogs' idle timers, then blocks until a dispatched message
// queued an engine event: here the second of two timer expiries of another module.
TEST_F(PumpTest, AnUntimedWaitEndsOnceADispatchedMessageQueuedAnEvent) {
    static uintptr_t other;
    YiPumpHook.dialogStartTimers = [] {
        ++pumpDialogTimerStarts;
        other = YiMessageSource().setTimer(300);
    };
    YiHeadlessPump().onDispatch = [](const YiMsg& m) {
        if (m.message == YI_WM_TIMER && m.wParam == other && YiHeadlessPump().nowMs == 600) {
            YiMessageSource().killTimer(other);
            pumpQueueEvent();
        }
    };
    EXPECT_FALSE(EventsQueued());
    EXPECT_EQ(YiSystemMessageWait(1), YI_PUMP_DRAINED);
    EXPECT_EQ(pumpDialogTimerStarts, 1);
    EXPECT_EQ(pumpDispatched(), (std::vector<uint32_t>{YI_WM_TIMER, YI_WM_TIMER}));
    EXPECT_EQ(YiHeadlessPump().nowMs, 600u);
    EXPECT_TRUE(EventsQueued());
    YEventRecord r;
    ASSERT_TRUE(YEvQueueGet(YQUEUE_DIALOG, &r));
    EXPECT_EQ(r.id, kPumpObject);

    // Expiries that queue nothing: the fake clock's end ends the wait.
    YiHeadlessReset();
    YiHeadlessPump().clockEndMs = 3000;
    EXPECT_EQ(YiSystemMessageWait(1), YI_PUMP_DRAINED);
    EXPECT_EQ(pumpDispatched(), std::vector<uint32_t>(10, YI_WM_TIMER));
    EXPECT_EQ(YiHeadlessPump().nowMs, 3000u);
}

// No timer: the error, and the pump goes on without waiting; a chunk that cannot be armed
// ends the wait where it is.
TEST_F(PumpTest, ATimerThatCannotBeHadEndsTheWait) {
    struct Case {
        int startsLeft;
        uint64_t endsAtMs;
        size_t timerCalls;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 196605, 3}}) {
        SCOPED_TRACE(c.startsLeft);
        YiHeadlessReset();
        YErrorStackClear();
        YiHeadlessPump().timerStartsLeft = c.startsLeft;
        YiHeadlessPost(kPumpClick);
        EXPECT_EQ(YiSystemMessageWaitTimed(200), YI_PUMP_DRAINED);
        EXPECT_EQ(pumpDispatched(), (std::vector<uint32_t>{kPumpClick}));
        EXPECT_EQ(YiHeadlessPump().nowMs, c.endsAtMs);
        EXPECT_EQ(YiHeadlessPump().timerCalls.size(), c.timerCalls);
        EXPECT_EQ(YiHeadlessPump().timerCalls.back().id, 0u) << "the failed start";
        EXPECT_TRUE(YiHeadlessPump().timers.empty());
        const YErrorRecord* records = nullptr;
        ASSERT_EQ(YErrorStackCount(&records), 1);
        EXPECT_EQ(records[0].code, pumpCode(YE_SetTimer));
        EXPECT_EQ(records[0].code, 794u);
        EXPECT_STREQ(records[0].module, "wsi/ievent");
    }
}

// The wake-up message moves the external events to the internal queue and ends the wait
// with 2, here posted while the wait runs (by a dispatched message, as another thread would).
// The queue is emptied after it, with the ring already drained.
TEST_F(PumpTest, AWakeUpEndsTheWaitAfterTheExternalEventsWereDrained) {
    static std::vector<unsigned> pendingSeen;
    pendingSeen.clear();
    YiHeadlessPump().onDispatch = [](const YiMsg& m) {
        if (m.message == kPumpKey) pendingSeen.push_back(YExtEventPending());
        if (m.message != kPumpClick) return;
        for (int value : {7, 8}) {
            YValue v = YValueInt(value);
            ASSERT_EQ(YExtEventPut(kPumpObject, &v, 0, nullptr, 0), 1);
        }
        pendingSeen.push_back(YExtEventPending());
        YiHeadlessPost(YIM_WAKEUP);
        YiHeadlessPost(kPumpKey);
    };
    YiHeadlessPost(kPumpClick);
    EXPECT_EQ(YiSystemMessageWaitTimed(30), YI_PUMP_WOKEN);
    EXPECT_EQ(pendingSeen, (std::vector<unsigned>{2, 0}));
    EXPECT_EQ(pumpDispatched(), (std::vector<uint32_t>{kPumpClick, kPumpKey}));
    EXPECT_EQ(YiHeadlessPump().nowMs, 0u);
    EXPECT_TRUE(YiHeadlessPump().timers.empty());
    // No dialog runs here: the drain reported both events for an object that is not there.
    const std::string diagnostics = Log() + ErrWin();
    size_t reports = 0;
    for (size_t at = 0;
         (at = diagnostics.find("PK_QueueExtEvent is not valid", at)) != std::string::npos; ++at)
        ++reports;
    EXPECT_EQ(reports, 2u) << diagnostics;
}

// The loop and the waits run in the system message loop's state, or a format function's;
// the state before comes back unless a callee changed it.
TEST_F(PumpTest, RunStateDuringTheLoopAndItsRestore) {
    static unsigned during;
    static unsigned setByCallee;
    struct Case {
        unsigned before, callee, inside, after;
    };
    const Case cases[] = {
        {PK_RS_MainLoop, 0, PK_RS_SysMessageLoop, PK_RS_MainLoop},
        {PK_RS_Initialized, 0, PK_RS_SysMessageLoop, PK_RS_Initialized},
        {PK_RS_SysMessageLoop, 0, PK_RS_SysMessageLoop, PK_RS_SysMessageLoop},
        {PK_RS_FormatFunction, 0, PK_RS_FormatFunction, PK_RS_FormatFunction},
        {PK_RS_MainLoop, PK_RS_InputHandler, PK_RS_SysMessageLoop, PK_RS_InputHandler},
        {PK_RS_FormatFunction, PK_RS_ShutDown, PK_RS_FormatFunction, PK_RS_ShutDown},
    };
    const std::pair<const char*, int (*)()> entries[] = {
        {"loop", [] { return YiSystemMessageLoop(); }},
        {"wait", [] { return YiSystemMessageWait(1); }},
        {"timed wait", [] { return YiSystemMessageWaitTimed(1); }},
    };
    for (const auto& [name, entry] : entries) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << name << " from " << c.before << " callee " << c.callee);
            YiHeadlessReset();
            YiHeadlessPump().onDispatch = [](const YiMsg&) {
                during = YApiRunState();
                if (setByCallee) YApiSetRunState(setByCallee);
            };
            during = 0;
            setByCallee = c.callee;
            YiHeadlessPost(kPumpClick);
            YApiSetRunState(c.before);
            entry();
            EXPECT_EQ(during, c.inside);
            EXPECT_EQ(YApiRunState(), c.after);
        }
    }
}

TEST_F(PumpTest, SetMonitorRefusesOtherTypesAndNullRestoresTheDefault) {
    ASSERT_EQ(YiSetMonitor(YI_OBJ_MONITOR, pumpMonitor<2>), 1);
    for (int type : {0, 4, -1, 256}) {
        SCOPED_TRACE(type);
        YErrorStackClear();
        EXPECT_EQ(YiSetMonitor(type, pumpMonitor<7>), 0);
        EXPECT_EQ(YiSetMonitor(type, nullptr), 0);
        const YErrorRecord* records = nullptr;
        ASSERT_EQ(YErrorStackCount(&records), 2);
        EXPECT_EQ(records[0].code, pumpCode(YE_BadValue));
        EXPECT_EQ(records[0].code, 202u);
        EXPECT_STREQ(records[0].module, "wsi/ientries");
        YiMsg msg{0, kPumpClick, 0, 0};
        EXPECT_EQ(YiMonitorCall(type, 5, &msg), 0) << "no slot";
    }
    EXPECT_TRUE(pumpMonitorCalls.empty());

    // Each slot: the replacement gets the object and the message and answers for the window
    // procedure; null puts the default back, which the replacement no longer sees.
    ASSERT_EQ(YiSetMonitor(YI_APP_MONITOR, pumpMonitor<1>), 1);
    ASSERT_EQ(YiSetMonitor(YI_OBJFRAME_MONITOR, pumpMonitor<3>), 1);
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        YiMsg msg{0x1234, kPumpClick, 1, 2};
        EXPECT_EQ(YiMonitorCall(type, 40 + type, &msg), 100 + type);
        ASSERT_EQ(YiSetMonitor(type, nullptr), 1);
        EXPECT_EQ(YiMonitorCall(type, 40 + type, &msg), 0);
    }
    EXPECT_EQ(pumpMonitorCalls,
              (std::vector<PumpMonitorCall>{
                  {1, 41, kPumpClick}, {2, 42, kPumpClick}, {3, 43, kPumpClick}}));
    ASSERT_EQ(YiHeadlessPump().dispatched.size(), 1u) << "slot 1's default dispatches";
    EXPECT_EQ(YiHeadlessPump().dispatched[0].window, 0x1234u);
    EXPECT_EQ(YiHeadlessPump().dispatched[0].lParam, 2);
}

// Every message the pump takes goes to slot 1 with object 0: a replacement sees them all and
// the default dispatches what the replacement passes on and the translation hook leaves.
TEST_F(PumpTest, ThePumpHandsItsMessagesToSlotOne) {
    ASSERT_EQ(YiSetMonitor(YI_APP_MONITOR, pumpKeyEater), 1);
    YiPumpHook.appTranslate = [](YiMsg* msg) { return msg->message == 0x0401 ? 1 : 0; };
    for (uint32_t message : {kPumpClick, kPumpKey, 0x0401u, YI_WM_TIMER}) YiHeadlessPost(message);
    EXPECT_EQ(YiSystemMessageLoop(), YI_PUMP_DRAINED);
    EXPECT_EQ(pumpMonitorCalls,
              (std::vector<PumpMonitorCall>{
                  {9, 0, kPumpClick}, {9, 0, kPumpKey}, {9, 0, 0x0401}, {9, 0, YI_WM_TIMER}}));
    EXPECT_EQ(pumpDispatched(), (std::vector<uint32_t>{kPumpClick, YI_WM_TIMER}))
        << "a timer that is not the pump's own is dispatched";
}
} // namespace
