// Program start at the headless process fake: command lines and show commands, the shell
// operation's answer, the table the worker watches and how it grows, the worker's rounds of
// at most 32 processes, and the reports of ended processes to waits and to the dialog.
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "object/core/evservices.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/core/iexec.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwait.h"
#include "wsi/core/iwake.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/iexec.h"
#include "wsiheadless/ipump.h"

namespace {
// A wait's pump at the fake: one round of the worker, then the messages it posted.
int exWorkerThenPump(int) {
    YiExecWorkerRound();
    return YiSystemMessageLoop();
}

// An event the exit report put: its object, event value and two arguments.
struct ExEvent {
    PK_ID object = 0;
    int32_t event = 0, exitCode = 0, user = 0;
};

class ExecTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YExtEventReset();
        YiHeadlessReset();
        YiInDispatch = 0;
        ASSERT_EQ(YiEventStart(YI_HEADLESS_USER_WINDOW), 1);
        ASSERT_EQ(YiExecStart(), 1);
        YEnvDefine("COMSPEC="); // the shell is "cmd.exe" whatever the machine's is
        dialog_ = Started("dialog D\nwindow W { }\n");
        ASSERT_NE(dialog_, 0u);
        Events(); // what the start queued
        YErrorStackClear();
    }
    void TearDown() override {
        YiWaitPump = YiWaitPumpDefault;
        YiExecStop();
        YEnvRemove("COMSPEC");
        YiEventStop();
        YiInputHandlersClear();
        YExtEventReset();
        StartedDialogTest::TearDown();
    }
    // Starts a tracked program whose end the dialog hears of (event 7, user value `user`).
    int StartTracked(int user, bool wait = false, PK_ID object = 0) {
        const YValue event = YValueInt(7), value = YValueInt(user);
        return YiExecute(YI_EXE_NORMAL, YI_SHOW_WINDOW, "prog", nullptr, wait,
                         object ? object : dialog_, &event, &value);
    }
    // Runs the worker until nothing more comes, each round followed by the pump.
    void RunWorker() {
        for (int k = 0; k < 1000 && YiExecWorkerRound(); ++k) YiSystemMessageLoop();
        YiSystemMessageLoop();
    }
    // The exit events put so far, taken from the external ring.
    std::vector<ExEvent> Events() {
        YExtEventDrain();
        std::vector<ExEvent> out;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_INTERNAL, &r)) {
            if (r.argc == 2) out.push_back({r.id, r.event.v.i, r.args[0].v.i, r.args[1].v.i});
            YEventRelease(&r);
        }
        return out;
    }
    uintptr_t Handle(size_t k) { return YiHeadlessExec().started.at(k).handle; }
    PK_ID dialog_ = 0;
};

TEST(ExecLineTest, CommandLinesAndShowCommands) {
    struct Row {
        int mode;
        const char *first, *second, *comspec, *line;
    };
    const Row rows[] = {
        {YI_EXE_SHELL, "prog", "arg", nullptr, "cmd.exe /C prog arg"},
        {YI_EXE_SHELL, "prog", "arg", "", "cmd.exe /C prog arg"},
        {YI_EXE_SHELL, "exit", "3", "C:\\w\\cmd.exe", "C:\\w\\cmd.exe /C exit 3"},
        {YI_EXE_SHELL, "dir", nullptr, nullptr, "cmd.exe /C dir"},
        {YI_EXE_NORMAL, "prog", "a b", "x.exe", "prog a b"},
        {YI_EXE_NORMAL, "prog", "", nullptr, "prog"},
        {0, "prog", "-v", nullptr, "prog -v"},
    };
    for (const Row& r : rows) {
        char* line = nullptr;
        ASSERT_TRUE(YiExecCommandLine(r.mode, r.first, r.second, r.comspec, &line));
        EXPECT_STREQ(line, r.line);
        YMemFree(line);
    }
    const int shows[][2] = {{280, 5}, {281, 0}, {282, 7}, {283, 4}, {284, 5}, {0, 5}, {-1, 5}};
    for (const auto& s : shows) EXPECT_EQ(YiExecShowCommand(s[0]), s[1]) << s[0];
}

