// Input handlers, waits for input and program start under a real window system: a message
// posted from another thread runs its handler on the GUI thread, a wait runs out or is
// broken by an external event from another thread, and a program started through the
// command interpreter reports its exit code and the user value to the dialog.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine_test.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "pk.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/iexec.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"

namespace {
using ExClock = std::chrono::steady_clock;
constexpr unsigned kExMessage = 0x7A51;

long exMsSince(ExClock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(ExClock::now() - start).count());
}

DWORD exHandlerThread = 0;
int exHandler(PK_InputCall*, unsigned, unsigned) {
    exHandlerThread = GetCurrentThreadId();
    return 1;
}

class ExecWindowTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YiSetInstance(reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr)), 0);
        ASSERT_EQ(YiInit(), 1);
        ASSERT_TRUE(YEvQueueInit());
        YExtEventReset();
        const char* text = "dialog D\nvariable integer V := 0;\n";
        YStream* stream = YStreamOpenMemory(text, std::strlen(text), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        YEventLoopReset();
        ASSERT_EQ(YEventStartDialog(dialog_), 1) << Log();
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_INTERNAL, &r)) YEventRelease(&r); // what the start queued
        YApiSetRunState(PK_RS_MainLoop);
        YErrorStackClear();
    }
    void TearDown() override {
        if (dialog_ && YObjectIsLive(dialog_)) {
            YEventStopDialog(dialog_, 0);
            YEventLoop(0);
            YObjectDelete(dialog_, 1, 1, 0, 1);
        }
        YEventLoopReset();
        YiExit();
        YScanSetCurrent(nullptr);
        YExtEventReset();
        YEvQueueReset();
        YApiSetRunState(PK_RS_NotBooted);
        EngineTest::TearDown();
    }
    PK_ID dialog_ = 0;
};

TEST_F(ExecWindowTest, AHandlerRunsOnTheGuiThreadForAPostFromAnotherThread) {
    ASSERT_NE(PK_InputHandler(exHandler, nullptr, kExMessage, 16, 1, 0), 0u);
    HWND user = reinterpret_cast<HWND>(YiEventWindow());
    std::thread poster([user] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PostMessageA(user, kExMessage, 0, 0);
    });
    EXPECT_EQ(PK_WaitForInput(kExMessage, 10, 0), 0);
    poster.join();
    EXPECT_EQ(exHandlerThread, GetCurrentThreadId());
}

TEST_F(ExecWindowTest, AWaitRunsOutOrIsBrokenByAnExternalEvent) {
    auto start = ExClock::now();
    EXPECT_EQ(PK_WaitForInput(kExMessage, 1, 0), 1);
    EXPECT_GE(exMsSince(start), 900);
    const PK_ID dialog = dialog_;
    std::thread sender([dialog] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PK_Value event{0, DT_integer, {}};
        event.v.i = 5;
        PK_SendEvent(dialog, &event, 0, nullptr, 0);
    });
    start = ExClock::now();
    EXPECT_EQ(PK_WaitForInput(kExMessage, 10, 0), 2);
    sender.join();
    EXPECT_LT(exMsSince(start), 5000);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_MsgBroken, YSEV_E));
}

// "cmd /C exit 3": the dialog gets the exit event with 3 and the user value; a waited start
// returns once the program ended.
TEST_F(ExecWindowTest, AShellProgramReportsItsExitCode) {
    const YValue event = YValueInt(7), value = YValueInt(42);
    ASSERT_EQ(YiExecute(YI_EXE_SHELL, YI_SHOW_HIDE, "exit", "3", 0, dialog_, &event, &value), 1)
        << TopErrorCode();
    YEventRecord r;
    bool got = false;
    for (int k = 0; k < 20 && !got; ++k) {
        YiSystemMessageWaitTimed(1);
        got = YEvQueueGet(YQUEUE_INTERNAL, &r) != 0;
    }
    ASSERT_TRUE(got) << "no exit event";
    EXPECT_EQ(r.id, dialog_);
    EXPECT_EQ(r.event.v.i, 7);
    ASSERT_EQ(r.argc, 2);
    EXPECT_EQ(r.args[0].type, PK_Type{DT_integer});
    EXPECT_EQ(r.args[0].v.i, 3);
    EXPECT_EQ(r.args[1].v.i, 42);
    YEventRelease(&r);
    EXPECT_EQ(YiExecTableUsed(), 0);
    // Without a wait the file would not be there yet when the start returns.
    TempDir dir;
    const std::string file = dir.file("done.txt");
    ASSERT_EQ(
        YiExecute(YI_EXE_SHELL, YI_SHOW_HIDE, "echo done >", file.c_str(), 1, 0, nullptr, nullptr),
        1);
    EXPECT_TRUE(dir.exists("done.txt"));
    EXPECT_EQ(YiExecTableUsed(), 0);
}
} // namespace
