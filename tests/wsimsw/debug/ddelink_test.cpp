// The DDEML link to the debugger front end, against the test front end (rovado.exe beside this
// program, copied into a folder of its own): its command line, lines read by request, output
// written by poke (also past the buffer), an oversized answer, no front end at all, and a
// front end that quits mid-session, seen by a child process that ends with code 1.
#include <windows.h>

#include <ddeml.h>

#include <cstring>
#include <string>
#include <vector>

#include "ddechild.h"
#include "engine_test.h"
#include "file/error.h"
#include "file/stream.h"
#include "rule/debug/debug.h"
#include "rule/debug/debug_int.h"
#include "sysdep/sysdep.h"
#include "wsi/core/iddelink.h"

namespace {
// Reads one line (without its newline); false at the end of input.
bool ddeReadLine(YStream* in, std::string* line) {
    line->clear();
    for (int c; (c = YStreamGetc(in)) >= 0;) {
        if (c == '\n') return true;
        line->push_back(static_cast<char>(c));
    }
    return !line->empty();
}

// The front end's command line for a service.
std::string ddeFrontend(const TempDir& dir, const char* service, const std::string& script) {
    std::string args = ddeFrontendArgs(dir, script);
    return ddeWinPath(dir.file("rovado.exe")) + " -service " + service + " -stayalive=false " +
           args;
}

class DdeLinkTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = YDebugDde;
        YiDdeLinkInstall();
    }
    void TearDown() override {
        YStreamClose(in_);
        YStreamClose(out_);
        YDebugDde = saved_;
        EngineTest::TearDown();
    }
    // Starts the front end on `script` and connects to it.
    void Connect(const char* service, const std::string& script) {
        ASSERT_EQ(YDebugDde.launch(ddeFrontend(dir_, service, script).c_str()), 1);
        ASSERT_EQ(YDebugDde.connect(service, YDEBUG_DDE_ATTEMPTS, 1, &in_, &out_), 1) << Log();
    }
    // Ends the conversation and waits until the front end has written what it was given.
    std::string Journal() {
        YStreamClose(in_);
        YStreamClose(out_);
        in_ = out_ = nullptr;
        return ddeJournal(dir_);
    }
    TempDir dir_;
    YDebugDdeOps saved_{};
    YStream* in_ = nullptr;
    YStream* out_ = nullptr;
};

TEST(DdeErrorName, NamesEveryDdemlErrorAndNothingElse) {
    const struct {
        unsigned code;
        const char* name;
    } cases[] = {
        {DMLERR_ADVACKTIMEOUT, "ADVACKTIMEOUT"},
        {DMLERR_BUSY, "BUSY"},
        {DMLERR_DATAACKTIMEOUT, "DATAACKTIMEOUT"},
        {DMLERR_DLL_NOT_INITIALIZED, "DLL_NOT_INITIALIZED"},
        {DMLERR_DLL_USAGE, "DLL_USAGE"},
        {DMLERR_EXECACKTIMEOUT, "EXECACKTIMEOUT"},
        {DMLERR_INVALIDPARAMETER, "INVALIDPARAMETER"},
        {DMLERR_LOW_MEMORY, "LOW_MEMORY"},
        {DMLERR_MEMORY_ERROR, "MEMORY_ERROR"},
        {DMLERR_NOTPROCESSED, "NOTPROCESSED"},
        {DMLERR_NO_CONV_ESTABLISHED, "NO_CONV_ESTABLISHED"},
        {DMLERR_POKEACKTIMEOUT, "POKEACKTIMEOUT"},
        {DMLERR_POSTMSG_FAILED, "POSTMSG_FAILED"},
        {DMLERR_REENTRANCY, "REENTRANCY"},
        {DMLERR_SERVER_DIED, "SERVER_DIED"},
        {DMLERR_SYS_ERROR, "SYS_ERROR"},
        {DMLERR_UNADVACKTIMEOUT, "UNADVACKTIMEOUT"},
        {DMLERR_UNFOUND_QUEUE_ID, "UNFOUND_QUEUE_ID"},
        {DMLERR_NO_ERROR, "UNKNOWN_ERROR"},
        {DMLERR_LAST + 1, "UNKNOWN_ERROR"},
    };
    for (const auto& c : cases) EXPECT_STREQ(YiDdeErrorName(c.code), c.name) << std::hex << c.code;
}

TEST_F(DdeLinkTest, LinesComeByRequestAndOutputGoesByPoke) {
    std::string longLine(1024, 'x'); // the whole buffer, without its newline
    Connect("PKDDELINES", "break r1 12\n\"quoted word\"\n" + longLine.substr(1) + "\n");
    std::string line;
    ASSERT_TRUE(ddeReadLine(in_, &line));
    EXPECT_EQ(line, "break r1 12");
    ASSERT_TRUE(ddeReadLine(in_, &line)) << Log();
    EXPECT_EQ(line, "\"quoted word\"");
    ASSERT_TRUE(ddeReadLine(in_, &line)) << Log();
    EXPECT_EQ(line, longLine.substr(1));

    // Output within the buffer, then three buffers' worth in one flush.
    std::string big;
    for (int i = 0; i < 500; ++i) big += "line " + std::to_string(i) + "\n";
    ASSERT_GT(big.size(), 3 * 1024u);
    YStreamWrite(out_, ":3\n->\n", 6);
    EXPECT_EQ(YStreamFlush(out_, 0), 1);
    EXPECT_EQ(YStreamFlush(out_, 0), 1); // nothing pending: nothing sent
    for (char c : big) YStreamPutc(out_, c);
    EXPECT_EQ(YStreamFlush(out_, 0), 1);
    EXPECT_EQ(out_->error, 0);

    std::string journal = Journal();
    std::string first = journal.substr(0, journal.find('\n'));
    EXPECT_NE(first.find("rovado.exe -service PKDDELINES -stayalive=false -script "),
              std::string::npos)
        << first;
    EXPECT_EQ(journal.substr(first.size() + 1), ":3\n->\n" + big);
    EXPECT_EQ(Log().find("DdeClientTransaction"), std::string::npos) << Log();
}

