// Debugger sessions under the real window system, each in a child process with the debugger
// on: the front end started as rovado.exe from TPK_HOMEDIR with its command line, a rule of a
// shown dialog stopping at a breakpoint, stepping and printing locals; a front end that quits
// mid-session and a missing front end both end the program with code 1.
#include <windows.h>

#include <string>

#include "../startedfixture.h"
#include "ddechild.h"
#include "object/core/label.h"
#include "rule/debug/debug.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"
#include "rule/event/event.h"
#include "wsi/core/iddelink.h"

namespace {
constexpr const char* kDdeSessionNoStart = "PK_DDE_CHILD_NOSTART";
const char* const kDdeSessionDialog =
    "dialog D\n"
    "rule integer Inner(integer X input)\n{\n"
    "    variable integer Y;\n    Y := X * 2;\n    return Y + 1;\n}\n"
    "rule integer Outer()\n{\n"
    "    variable integer Z;\n    Z := Inner(3);\n    Z := Z + 1;\n    return Z;\n}\n"
    "window W { .title \"Debugged\"; .width 200; .height 100; }\n";

// The child: the debugger on with service PKDBGSESSION (the front end started unless told
// not to), the dialog read, announced and shown, a breakpoint on Outer's call of Inner, then
// Outer run: the front end's script does the rest.
class DdeSessionChild : public StartedWindowTest {};
TEST_F(DdeSessionChild, DISABLED_RunsARuleOfAShownDialog) {
    const std::string dir = ddeChildDir();
    ASSERT_NE(dir, "");
    ddeChildExitsForReal(log_, errWin_);
    YiDdeLinkInstall();
    SetProcessEnv("TPK_HOMEDIR", dir.c_str());
    YDebugOptions options;
    options.connection = "DDE:PKDBGSESSION";
    options.autostart = std::getenv(kDdeSessionNoStart) == nullptr;
    YDebugDdeWaitSeconds = options.autostart ? 1 : 0; // a started front end needs a moment
    options.script = "t.dlg";
    options.args = "-script " + dir + "\\script.txt -journal " + dir + "\\journal.txt";
    YDebugSetOptions(options);
    // Read and announced as the loader announces a dialog file (the front end is reached
    // then), then shown.
    YStream* text = YStreamOpenMemory(kDdeSessionDialog, strlen(kDdeSessionDialog), YSM_TEXT);
    dialog_ = YParseStream(text, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(text);
    ASSERT_NE(dialog_, 0u) << ErrWin();
    YDebugModuleStarted(dialog_);
    ASSERT_EQ(YEventStartDialog(dialog_), 1) << Log() << ErrWin();
    ASSERT_TRUE(IsWindowVisible(Peer(Find(dialog_, "W"))));
    long outer = 0;
    ASSERT_TRUE(YDebugParseRule("Outer", &outer));
    ASSERT_NE(YDebugAddBreakpoint(outer, 5, true, nullptr, 0), nullptr);
    const PK_ID rule = YLabelResolve(YLabelLookup(YIdModuleObject(dialog_), "Outer"), 0);
    PK_ID self = dialog_;
    YValue result;
    ASSERT_EQ(YEvalCallRule(rule, &self, 0, nullptr, &result), 1);
    EXPECT_EQ(result.v.i, 8);
    // The program ends: its exit notice, the conversation closed, exit code 0.
    YDebugExitNotice();
    YDebugDropInput();
    YStreamClose(YDebug.out);
    YDebug.out = nullptr;
    YDebugHost.exit(::testing::Test::HasFailure() ? 2 : 0);
}

// Runs the child against a front end with `script` (none when empty); its exit code, its
// diagnostics and the front end's journal.
struct DdeSessionRun {
    int code;
    std::string log, journal;
};
DdeSessionRun ddeSessionRun(const TempDir& dir, const char* script) {
    std::string args;
    if (script)
        args = ddeFrontendArgs(dir, script);
    else
        SetProcessEnv(kDdeSessionNoStart, "1");
    DdeSessionRun run{};
    run.code = ddeRunChild("DdeSessionChild.DISABLED_RunsARuleOfAShownDialog", dir);
    SetProcessEnv(kDdeSessionNoStart, nullptr);
    run.log = dir.exists("child.log") ? dir.read("child.log") : "";
    if (script) run.journal = ddeJournal(dir);
    return run;
}

TEST(DdeSession, StopsAtABreakpointStepsAndPrintsLocals) {
    TempDir dir;
    DdeSessionRun run =
        ddeSessionRun(dir, "break Inner\ncontinue\nprint X\nstep\nprint Y\nstack\nfinish\n"
                           "print Z\ncontinue\n");
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string home = ddeWinPath(dir.path());
    const std::string commandLine = home +
                                    "/rovado.exe -service PKDBGSESSION -stayalive=false "
                                    "-dialog t.dlg -script " +
                                    home + "\\script.txt -journal " + home + "\\journal.txt\n";
    ASSERT_EQ(run.journal.substr(0, commandLine.size()), commandLine);
    EXPECT_EQ(run.journal.substr(commandLine.size()),
              ":18\n-m1: D\n"
              ":16\n-m1.r2:       5     Z := Inner(3);\n:3\n->\n"
              ":12\n-Bp   1: D.Outer                       , line    5,  enabled\n"
              "-Bp   2: D.Inner                       , line    5,  enabled\n:3\n->\n"
              ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n:8\n-3\n:3\n->\n"
              ":16\n-m1.r1:       6     return (Y + 1);\n:3\n->\n:8\n-6\n:3\n->\n"
              ":10\n-  1:                        D.Outer    5\n"
              "-  2:                        D.Inner    6\n:3\n->\n"
              ":16\n-m1.r2:       6     Z := (Z + 1);\n:3\n->\n:8\n-7\n:3\n->\n"
              ":17\n-\n");
}

TEST(DdeSession, AFrontEndQuittingMidSessionEndsWithOne) {
    TempDir dir;
    DdeSessionRun run = ddeSessionRun(dir, "print 1+2\n!quit\n");
    EXPECT_EQ(run.code, 1) << run.log << run.journal;
    EXPECT_NE(run.log.find("Lost connection to debugger user interface"), std::string::npos)
        << run.log;
    EXPECT_NE(run.journal.find(":8\n-3\n:3\n->\n"), std::string::npos) << run.journal;
}

TEST(DdeSession, WithoutAFrontEndTheProgramEndsWithOne) {
    TempDir dir;
    DdeSessionRun run = ddeSessionRun(dir, nullptr);
    EXPECT_EQ(run.code, 1);
    std::string tries;
    for (int i = 1; i <= YDEBUG_DDE_ATTEMPTS; ++i) {
        tries += "[E: Could not connect via DDE to service PKDBGSESSION.]\n";
        if (i < YDEBUG_DDE_ATTEMPTS)
            tries += "[I: Waiting five seconds before another try (try " + std::to_string(i) +
                     " of 10).]\n";
    }
    EXPECT_NE(run.log.find(tries + "[E: Could not connect to PKDBGSESSION via DDE.]\n"
                                   "[E: Could not connect to debugger via `DDE:PKDBGSESSION' "
                                   "(have available: DDE:)]\n"
                                   "[E: Aborting debugger: cannot connect to user interface.]\n"
                                   "[E: Could not initialize user interface of debugger]\n"),
              std::string::npos)
        << run.log;
}
} // namespace
