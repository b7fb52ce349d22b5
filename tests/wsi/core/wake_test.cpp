// The wake-up of the waiting event loop on the headless side: a producer thread's external
// event ends a blocking loop and reaches its rule; the start and end of the event module and
// what each leaves behind; the headless wait that blocks in real time, never for ever.
#include <atomic>
#include <chrono>
#include <thread>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwake.h"
#include "wsi/imonitor.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

namespace {
using WkClock = std::chrono::steady_clock;

std::atomic<int> wkOwnWakes{0}; // wake-ups that reached the wake function the test put in
void wkOwnWake(int) {
    ++wkOwnWakes;
}

long wkMsSince(WkClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(WkClock::now() - start).count());
}

// Whether an enabled handler of the wake-up message is installed (probed by disabling and
// enabling it again, quietly).
bool wkWakeHandlerInstalled() {
    constexpr unsigned quiet = YI_IH_QUIET | YI_IH_UNTRACED;
    if (!YiInputHandler(nullptr, 0, YIM_WAKEUP, 0, YI_IH_DISABLE, quiet, 1)) return false;
    return YiInputHandler(nullptr, 0, YIM_WAKEUP, 0, YI_IH_ENABLE, quiet, 1) != 0;
}

int wkWakeMessagesQueued() {
    int n = 0;
    for (const YiMsg& m : YiHeadlessPump().input) n += m.message == YIM_WAKEUP;
    return n;
}

class WakeTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        ASSERT_TRUE(YEvQueueInit());
        YExtEventReset();
        YEventLoopReset();
        YiInDispatch = 0;
        wkOwnWakes = 0;
        oldWake_ = YExtEventSetWake(wkOwnWake);
    }
    void TearDown() override {
        YiEventStop();
        for (PK_ID id : made_)
            if (YObjectIsLive(id)) YEventStopDialog(id, 0);
        YEventLoop(0);
        YEventLoopReset();
        YExtEventSetWake(oldWake_);
        YExtEventReset();
        YEvQueueReset();
        YiInputHandlersClear();
        YiHeadlessReset();
        ParsedDialogTest::TearDown();
    }
    // A started dialog whose rule for external event 5 counts in G and ends the loop.
    PK_ID StartedDialog() {
        PK_ID d = Parse("dialog D\nvariable integer G := 0;\nwindow W { }\n"
                        "on W extevent 5 { G := G + 1; exit(); }\non W extevent 6 { }\n");
        EXPECT_NE(d, 0u) << ErrWin();
        EXPECT_EQ(YEventStartDialog(d), 1);
        return d;
    }
    int G(PK_ID d) {
        YValue g;
        return YObjectGetValue(Find(d, "G"), YA_value, nullptr, nullptr, &g, 0) ? g.v.i : -1;
    }
    YExtWakeFunc oldWake_ = nullptr;
};

// The loop blocks in the pump with both queues empty; the producer's event wakes it, is
// drained into the internal queue and delivered to its rule, which ends the loop.
TEST_F(WakeTest, AWakeUpFromAnotherThreadEndsABlockingEventLoop) {
    const PK_ID d = StartedDialog();
    const PK_ID w = Find(d, "W");
    ASSERT_EQ(YiEventInit(), 1);
    YiHeadlessPump().realWaitMs = 20000;
    std::atomic<bool> loopEnded{false};
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        YValue value = YValueInt(5);
        EXPECT_EQ(YExtEventPut(w, &value, 0, nullptr, 1), 1);
        // Should the event get lost, the loop is ended from its own thread instead of
        // blocking wait after wait.
        for (int k = 0; k < 1000 && !loopEnded; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!loopEnded) YiHeadlessPost(0x0400);
    });
    YiHeadlessPump().onDispatch = [](const YiMsg& m) {
        if (m.message == 0x0400) YEventLoopExit();
    };
    const auto start = WkClock::now();
    const int running = YEventLoop(0);
    loopEnded = true;
    producer.join();
    EXPECT_EQ(running, 0) << "the rule's exit stopped the dialog";
    EXPECT_EQ(G(d), 1) << Log() << ErrWin();
    EXPECT_GE(wkMsSince(start), 100) << "the loop waited for the producer";
    EXPECT_EQ(YiHeadlessPump().waits, 1) << "one wait, ended by the wake-up";
    EXPECT_EQ(wkOwnWakes, 0) << "the window system's wake-up replaced the test's";
    EXPECT_TRUE(YiHeadlessPump().dispatched.empty()) << "the wake-up is the pump's own";
}

