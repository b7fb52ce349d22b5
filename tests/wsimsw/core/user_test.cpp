// The hidden user window on the Win32 side, under a real window system: it lives hidden from
// window-system start to end, wakes the waiting pump from any thread, runs the input handlers
// of its messages and ignores what no handler takes.
#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine_test.h"
#include "file/runenv.h"
#include "pk.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwake.h"
#include "wsi/imonitor.h"
#include "wsi/wsi.h"

namespace {
using UsClock = std::chrono::steady_clock;
constexpr UINT kUsAnswered = 0x7ABD; // an application's message with an answering handler
constexpr UINT kUsNotified = 0x7ABE; // one with a notify handler
constexpr UINT kUsAwaited = 0x7ABF;  // one a wait for input waits for

long usMsSince(UsClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(UsClock::now() - start).count());
}

HWND usUserWindow() {
    return FindWindowA("TPK_User", "TPK_User");
}

// What the test's handlers saw: the message, the run state and the dispatch flag.
struct UsCall {
    unsigned message;
    unsigned runState;
    int inDispatch;
};
std::vector<UsCall> usCalls;
int usHandler(YiInputCall* call, unsigned message, unsigned kind) {
    usCalls.push_back({message, YApiRunState(), YiInDispatch});
    if (kind == YI_IH_ANSWER) call->result = 77;
    return 1;
}

class UserWindowTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YiSetInstance(reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr)), 0);
        ASSERT_EQ(YiInit(), 1);
        ASSERT_TRUE(YEvQueueInit());
        YExtEventReset();
        YErrorStackClear();
        usCalls.clear();
    }
    void TearDown() override {
        YiExit();
        YExtEventReset();
        YEvQueueReset();
        EngineTest::TearDown();
    }
};

TEST_F(UserWindowTest, TheUserWindowLivesHiddenFromStartToEnd) {
    HWND window = usUserWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(YiEventWindow(), reinterpret_cast<uintptr_t>(window));
    EXPECT_NE(YLoopEntry.wait, YLoopEntryDefault.wait) << "the event loop waits in the pump";
    YiExit();
    EXPECT_EQ(usUserWindow(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(YiEventWindow(), 0u);
    EXPECT_EQ(YLoopEntry.wait, YLoopEntryDefault.wait);
    WNDCLASSA wc;
    EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "TPK_User", &wc)) << "unregistered";
    ASSERT_EQ(YiInit(), 1) << "and a second start makes them again";
    EXPECT_NE(usUserWindow(), nullptr);
}

TEST_F(UserWindowTest, AWakeUpFromAnotherThreadEndsABlockingWait) {
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        YiWakeUp();
    });
    const auto start = UsClock::now();
    EXPECT_EQ(YiSystemMessageWait(1), YI_PUMP_WOKEN);
    const long took = usMsSince(start);
    waker.join();
    EXPECT_GE(took, 150);
    EXPECT_LT(took, 10000);
}

TEST_F(UserWindowTest, ATimedWaitOfOneSecondRunsOut) {
    const auto start = UsClock::now();
    EXPECT_EQ(YiSystemMessageWaitTimed(1), YI_PUMP_TIMEOUT);
    const long took = usMsSince(start);
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 5000);
}

// An answering handler gives the window's answer; a notify handler leaves it to the default
// procedure. Both run in the input-handler state with the dispatch flag set.
TEST_F(UserWindowTest, TheHandlersOfAMessageRunInTheWindowProcedure) {
    const uintptr_t window = YiEventWindow();
    ASSERT_EQ(YiInputHandler(usHandler, 0, kUsAnswered, YI_IH_ANSWER, YI_IH_INSTALL, 0, window),
              window);
    ASSERT_EQ(YiInputHandler(usHandler, 0, kUsNotified, YI_IH_NOTIFY, YI_IH_INSTALL, 0, window),
              window);
    YApiSetRunState(PK_RS_MainLoop);
    EXPECT_EQ(SendMessageA(usUserWindow(), kUsAnswered, 1, 2), 77);
    EXPECT_EQ(SendMessageA(usUserWindow(), kUsNotified, 1, 2), 0);
    ASSERT_EQ(usCalls.size(), 2u);
    for (const UsCall& c : usCalls) {
        EXPECT_EQ(c.runState, unsigned{PK_RS_InputHandler});
        EXPECT_EQ(c.inDispatch, 1);
    }
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_MainLoop});
    EXPECT_EQ(YiInDispatch, 0);
}

// The awaited message clears itself and wakes the pump that dispatched it.
TEST_F(UserWindowTest, TheAwaitedMessageWakesThePump) {
    YiSetAwaitedMessage(kUsAwaited);
    PostMessageA(usUserWindow(), kUsAwaited, 0, 0);
    EXPECT_EQ(YiSystemMessageLoop(), YI_PUMP_WOKEN);
    EXPECT_EQ(YiAwaitedMessage(), 0u);
    PostMessageA(usUserWindow(), kUsAwaited, 0, 0);
    EXPECT_EQ(YiSystemMessageLoop(), YI_PUMP_DRAINED) << "awaited once";
}

// Messages no handler takes, before and after the event module's end: each gets the default
// answer and changes nothing. After the end an external event no longer wakes the pump.
TEST_F(UserWindowTest, MessagesNoHandlerTakesAreIgnored) {
    const uintptr_t window = YiEventWindow();
    ASSERT_EQ(YiInputHandler(usHandler, 0, kUsAnswered, YI_IH_ANSWER, YI_IH_INSTALL, 0, window),
              window);
    struct Bad {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Bad bad[] = {
        {YIM_WAKEUP, 0, 0},        {YIM_WAKEUP, 5, -1},     {0x7ABC, 1, 2},
        {YIM_GETOBJECTID, 0, 0},   {WM_COMMAND, 0x9999, 0}, {WM_TIMER, 0x4711, 0},
        {WM_SYSCOLORCHANGE, 0, 0},
    };
    YValue value = YValueInt(1);
    for (int ended = 0; ended < 2; ++ended) {
        SCOPED_TRACE(ended ? "after the end" : "running");
        if (ended) YiEventExit();
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.message);
            EXPECT_EQ(SendMessageA(usUserWindow(), b.message, b.wParam, b.lParam), 0);
            EXPECT_EQ(YiInDispatch, 0);
            EXPECT_EQ(TopErrorCode(), 0u);
        }
        EXPECT_TRUE(usCalls.empty());
        EXPECT_TRUE(IsWindow(usUserWindow()));
        ASSERT_EQ(YExtEventPut(0x4711, &value, 0, nullptr, 1), 1);
        EXPECT_EQ(YiSystemMessageLoop(), ended ? YI_PUMP_DRAINED : YI_PUMP_WOKEN);
        YExtEventReset();
    }
    EXPECT_EQ(SendMessageA(usUserWindow(), kUsAnswered, 0, 0), 77) << "handlers still run";
}
} // namespace
