// The rule debugger's commands, stopped in a rule two frames deep: each case runs command
// lines and compares the framed output byte for byte and the lists and stop-word counts
// afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file/stream.h"
#include "rule/debug/debugcmd.h"
#include "rule/debug/debugcmd_pending_link.h"

namespace {

// Rules 1 and 2 in module 1, 3 and 4 in module 2; stopped in rule 2 (line 2) called from
// rule 1 (line 3).
void DebugcmdWorld() {
    YDebugPending.rules = {
        {1, "main.start", "rule start\n{\n  a := 1;\n  helper();\n  b := 2;\n}\n", {3, 4, 5}, {}},
        {1, "main.helper", "rule helper\n{\n  c := 3;\n  d := 4;\n}\n", {3, 4}, {}},
        {2, "Dialog.xyButton.press", "rule press\n{\n  e := 5;\n}\n", {3}, {}},
        {2, "other", "rule other\n{\n  f := 6;\n}\n", {3}, {}},
    };
    YDebugPending.frames = {{1, 4}, {2, 3}};
}

class DebugCmdTest : public ::testing::Test {
  protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        YDebugPendingEnd();
        EXPECT_EQ(YDebugPending.evalRules, 0);
        YDebugPending.evalRules = 0;
        YStreamClose(out_);
    }
    void Start() {
        DebugcmdWorld();
        out_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YDebugPendingStart(out_);
    }
    // Runs lines (and the command files they push); the output they gave.
    std::string Run(const std::vector<std::string>& lines) {
        size_t before = 0;
        YStreamStringText(out_, &before);
        for (const std::string& line : lines) {
            YDebugExecLine(line.c_str());
            YDebugPendingDrain();
        }
        size_t after = 0;
        const char* text = YStreamStringText(out_, &after);
        return std::string(text + before, after - before);
    }
    static unsigned Count(long rule, size_t statement) {
        return YDebugPending.rules[static_cast<size_t>(rule - 1)].counts[statement];
    }
    static int Breakpoints() {
        int n = 0;
        for (const YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next) ++n;
        return n;
    }
    YStream* out_ = nullptr;
};

std::string Usage(const char* name) {
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        if (std::string(c->name) == name)
            return ":14\n-Usage: " + std::string(name) + c->usage + "\n";
    return "?";
}

struct DebugcmdCase {
    const char* name;
    std::vector<std::string> setup;
    std::vector<std::string> lines;
    std::string output;
};

void PrintTo(const DebugcmdCase& c, std::ostream* os) {
    *os << c.name;
}

std::string DebugcmdName(const ::testing::TestParamInfo<DebugcmdCase>& param) {
    return param.param.name;
}

const std::string kBpHelper3 = "-Bp   1: main.helper                   , line    3,  enabled\n";

class DebugCmdOutput : public DebugCmdTest, public ::testing::WithParamInterface<DebugcmdCase> {};