// Start installs the handler, the loop's wait and the wake function, once however often it
// runs; end puts back what was there before and leaves nothing that a wake-up could reach.
TEST_F(WakeTest, EventExitPutsTheLoopEntryAndTheWakeFunctionBack) {
    YValue value = YValueInt(6);
    const auto put = [&value] { return YExtEventPut(0x4711, &value, 0, nullptr, 1); };
    ASSERT_EQ(YLoopEntry.wait, YLoopEntryDefault.wait);
    for (int starts = 1; starts <= 2; ++starts) {
        SCOPED_TRACE(starts);
        for (int k = 0; k < starts; ++k) ASSERT_EQ(YiEventInit(), 1);
        EXPECT_NE(YLoopEntry.wait, YLoopEntryDefault.wait);
        EXPECT_EQ(YiEventWindow(), YI_HEADLESS_USER_WINDOW);
        EXPECT_TRUE(wkWakeHandlerInstalled());
        ASSERT_EQ(put(), 1);
        EXPECT_EQ(wkWakeMessagesQueued(), 1);
        EXPECT_EQ(wkOwnWakes, 0);

        YiEventExit();
        EXPECT_EQ(YLoopEntry.wait, YLoopEntryDefault.wait);
        EXPECT_EQ(YiEventWindow(), 0u);
        EXPECT_FALSE(wkWakeHandlerInstalled());
        ASSERT_EQ(put(), 1);
        EXPECT_EQ(wkOwnWakes, 1) << "the wake function from before is back";
        EXPECT_EQ(wkWakeMessagesQueued(), 1) << "nothing more was posted";
        YiEventExit(); // a second end changes nothing
        EXPECT_EQ(YExtEventSetWake(wkOwnWake), wkOwnWake);
        YExtEventReset();
        YiHeadlessPumpReset();
        wkOwnWakes = 0;
    }
    // A wake-up after the end, straight or through a waiting dialog's loop, changes nothing.
    const PK_ID d = StartedDialog();
    const PK_ID w = Find(d, "W");
    YValue five = YValueInt(5);
    ASSERT_EQ(YExtEventPut(w, &five, 0, nullptr, 1), 1);
    EXPECT_EQ(wkWakeMessagesQueued(), 0);
    EXPECT_EQ(YEventLoop(YEL_ONETURN), 0) << "the event was delivered without the pump";
    EXPECT_EQ(G(d), 1);
    for (const YiHeadlessCall& c : YiHeadlessCalls()) EXPECT_NE(c.what, "messageloop");
}

// The window system's start and end start and end the event module, recorded in their order.
TEST_F(WakeTest, WindowSystemStartAndEndRunTheEventModule) {
    YiSetInstance(0, 0);
    ASSERT_EQ(YiInit(), 1);
    EXPECT_EQ(YiEventWindow(), YI_HEADLESS_USER_WINDOW);
    EXPECT_NE(YLoopEntry.wait, YLoopEntryDefault.wait);
    YiExit();
    EXPECT_EQ(YiEventWindow(), 0u);
    EXPECT_EQ(YLoopEntry.wait, YLoopEntryDefault.wait);
    EXPECT_EQ(YExtEventSetWake(wkOwnWake), wkOwnWake);
}

// A start without a window, or whose step the test makes fail, changes nothing.
TEST_F(WakeTest, AFailedStartChangesNothing) {
    EXPECT_EQ(YiEventStart(0), 0);
    EXPECT_NE(TopErrorCode(), 0u);
    YiHeadlessConfig().failStep = "YiEventInit";
    EXPECT_EQ(YiEventInit(), 0);
    EXPECT_EQ(YLoopEntry.wait, YLoopEntryDefault.wait);
    EXPECT_EQ(YiEventWindow(), 0u);
    EXPECT_FALSE(wkWakeHandlerInstalled());
    EXPECT_EQ(YExtEventSetWake(wkOwnWake), wkOwnWake);
}

// The headless wait with nothing queued and no timer: at once by default; else it blocks in
// real time until a post from another thread comes or the limit has passed.
TEST_F(WakeTest, TheHeadlessWaitBlocksInRealTimeOnlyAsLongAsAllowed) {
    struct Case {
        unsigned limitMs;
        int postAfterMs; // -1: nothing is posted
        int result;
        long atLeastMs, belowMs;
    };
    const Case cases[] = {
        {0, -1, YI_PUMP_DRAINED, 0, 1000},
        {300, -1, YI_PUMP_DRAINED, 250, 5000},
        {20000, 100, YI_PUMP_WOKEN, 50, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitMs);
        YiHeadlessPumpReset();
        YiHeadlessPump().realWaitMs = c.limitMs;
        std::thread poster([&c] {
            if (c.postAfterMs < 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.postAfterMs));
            YiWakeUp();
        });
        const auto start = WkClock::now();
        EXPECT_EQ(YiSystemMessageWait(1), c.result);
        const long took = wkMsSince(start);
        poster.join();
        EXPECT_GE(took, c.atLeastMs);
        EXPECT_LT(took, c.belowMs);
        EXPECT_TRUE(YiHeadlessPump().input.empty());
    }
}
} // namespace