TEST_F(DdeLinkTest, AnAnswerLongerThanTheBufferEndsTheInput) {
    Connect("PKDDELONG", "first\n" + std::string(1100, 'y') + "\nnever read\n");
    std::string line;
    ASSERT_TRUE(ddeReadLine(in_, &line));
    EXPECT_EQ(line, "first");
    EXPECT_EQ(YStreamGetc(in_), -1);
    EXPECT_NE(in_->error, 0);
    EXPECT_EQ(YStreamGetc(in_), -1); // ended for good, no further request
}

TEST_F(DdeLinkTest, WithoutAFrontEndEveryTryFailsAndIsReported) {
    EXPECT_EQ(YDebugDde.connect("PKDDENOBODY", 3, 1, &in_, &out_), 0);
    EXPECT_EQ(in_, nullptr);
    EXPECT_EQ(Log(), "[E: Could not connect via DDE to service PKDDENOBODY.]\n"
                     "[I: Waiting five seconds before another try (try 1 of 2).]\n"
                     "[E: Could not connect via DDE to service PKDDENOBODY.]\n"
                     "[I: Waiting five seconds before another try (try 2 of 2).]\n"
                     "[E: Could not connect via DDE to service PKDDENOBODY.]\n");
    // The link is free again: a front end that is there is reached.
    Connect("PKDDEAFTER", "hello\n");
    std::string line;
    ASSERT_TRUE(ddeReadLine(in_, &line));
    EXPECT_EQ(line, "hello");
}

// The front end ends the conversation while the engine is not waiting for it. Where the
// system tells the link (its disconnect notice, when messages are pumped) the debugger stops
// with code 1; either way the next read fails at once, as the end of the input, and never
// waits for an answer that cannot come.
std::vector<int> ddeStopExits;
TEST_F(DdeLinkTest, AConversationEndedByTheFrontEndEndsTheInput) {
    const YDebugHostOps host = YDebugHost;
    ddeStopExits.clear();
    YDebugHost = {[] {}, [](int code) { ddeStopExits.push_back(code); }, [](bool) {}};
    Connect("PKDDEEND", "hello\n!end\n");
    std::string line;
    ASSERT_TRUE(ddeReadLine(in_, &line));
    EXPECT_EQ(line, "hello");
    for (int i = 0; i < 10; ++i) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(100);
    }
    EXPECT_EQ(YStreamGetc(in_), -1);
    EXPECT_NE(in_->error, 0);
    YDebugHost = host;
    YDebug.connection = 0;
    if (ddeStopExits.empty()) {
        EXPECT_NE(Log().find("[W: Could not DdeClientTransaction/REQUEST: "), std::string::npos)
            << Log();
    } else {
        EXPECT_EQ(ddeStopExits, std::vector<int>{1});
        EXPECT_NE(Log().find("[E: Lost connection to debugger user interface]\n"),
                  std::string::npos)
            << Log();
    }
}

TEST(DdeLaunch, AProgramThatCannotStartIsAFailure) {
    YDebugDdeOps saved = YDebugDde;
    YiDdeLinkInstall();
    EXPECT_EQ(YDebugDde.launch("C:\\no\\such\\folder\\rovado.exe -service X"), 0);
    YDebugDde = saved;
}

// Run by the test below in a child process: connects, echoes what it reads back to the front
// end, and ends through the lost connection. Its diagnostics go to child.log in its folder.
class DdeLinkChild : public EngineTest {};
TEST_F(DdeLinkChild, DISABLED_LosesTheFrontEnd) {
    ASSERT_NE(ddeChildDir(), "");
    ddeChildExitsForReal(log_, errWin_);
    YiDdeLinkInstall();
    YStream *in = nullptr, *out = nullptr;
    ASSERT_EQ(YDebugDde.connect("PKDDEQUIT", YDEBUG_DDE_ATTEMPTS, 1, &in, &out), 1);
    std::string line;
    while (ddeReadLine(in, &line)) {
        line += "\n";
        YStreamWrite(out, line.data(), line.size());
        YStreamFlush(out, 0);
    }
    YDebugStop(); // what the debugger does with an input that failed
}

TEST(DdeLinkLost, AFrontEndThatQuitsEndsTheProgramWithOne) {
    TempDir dir;
    std::string frontend = ddeFrontend(dir, "PKDDEQUIT", "step\nprint x\n!quit\nnever\n");
    ASSERT_GT(WinExec(frontend.c_str(), SW_SHOWNORMAL), 31u);
    EXPECT_EQ(ddeRunChild("DdeLinkChild.DISABLED_LosesTheFrontEnd", dir), 1);
    // The end of the conversation reaches the child as its disconnect notice or, while it
    // waits for an answer, as that request failing: either way the connection is lost.
    std::string log = dir.read("child.log");
    EXPECT_NE(log.find("Lost connection to debugger user interface"), std::string::npos) << log;
    EXPECT_NE(ddeJournal(dir).find("step\nprint x\n"), std::string::npos);
}
} // namespace