TEST_P(DebugCmdOutput, GivesItsReply) {
    const DebugcmdCase& c = GetParam();
    Run(c.setup);
    EXPECT_EQ(Run(c.lines), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Breakpoints, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"LineOfCurrentRule", {}, {"break 3"}, ":12\n" + kBpHelper3},
        DebugcmdCase{"CurrentLine", {}, {"break"}, ":12\n" + kBpHelper3},
        DebugcmdCase{"RuleEntryShowsFirstLine",
                     {},
                     {"break r3"},
                     ":12\n-Bp   1: Dialog.xyButton.press         , line    3,  enabled\n"},
        DebugcmdCase{"RuleByTitleTail",
                     {},
                     {"break start 5"},
                     ":12\n-Bp   1: main.start                    , line    5,  enabled\n"},
        DebugcmdCase{"DisabledWithCondition",
                     {},
                     {"break r1 4 disabled if x\\ >\\ 1"},
                     ":12\n-Bp   1: main.start                    , line    4, disabled if x > "
                     "1\n"},
        DebugcmdCase{"IfWithoutCondition",
                     {},
                     {"break r3 if", "bplist"},
                     ":2\n-need condition after \"if\"\n" + Usage("break") + ":12\n"},
        DebugcmdCase{"ConditionDoesNotCompile",
                     {},
                     {"break 3 if x!", "bplist"},
                     ":2\n-<syntax error in condition>\n" + Usage("break") + ":12\n"},
        DebugcmdCase{"WordLeftOver",
                     {},
                     {"break 3 disabled now"},
                     ":2\n-Invalid argument `now'\n" + Usage("break")},
        DebugcmdCase{"UnknownRuleIsNoRule",
                     {},
                     {"break r99"},
                     ":2\n-Invalid argument `r99'\n" + Usage("break")},
        DebugcmdCase{"NoStatementAtLine",
                     {},
                     {"break 9"},
                     ":2\n-Could not set breakpoint at rule `main.helper', line 9\n"},
        DebugcmdCase{"ListAfterEach",
                     {"break 3"},
                     {"break r1 5 disabled"},
                     ":12\n" + kBpHelper3 +
                         "-Bp   2: main.start                    , line    5, disabled\n"},
        DebugcmdCase{"DeleteKeepsEarlierThenUsage",
                     {"break 3"},
                     {"delete 1 99", "bplist"},
                     ":2\n-Could not delete breakpoint 99\n" + Usage("delete") + ":12\n"},
        DebugcmdCase{"DeleteNeedsNumbers", {"break 3"}, {"delete x"}, Usage("delete")},
        DebugcmdCase{"DeleteNeedsAnArgument", {}, {"delete"}, Usage("delete")},
        DebugcmdCase{"DisableUnknown",
                     {"break 3"},
                     {"disable 1 2"},
                     ":2\n-Could not disable breakpoint 2\n" + Usage("disable")},
        DebugcmdCase{"EnableUnknown",
                     {},
                     {"enable 4"},
                     ":2\n-Could not enable breakpoint 4\n" + Usage("enable")},
        DebugcmdCase{"EnableDisabled", {"break 3 disabled"}, {"enable 1"}, ":12\n" + kBpHelper3},
        DebugcmdCase{"BplistTakesNoArgument", {}, {"bplist 1"}, Usage("bplist")},
        DebugcmdCase{"RuntoNoStatement",
                     {},
                     {"runto r1 2"},
                     ":2\n-Cannot run to line 2 in rule r1: `main.start'\n"},
        DebugcmdCase{"RuntoNeedsLine", {}, {"runto r1"}, Usage("runto")},
        DebugcmdCase{"RuntoTooMany", {}, {"runto r1 3 4"}, Usage("runto")}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    Displays, DebugCmdOutput,
    ::testing::Values(DebugcmdCase{"InCurrentRule",
                                   {},
                                   {"display a"},
                                   ":13\n-Displayed expr 1: a in rule `main.helper'\n"},
                      DebugcmdCase{"InGivenRule",
                                   {"display a"},
                                   {"display b\\ +\\ 1 r3"},
                                   ":13\n-Displayed expr 1: a in rule `main.helper'\n"
                                   "-Displayed expr 2: b + 1 in rule `Dialog.xyButton.press'\n"},
                      DebugcmdCase{"NotARule", {}, {"display a r99"}, Usage("display")},
                      DebugcmdCase{"DoesNotCompile",
                                   {},
                                   {"display a!", "dplist"},
                                   ":2\n-Could not establish displayed expression `a!'\n:13\n"},
                      DebugcmdCase{"UndisplayGoesOnAfterUnknown",
                                   {"display a", "display b"},
                                   {"undisplay 99 1"},
                                   ":2\n-Could not find displayed expression 99\n"
                                   ":13\n-Displayed expr 2: b in rule `main.helper'\n"},
                      DebugcmdCase{"UndisplayNotANumber",
                                   {"display a"},
                                   {"undisplay x", "dplist"},
                                   Usage("undisplay") +
                                       ":13\n-Displayed expr 1: a in rule `main.helper'\n"},
                      DebugcmdCase{"DplistTakesNoArgument", {}, {"dplist x"}, Usage("dplist")}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    Frames, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"Stack",
                     {},
                     {"stack"},
                     ":10\n-  1:                     main.start    4\n"
                     "-  2:                    main.helper    3\n"},
        DebugcmdCase{"DownAtInnermost", {}, {"down"}, ":2\n-Cannot go down: stack depth is 2\n"},
        DebugcmdCase{"UpAtTop", {"up"}, {"up"}, ":2\n-Cannot go up: already at top\n"},
        DebugcmdCase{"UpThenDown", {}, {"up", "down"}, ""},
        DebugcmdCase{"UpTakesNoArgument", {}, {"up 1"}, Usage("up")},
        DebugcmdCase{"ListAroundCurrentLine",
                     {"up"},
                     {"list"},
                     ":5\n-       2 {\n:5\n-       3   a := 1;\n:5\n-       4   helper();\n"
                     ":5\n-       5   b := 2;\n:5\n-       6 }\n"},
        DebugcmdCase{"ListWholeRule",
                     {},
                     {"list r4"},
                     ":5\n-       1 rule other\n:5\n-       2 {\n:5\n-       3   f := 6;\n"
                     ":5\n-       4 }\n"},
        DebugcmdCase{"ListRuleAtLine",
                     {},
                     {"list other 1"},
                     ":5\n-       1 rule other\n:5\n-       2 {\n:5\n-       3   f := 6;\n"
                     ":5\n-       4 }\n"},
        DebugcmdCase{
            "ListNeither", {}, {"list x"}, ":2\n-Invalid argument `x' (neither line nor rule)\n"},
        DebugcmdCase{"ListNotARule", {}, {"list x 1"}, ":2\n-Invalid argument `x' (not a rule)\n"},
        DebugcmdCase{
            "ListNotALine", {}, {"list r1 x"}, ":2\n-Invalid argument `x' (not a line number)\n"},
        DebugcmdCase{"ListTooMany", {}, {"list r1 1 2"}, ":2\n-Invalid number of arguments (3)\n"},
        DebugcmdCase{"ListHugeLine", {}, {"list 99999999"}, ""}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    Values, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"PrintSyntaxError", {}, {"print a!"}, ":8\n-<Syntax error>\n"},
        DebugcmdCase{"PrintFails", {}, {"print a?"}, ":8\n-<Error while evaluating expression>\n"},
        DebugcmdCase{"PrintNeedsOneWord", {}, {"print a b"}, Usage("print")},
        DebugcmdCase{"EvalQuiet", {}, {"eval a:=1"}, ""},
        DebugcmdCase{"EvalSyntaxError", {}, {"eval a!"}, ":8\n-<Syntax error>\n"},
        DebugcmdCase{"EvalFails", {}, {"eval a?"}, ":8\n-<Error while evaluating statement>\n"},
        DebugcmdCase{"EvalNeedsOneWord", {}, {"eval"}, Usage("eval")}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    Rules, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"All",
                     {},
                     {"rules"},
                     ":9\n-r1: `main.start' (module m1)\n-r2: `main.helper' (module m1)\n"
                     "-r3: `Dialog.xyButton.press' (module m2)\n-r4: `other' (module m2)\n"},
        DebugcmdCase{"TwoLettersAnywhere",
                     {},
                     {"rules -p *xy*"},
                     ":9\n-r3: `Dialog.xyButton.press' (module m2)\n"},
        DebugcmdCase{"OfModule",
                     {},
                     {"rules m2"},
                     ":9\n-r3: `Dialog.xyButton.press' (module m2)\n-r4: `other' (module m2)\n"},
        DebugcmdCase{"ModuleAndPattern",
                     {},
                     {"rules m1 -p main.?e*"},
                     ":9\n-r2: `main.helper' (module m1)\n"},
        DebugcmdCase{"WholeTitle", {}, {"rules -p main"}, ":9\n"},
        DebugcmdCase{"StarsBacktrack",
                     {},
                     {"rules -p *s*s*"},
                     ":9\n-r3: `Dialog.xyButton.press' (module m2)\n"},
        DebugcmdCase{"UnknownModule", {}, {"rules m7"}, ":9\n"},
        DebugcmdCase{"ModuleWithoutNumber", {}, {"rules mx"}, Usage("rules")},
        DebugcmdCase{"PatternMissing", {}, {"rules -p"}, Usage("rules")},
        DebugcmdCase{"OtherWord", {}, {"rules m1 -x a"}, Usage("rules")},
        DebugcmdCase{"WordAfterPattern", {}, {"rules -p a b"}, Usage("rules")}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    State, DebugCmdOutput,
    ::testing::Values(DebugcmdCase{"Empty", {}, {"state"}, ":11\n"},
                      DebugcmdCase{"BreakpointsThenDisplays",
                                   {"display a\\ \\\\\\ b r3",
                                    "break r1 4 disabled if x\\ >\\ \"a b\"", "break 3"},
                                   {"state"},
                                   ":11\n-break r1 4 disabled if x\\ >\\ \"a b\"\n-break r2 3\n"
                                   "-display a\\ \\\\\\ b r3\n"},
                      DebugcmdCase{"TooManyWords", {}, {"state a b"}, Usage("state")},
                      DebugcmdCase{"ExecuteMissingFile",
                                   {},
                                   {"execute /nonexistent/cmds"},
                                   ":2\n-Could not open file `/nonexistent/cmds' for reading.\n"},
                      DebugcmdCase{"StateToUnwritable",
                                   {},
                                   {"state /nonexistent/dir/state"},
                                   ":2\n-Could not open file `/nonexistent/dir/state'\n"},
                      DebugcmdCase{"ExecuteNeedsFile", {}, {"execute"}, Usage("execute")}),
    DebugcmdName);