// The shell's answer is a success only above 32; 32 itself is an error code.
TEST_F(ExecTest, AShellOperationSucceedsAbove32) {
    const intptr_t answers[][2] = {{33, 1}, {42, 1}, {32, 0}, {31, 0}, {2, 0}, {0, 0}};
    for (const auto& a : answers) {
        YErrorStackClear();
        YiHeadlessExec().shellAnswer = a[0];
        EXPECT_EQ(YiExecute(YI_EXE_COMMAND, YI_SHOW_MIN, "open", "a.txt", 0, 0, nullptr, nullptr),
                  a[1])
            << a[0];
        EXPECT_EQ(TopErrorCode(), a[1] ? 0u : YErrorCode(YE_ProcessStart, YSEV_E)) << a[0];
    }
    ASSERT_FALSE(YiHeadlessExec().shells.empty());
    EXPECT_EQ(YiHeadlessExec().shells[0].operation, "open");
    EXPECT_EQ(YiHeadlessExec().shells[0].file, "a.txt");
    EXPECT_EQ(YiHeadlessExec().shells[0].show, YI_SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(YiHeadlessExec().started.empty()) << "a shell operation starts no process";
}

// An untracked start closes its process at once; a failed start raises ProcessStart; a wait
// or an event without the worker raises NoThread and starts nothing.
TEST_F(ExecTest, StartsWithoutTrackingAndTheirFailures) {
    ASSERT_EQ(YiExecute(YI_EXE_SHELL, YI_SHOW_HIDE, "prog", "arg", 0, 0, nullptr, nullptr), 1);
    const YiHeadlessProcess& p = YiHeadlessExec().started.at(0);
    EXPECT_EQ(p.commandLine, "cmd.exe /C prog arg");
    EXPECT_EQ(p.show, YI_SW_HIDE);
    EXPECT_TRUE(p.closed);
    EXPECT_EQ(YiExecTableUsed(), 0);
    YiHeadlessExec().startFails = true;
    EXPECT_EQ(YiExecute(YI_EXE_NORMAL, YI_SHOW_WINDOW, "prog", nullptr, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ProcessStart, YSEV_E));
    YiHeadlessExec().startFails = false;
    YiExecStop();
    for (int wait : {1, 0}) {
        YErrorStackClear();
        EXPECT_EQ(StartTracked(1, wait), 0);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NoThread, YSEV_E));
    }
    EXPECT_EQ(YiHeadlessExec().started.size(), 1u) << "refused starts start nothing";
    // A worker that cannot start leaves no handler behind.
    YiHeadlessExec().workerFails = true;
    YErrorStackClear();
    EXPECT_EQ(YiExecStart(), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NoThread, YSEV_E));
    EXPECT_EQ(YiInputHandler(nullptr, 0, YI_EXEC_ENDED_FROM, 0, YI_IH_RETRACT, YI_IH_QUIET, 1), 0u);
}

TEST_F(ExecTest, TheTwoMessageNumbersAndTheTableGrowingByFive) {
    EXPECT_EQ(YiExecEndedMessage(), YI_EXEC_ENDED_FROM);
    EXPECT_EQ(YiExecWaitedMessage(), YI_EXEC_WAITED_FROM);
    EXPECT_EQ(YiExecTableSize(), 0);
    for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(StartTracked(k), 1);
        EXPECT_EQ(YiExecTableSize(), k < 5 ? 5 : 10);
    }
    EXPECT_EQ(YiExecTableUsed(), 6);
    EXPECT_EQ(YiHeadlessExec().wakes, 6) << "each start tells the worker";
    for (size_t k = 0; k < 6; ++k) YiHeadlessExec().ends.push_back({Handle(k), 0});
    RunWorker();
    EXPECT_EQ(Events().size(), 6u);
    EXPECT_EQ(YiExecTableUsed(), 0);
    EXPECT_EQ(YiExecTableSize(), 10) << "free entries are kept for later starts";
}

