// Waiting for input: what each answer of the pump makes of the wait (a scripted pump), and
// the wait over the headless message source, where the awaited message comes through the
// user window and the time runs out on the fake clock.
#include <vector>

#include "engine_test.h"
#include "file/error.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwait.h"
#include "wsi/core/iwake.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

namespace {
constexpr unsigned kWtMessage = 0x7123;

// One answer of the scripted pump, and whether the awaited message reached the user window
// during that pump.
struct WtStep {
    int pump;
    bool arrives;
};
std::vector<WtStep> wtScript;
size_t wtNext = 0;

int wtPump(int) {
    if (wtNext >= wtScript.size()) return YI_PUMP_TIMEOUT; // a broken script ends the wait
    const WtStep step = wtScript[wtNext++];
    if (step.arrives) YiInputDispatch(YI_HEADLESS_USER_WINDOW, kWtMessage, 0, 0);
    return step.pump;
}

class WaitTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(YEvQueueInit());
        YiHeadlessReset();
        YiInDispatch = 0;
        ASSERT_EQ(YiEventStart(YI_HEADLESS_USER_WINDOW), 1);
    }
    void TearDown() override {
        YiWaitPump = YiWaitPumpDefault;
        YiSetAwaitedMessage(0);
        YiEventStop();
        YiInputHandlersClear();
        YiHeadlessReset();
        YExtEventReset();
        YEvQueueReset();
        EngineTest::TearDown();
    }
};

TEST_F(WaitTest, WhatEachPumpAnswerMakesOfTheWait) {
    constexpr int D = YI_PUMP_DRAINED, T = YI_PUMP_TIMEOUT, W = YI_PUMP_WOKEN, B = YI_PUMP_BUSY;
    struct Row {
        const char* what;
        std::vector<WtStep> script;
        bool keepOn;
        int result;
        PK_ErrorCode error;
        size_t pumps;
    };
    const PK_ErrorCode broken = YErrorCode(YE_MsgBroken, YSEV_E);
    const Row rows[] = {
        {"arrives", {{D, true}}, false, 0, 0, 1},
        {"time out", {{T, false}}, false, 1, 0, 1},
        {"external event", {{W, false}}, false, 2, broken, 1},
        {"external event as it arrives", {{W, true}}, false, 0, 0, 1},
        {"external events kept on", {{W, false}, {W, false}, {W, true}}, true, 0, 0, 3},
        {"busy pump", {{B, false}}, false, 3, YERR_WrongRunState, 1},
        {"loop ended", {{D, false}}, true, 2, broken, 1},
        {"time out after events", {{W, false}, {T, false}}, true, 1, 0, 2},
    };
    YiWaitPump = wtPump;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        wtScript = r.script;
        wtNext = 0;
        YErrorStackClear();
        EXPECT_EQ(YiWaitForInput(kWtMessage, 0, r.keepOn), r.result);
        EXPECT_EQ(TopErrorCode(), r.error);
        EXPECT_EQ(wtNext, r.pumps);
        EXPECT_EQ(YiAwaitedMessage(), 0u) << "the wait leaves nothing awaited";
    }
}

TEST_F(WaitTest, BadArgumentsWaitForNothing) {
    YiWaitPump = wtPump;
    wtScript.clear();
    wtNext = 0;
    EXPECT_EQ(YiWaitForInput(0, 5, false), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvalidArg_1, YSEV_E));
    YErrorStackClear();
    EXPECT_EQ(YiWaitForInput(kWtMessage, -1, false), 1);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvalidArg_2, YSEV_E));
    EXPECT_EQ(wtNext, 0u);
}

// Over the headless source: a message posted to the user window ends the wait; a timed wait
// with nothing coming runs out on the fake clock; an external event breaks an untimed one.
TEST_F(WaitTest, TheWaitOverTheMessagePump) {
    YiHeadlessPost(kWtMessage, 0, 0, YI_HEADLESS_USER_WINDOW);
    EXPECT_EQ(YiWaitForInput(kWtMessage, 0, false), 0);
    EXPECT_EQ(YiWaitForInput(kWtMessage, 3, false), 1);
    EXPECT_EQ(YiHeadlessPump().nowMs, 3000u);
    EXPECT_EQ(YiAwaitedMessage(), 0u);
    const YValue five = YValueInt(5);
    ASSERT_EQ(YExtEventPut(0x4711, &five, 0, nullptr, 1), 1); // posts the wake-up
    EXPECT_EQ(YiWaitForInput(kWtMessage, 0, false), 2);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_MsgBroken, YSEV_E));
}
} // namespace