// The resuming commands set their mode and take no argument; a wrong call leaves the loop
// waiting.
TEST_F(DebugCmdTest, ResumeModes) {
    const struct {
        const char* line;
        int mode;
    } cases[] = {{"continue", YDR_CONTINUE}, {"c", YDR_CONTINUE},
                 {"step", YDR_STEP},         {"s", YDR_STEP},
                 {"next", YDR_NEXT},         {"finish", YDR_FINISH},
                 {"continue now", YDR_NONE}, {"step 2", YDR_NONE},
                 {"next x", YDR_NONE},       {"finish 1", YDR_NONE}};
    for (const auto& c : cases) {
        YDebug.resume = YDR_NONE;
        Run({c.line});
        EXPECT_EQ(YDebug.resume, c.mode) << c.line;
    }
}

TEST_F(DebugCmdTest, UpAndDownSelectFramesAndAskForTheLocation) {
    Run({"up"});
    EXPECT_EQ(YDebug.frame, 1);
    EXPECT_TRUE(YDebug.showLocation);
    YDebug.showLocation = false;
    Run({"up"});
    EXPECT_EQ(YDebug.frame, 1);
    EXPECT_FALSE(YDebug.showLocation);
    Run({"down", "down"});
    EXPECT_EQ(YDebug.frame, 2);
    // the current rule follows the frame
    EXPECT_EQ(Run({"up", "break"}),
              ":12\n-Bp   1: main.start                    , line    4,  enabled\n");
}