// The worker waits on 32 processes at a time; the others come in as those end, and every
// end is reported with its own exit code and user value.
TEST_F(ExecTest, MoreThan32ProcessesAreAllReported) {
    constexpr int kCount = 40;
    for (int k = 0; k < kCount; ++k) ASSERT_EQ(StartTracked(1000 + k), 1);
    // In reverse: the last ones started end first, though the worker does not wait on them yet.
    for (int k = kCount - 1; k >= 0; --k)
        YiHeadlessExec().ends.push_back({Handle(static_cast<size_t>(k)), k});
    RunWorker();
    EXPECT_TRUE(YiHeadlessExec().ends.empty());
    int most = 0;
    for (const YiHeadlessWorkerWait& w : YiHeadlessExec().waits) most = std::max(most, w.count);
    EXPECT_EQ(most, YI_EXEC_WAITMAX);
    std::vector<ExEvent> events = Events();
    ASSERT_EQ(events.size(), size_t{kCount});
    std::vector<bool> seen(kCount);
    for (const ExEvent& e : events) {
        EXPECT_EQ(e.object, dialog_);
        EXPECT_EQ(e.event, 7);
        ASSERT_GE(e.exitCode, 0);
        ASSERT_LT(e.exitCode, kCount);
        EXPECT_EQ(e.user, 1000 + e.exitCode);
        seen[static_cast<size_t>(e.exitCode)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kCount);
    for (const YiHeadlessProcess& p : YiHeadlessExec().started) EXPECT_TRUE(p.closed);
}

// A wait ends when its own program ends, not when any other tracked program does (each
// end posts the same "ended" message).
TEST_F(ExecTest, AWaitEndsWithItsOwnProgram) {
    ASSERT_EQ(StartTracked(1), 1); // reported by event only
    YiHeadlessExec().ends.push_back({Handle(0), 5});
    YiHeadlessExec().ends.push_back({0x100 + 1, 3}); // the waited one, started next
    YiWaitPump = exWorkerThenPump;
    ASSERT_EQ(StartTracked(2, true), 1);
    EXPECT_TRUE(YiHeadlessExec().ends.empty()) << "the wait ended before its program did";
    EXPECT_EQ(TopErrorCode(), 0u);
    const std::vector<ExEvent> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].exitCode, 5);
    EXPECT_EQ(events[1].exitCode, 3);
    EXPECT_EQ(events[1].user, 2);
    EXPECT_EQ(YiExecTableUsed(), 0);
}

// The user value is the program start's own: a string the caller frees after the start still
// reaches the exit event.
TEST_F(ExecTest, AStringUserValueOutlivesTheCallersCopy) {
    char* text = YMemStrdup("started by me");
    YValue value{};
    value.type = DT_string;
    value.v.s = text;
    const YValue event = YValueInt(7);
    ASSERT_EQ(YiExecute(YI_EXE_NORMAL, YI_SHOW_WINDOW, "prog", nullptr, 0, dialog_, &event, &value),
              1);
    std::memset(text, 'x', std::strlen(text));
    YMemFree(text);
    YiHeadlessExec().ends.push_back({Handle(0), 3});
    RunWorker();
    YExtEventDrain();
    YEventRecord r;
    ASSERT_TRUE(YEvQueueGet(YQUEUE_INTERNAL, &r));
    ASSERT_EQ(r.argc, 2);
    ASSERT_EQ(r.args[1].type, DT_string);
    EXPECT_STREQ(r.args[1].v.s, "started by me");
    YEventRelease(&r);
    EXPECT_EQ(YiExecTableUsed(), 0);
}

// A waited program whose event object is gone: the event cannot be put, the entry is still
// freed, and the worker goes back to waiting without a time-out (no re-post every second).
TEST_F(ExecTest, AnEntryForAGoneObjectIsFreedAfterOneTry) {
    YiHeadlessExec().ends.push_back({0x100, 3});
    YiWaitPump = exWorkerThenPump;
    ASSERT_EQ(StartTracked(1, true, 0x0FFF0FFF), 1);
    EXPECT_EQ(YiExecTableUsed(), 0);
    EXPECT_TRUE(Events().empty());
    YiHeadlessExec().waits.clear();
    YiExecWorkerRound();
    ASSERT_EQ(YiHeadlessExec().waits.size(), 1u);
    EXPECT_EQ(YiHeadlessExec().waits[0].timeoutMs, -1);
}

// Between the worker recording an end (and closing the handle) and the report, the entry
// stays taken: a start meanwhile gets another one, and the report is not lost.
TEST_F(ExecTest, AnEndedEntryIsKeptUntilReported) {
    ASSERT_EQ(StartTracked(11), 1);
    YiHeadlessExec().ends.push_back({Handle(0), 4});
    ASSERT_TRUE(YiExecWorkerRound());
    EXPECT_TRUE(YiHeadlessExec().started[0].closed);
    ASSERT_EQ(StartTracked(12), 1);
    EXPECT_EQ(YiExecTableUsed(), 2);
    // The report waits for the GUI thread; until then the worker re-posts every second.
    YiHeadlessExec().waits.clear();
    YiExecWorkerRound();
    EXPECT_EQ(YiHeadlessExec().waits.at(0).timeoutMs, 1000);
    EXPECT_EQ(YiHeadlessExec().waits.at(0).count, 1) << "the closed handle is not waited on";
    YiSystemMessageLoop();
    const std::vector<ExEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].exitCode, 4);
    EXPECT_EQ(events[0].user, 11);
    EXPECT_EQ(YiExecTableUsed(), 1);
}
} // namespace