TEST_F(DebugCmdTest, HelpListsEveryCommandInOrder) {
    std::string expected = ":6\n";
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        expected += "-" + std::string(c->name) + c->usage + "\n";
    EXPECT_EQ(Run({"help"}), expected);
    EXPECT_EQ(Run({"help me"}), Usage("help"));
    EXPECT_EQ(std::string(YDebugCommand[0].usage),
              " [<rule>] [<line>] [disabled] [if <condition>]: break at current or given rule "
              "and/or line (if wished: disable this breakpoint, or only break if condition is "
              "fulfilled)");
    const char* names[] = {"break",  "bplist", "continue", "disable",   "display",
                           "delete", "down",   "dplist",   "enable",    "execute",
                           "eval",   "finish", "help",     "list",      "modules",
                           "next",   "print",  "quit",     "rules",     "step",
                           "stack",  "state",  "up",       "undisplay", "runto"};
    int k = 0;
    for (const char* name : names) EXPECT_STREQ(YDebugCommand[k++].name, name);
    EXPECT_EQ(YDebugCommand[25].name, nullptr);
}

TEST_F(DebugCmdTest, PrintShowsTheValue) {
    const std::string out = Run({"print abc"});
    EXPECT_EQ(out.substr(0, 4), ":8\n-");
    EXPECT_NE(out.find("abc"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '\n');
}

TEST_F(DebugCmdTest, ModulesInOrderOfFirstSight) {
    const std::string out = Run({"modules"});
    EXPECT_EQ(out.substr(0, 8), ":7\n-m1: ") << out;
    EXPECT_NE(out.find("\n-m2: "), std::string::npos) << out;
    EXPECT_EQ(Run({"modules 1"}), Usage("modules"));
}

// The stop word counts its enabled breakpoints and a pending run-to, whatever the order of
// the changes.
TEST_F(DebugCmdTest, StopWordCountsEnabledBreakpoints) {
    const struct {
        std::vector<std::string> lines;
        unsigned count; // rule 2, its first statement (line 3)
        int breakpoints;
    } cases[] = {
        {{"break 3 disabled"}, 0, 1},
        {{"break 3 disabled", "enable 1"}, 1, 1},
        {{"break 3 disabled", "enable 1", "delete 1"}, 0, 0},
        {{"break 3", "break 3", "break 3"}, 3, 3},
        {{"break 3", "break 3", "break 3", "delete 1 3"}, 1, 1},
        {{"break 3", "disable 1", "disable 1"}, 0, 1},
        {{"break 3", "enable 1", "enable 1"}, 1, 1},
        {{"break 3 disabled", "delete 1"}, 0, 0},
        {{"break 3", "disable 1 7"}, 0, 1},
        {{"break 3 if x!"}, 0, 0},
        {{"runto 3"}, 1, 0},
        {{"runto 3", "break 3"}, 2, 1},
    };
    for (const auto& c : cases) {
        YDebugPendingEnd();
        YStreamClose(out_);
        Start();
        Run(c.lines);
        EXPECT_EQ(Count(2, 0), c.count) << c.lines.back();
        EXPECT_EQ(Breakpoints(), c.breakpoints) << c.lines.back();
    }
}

TEST_F(DebugCmdTest, RuntoSetsTheTarget) {
    EXPECT_EQ(Run({"runto main.start 5"}), "");
    EXPECT_TRUE(YDebug.runToPending);
    EXPECT_EQ(YDebug.runToRule, 1);
    EXPECT_EQ(YDebug.runToLine, 5);
    EXPECT_EQ(YDebug.resume, YDR_CONTINUE);
    EXPECT_EQ(Count(1, 2), 1u);
    // a second target replaces the first
    Run({"runto 4"});
    EXPECT_EQ(Count(1, 2), 0u);
    EXPECT_EQ(Count(2, 1), 1u);
    EXPECT_EQ(YDebug.runToRule, 2);
}

// A full stop word refuses the breakpoint, the enable and the run-to in the link's words.
TEST_F(DebugCmdTest, FullStopWordRefuses) {
    Run({"break 3 disabled"});
    YDebugPending.rules[1].counts[0] = 255;
    const std::string refused = Run({"break 3"});
    EXPECT_EQ(refused.substr(0, 3), ":2\n");
    EXPECT_EQ(refused.find(":12"), std::string::npos) << refused;
    EXPECT_EQ(Breakpoints(), 1);
    EXPECT_EQ(Run({"enable 1"}), refused);
    EXPECT_FALSE(YDebug.breakpoints->enabled);
    EXPECT_EQ(Run({"runto 3"}), refused);
    EXPECT_FALSE(YDebug.runToPending);
    EXPECT_EQ(YDebug.resume, YDR_NONE);
    EXPECT_EQ(Count(2, 0), 255u);
    YDebugPending.rules[1].counts[0] = 0;
}

struct DebugcmdHost {
    std::string calls;
};
DebugcmdHost debugcmdHost;

TEST_F(DebugCmdTest, QuitEndsWithoutTheExitNotice) {
    YDebugHostOps saved = YDebugHost;
    YDebugHost.exitNotice = [](bool on) {
        debugcmdHost.calls += on ? "notice on," : "notice off,";
    };
    YDebugHost.shutdown = [] { debugcmdHost.calls += "shutdown,"; };
    YDebugHost.exit = [](int code) { debugcmdHost.calls += "exit " + std::to_string(code); };
    debugcmdHost.calls.clear();
    EXPECT_EQ(Run({"quit now"}), Usage("quit"));
    EXPECT_EQ(debugcmdHost.calls, "");
    EXPECT_EQ(Run({"quit"}), "");
    EXPECT_EQ(debugcmdHost.calls, "notice off,shutdown,exit 0");
    EXPECT_EQ(YDebug.resume, YDR_CONTINUE);
    YDebugHost = saved;
}

// Words come back from the line splitter as `state` quoted them.
TEST_F(DebugCmdTest, QuotedWordsSplitBack) {
    const char* words[] = {"a",           "a b",          "a\\b",   "a  b\t c", "\"x y\"",
                           "x=\"a b\"+1", "\"a\\\"b c\"", "a\"b c", "\\\\",     "\" \\\\ \""};
    for (const char* word : words) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YStreamPuts(s, "display ");
        YDebugQuoteWord(s, word);
        const std::string line = YStreamStringText(s, nullptr);
        YStreamClose(s);
        Run({line});
        ASSERT_NE(YDebug.displays, nullptr) << line;
        const YDebugDisplay* last = YDebug.displays;
        while (last->next) last = last->next;
        EXPECT_STREQ(last->text, word) << line;
    }
}

// A state saved to a file and executed after a restart gives the same breakpoints (disabled
// ones, conditions with blanks), displays and stop-word counts.
TEST_F(DebugCmdTest, StateFileRecreatesAfterRestart) {
    // a name in the working folder: the line splitter takes backslashes away
    const std::string file = "debugcmd_state.dbg";
    Run({"break r1 4 disabled if x\\ >\\ \"a b\"", "break 3", "break r3 if ok", "display a\\ +\\ b",
         "display c r4"});
    const std::string lists = Run({"bplist", "dplist"});
    const std::string state = Run({"state"});
    EXPECT_EQ(Run({"state " + file}), ":1\n-State saved to file `" + file + "'\n");

    YDebugPendingEnd();
    YStreamClose(out_);
    Start();
    EXPECT_EQ(Run({"execute " + file}).find(":2"), std::string::npos);
    EXPECT_EQ(Run({"bplist", "dplist"}), lists);
    EXPECT_EQ(Run({"state"}), state);
    EXPECT_EQ(Count(1, 1), 0u);
    EXPECT_EQ(Count(2, 0), 1u);
    EXPECT_EQ(Count(3, 0), 1u);
    std::remove(file.c_str());
}

// A command file that executes itself ends when the input stack is full, with a refusal.
TEST_F(DebugCmdTest, SelfExecutingFileIsRefused) {
    const std::string file = "debugcmd_again.dbg";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "break 3\nexecute %s\n", file.c_str());
    std::fclose(f);
    const std::string out = Run({"execute " + file});
    EXPECT_NE(out.find(":2\n"), std::string::npos) << out;
    EXPECT_GT(Breakpoints(), 1);
    std::remove(file.c_str());
}

} // namespace
