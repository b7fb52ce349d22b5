// The rule debugger's commands in a session over the memory pair, stopped in a rule called
// from another: each case runs command lines and compares what each sent, byte for byte;
// the breakpoints' stop words are read from the compiled code afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debugpair.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/debug/debugcmd.h"
#include "rule/pcode.h"

namespace {

// Module 1: r1 D.Inner (statements on lines 5, 6 and its end 7), r2 D.Outer (5, 6, 7, 8);
// module 2: r3 Second.Axyz, r4 Second.Other.
const std::string kDebugcmdNested = "dialog D\n"
                                    "rule integer Inner(integer X input)\n{\n"
                                    "    variable integer Y;\n    Y := X * 2;\n"
                                    "    return Y + 1;\n}\n"
                                    "rule integer Outer()\n{\n"
                                    "    variable integer Z;\n    Z := Inner(3);\n"
                                    "    Z := Z + 1;\n    return Z;\n}\n";
const std::string kDebugcmdSecond = "dialog Second\n"
                                    "rule integer Axyz()\n{\n    return 1;\n}\n"
                                    "rule Other()\n{\n    variable string S;\n    S := \"a\";\n}\n";
// The prompt comes before each command line is read. Stopped counts the prompts to learn how many
// lines were taken, and it splits the sent text at each prompt to get one reply per line.
const std::string kDebugcmdPrompt = ":3\n->\n";

// module_ is set to second_ only around the calls to Axyz and is nested_ at every other time. Each
// test loads both modules again in SetUp.
class DebugCmdTest : public DebugPairTest {
  protected:
    void SetUp() override {
        DebugPairTest::SetUp();
        // The load order fixes the numbering that the expected replies depend on: D is m1 with r1
        // Inner and r2 Outer, and Second is m2 with r3 Axyz and r4 Other, as the "modules" and
        // "rules" cases show.
        nested_ = Load(kDebugcmdNested);
        ASSERT_NE(nested_, 0u) << ErrWin();
        second_ = Load(kDebugcmdSecond);
        ASSERT_NE(second_, 0u) << ErrWin();
        module_ = nested_;
    }
    // Stops in Inner at line 5 (Outer waits at its line 5), runs the setup lines and then
    // the lines, and lets the rules run to their end (continuing at every later stop): what
    // each of the lines sent before the next prompt, one after the other. The front end's
    // lines left unread are then used up at stops in a rule of the other module.
    std::string Stopped(const std::vector<std::string>& setup,
                        const std::vector<std::string>& lines) {
        // This drops any output from before the call, so the sent text below holds only this
        // session's output.
        Sent();
        YPcodeBreakRequest = true;
        // The script's order matters for the reply indices below: the runto line, then the setup
        // lines, then the lines under test, then the padding.
        std::string script = "runto Inner 5\n";
        for (const std::string& line : setup) script += line + "\n";
        for (const std::string& line : lines) script += line + "\n";
        // The padding resumes every stop that comes later, whether from a step, a breakpoint or a
        // run-to, so Outer always runs to its end. Eight is more than any case here needs.
        constexpr int kPadding = 8;
        for (int k = 0; k < kPadding; ++k) script += "continue\n";
        Script(script);
        // Inner(3) gives 3 * 2 + 1 = 7, and Outer returns 7 + 1 = 8, the value every case checks
        // when no command changed the run.
        result_ = Call("Outer");
        // Outer has returned by now, so this is the complete output of the session.
        const std::string sent = Sent();
        // One line was read at each prompt, so the prompt count is the number of script lines the
        // session used.
        size_t prompts = 0;
        for (size_t at = sent.find(kDebugcmdPrompt); at != std::string::npos;
             at = sent.find(kDebugcmdPrompt, at + 1))
            ++prompts;
        // The total counts the runto line, the setup lines, the lines under test and the padding.
        // For example, with no setup, one line and a "continue" that runs to the end, two prompts
        // out of eleven lines leave nine unread.
        const size_t total = 1 + setup.size() + lines.size() + kPadding;
        module_ = second_;
        // Each call to Axyz stops once under a fresh break request and reads lines until one
        // resumes it. The loop ends early once the debugger is off (after a quit, for example),
        // and it leaves no line for a later Stopped call in the same test.
        for (size_t k = prompts; k < total && YDebugIsOn(); ++k) {
            YPcodeBreakRequest = true;
            Call("Axyz");
        }
        // This restores the module and throws away what the stops in Axyz sent, so that none of it
        // shows up in the next session's text.
        module_ = nested_;
        Sent();
        std::vector<std::string> replies;
        // The sent text is split at each prompt. The last piece runs to the end of the text,
        // because substr with npos takes the rest.
        for (size_t at = 0;;) {
            const size_t prompt = sent.find(kDebugcmdPrompt, at);
            replies.push_back(sent.substr(at, prompt == std::string::npos ? prompt : prompt - at));
            if (prompt == std::string::npos) break;
            at = prompt + kDebugcmdPrompt.size();
        }
        std::string out;
        for (size_t k = 2 + setup.size(); k < 2 + setup.size() + lines.size(); ++k)
            if (k < replies.size()) out += replies[k];
        return out;
    }
    // The stop word of a rule's statement at a line: its count of reasons, -1 none.
    static int Count(long rule, long line) {
        YDebugWordRef word;
        if (!YDebugFindStatement(rule, &line, &word)) return -1;
        // The operand of the stop word is the number of reasons currently set on that statement.
        return static_cast<int>(YPcodeOperand(*Word(word)));
    }
    // This returns a pointer into the rule's compiled words, so a test can read a stop word or
    // overwrite it in place.
    static YPcodeWord* Word(const YDebugWordRef& word) {
        auto* r = static_cast<YRuleObject*>(YObjectPeek(word.rule));
        return &r->rule.code->words[word.at];
    }
    // Walks the debugger's linked list of breakpoints, counting disabled ones as well as enabled
    // ones.
    static int Breakpoints() {
        int n = 0;
        for (const YDebugBreakpoint* bp = YDebug.breakpoints; bp; bp = bp->next) ++n;
        return n;
    }
    // Holds Outer's result from the latest Stopped call.
    std::string result_;
    PK_ID nested_ = 0, second_ = 0;
};

// The command table ends at an entry whose name is null. A name missing from the table gives "?",
// so a mistyped name in a case fails its comparison rather than matching by chance.
std::string Usage(const char* name) {
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        if (std::string(c->name) == name)
            return ":14\n-Usage: " + std::string(name) + c->usage + "\n";
    return "?";
}

// name becomes the test name. The replies to setup are dropped, and output is all the replies to
// lines, joined in order.
struct DebugcmdCase {
    const char* name;
    std::vector<std::string> setup;
    std::vector<std::string> lines;
    std::string output;
};

// gtest prints a parameter through this overload, so a failure names the case rather than dumping
// the struct's bytes.
void PrintTo(const DebugcmdCase& c, std::ostream* os) {
    *os << c.name;
}
// gtest needs each generated name to be unique and made only of letters, digits and underscores,
// which the case names are.
std::string DebugcmdName(const ::testing::TestParamInfo<DebugcmdCase>& param) {
    return param.param.name;
}

// The location lines show a statement as the debugger prints it, with the parentheses it adds,
// such as (X * 2), rather than as the source text.
const std::string kBpInner6 = "-Bp   1: D.Inner                       , line    6,  enabled\n";
const std::string kOuterAt5 = ":16\n-m1.r2:       5     Z := Inner(3);\n";
const std::string kInnerAt5 = ":16\n-m1.r1:       5     Y := (X * 2);\n";

class DebugCmdOutput : public DebugCmdTest, public ::testing::WithParamInterface<DebugcmdCase> {};

TEST_P(DebugCmdOutput, GivesItsReply) {
    const DebugcmdCase& c = GetParam();
    EXPECT_EQ(Stopped(c.setup, c.lines), c.output);
    EXPECT_EQ(result_, "8");
    EXPECT_TRUE(exits_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Breakpoints, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"LineOfCurrentRule", {}, {"break 6"}, ":12\n" + kBpInner6},
        DebugcmdCase{"CurrentLine",
                     {},
                     {"break"},
                     ":12\n-Bp   1: D.Inner                       , line    5,  enabled\n"},
        DebugcmdCase{"RuleEntryShowsFirstLine",
                     {},
                     {"break r3"},
                     ":12\n-Bp   1: Second.Axyz                   , line    3,  enabled\n"},
        DebugcmdCase{"RuleByTitleTail",
                     {},
                     {"break Outer 7"},
                     ":12\n-Bp   1: D.Outer                       , line    7,  enabled\n"},
        DebugcmdCase{"DisabledWithCondition",
                     {},
                     {"break r2 6 disabled if Z\\ >\\ 1"},
                     ":12\n-Bp   1: D.Outer                       , line    6, disabled if Z > "
                     "1\n"},
        DebugcmdCase{"IfWithoutCondition",
                     {},
                     {"break r3 if", "bplist"},
                     ":2\n-need condition after \"if\"\n" + Usage("break") + ":12\n"},
        DebugcmdCase{"ConditionDoesNotCompile",
                     {},
                     {"break 6 if X\\ +", "bplist"},
                     ":2\n-<syntax error in condition>\n" + Usage("break") + ":12\n"},
        DebugcmdCase{"WordLeftOver",
                     {},
                     {"break 6 disabled now"},
                     ":2\n-Invalid argument `now'\n" + Usage("break")},
        DebugcmdCase{"UnknownRuleIsNoRule",
                     {},
                     {"break r99"},
                     ":2\n-Invalid argument `r99'\n" + Usage("break")},
        DebugcmdCase{"NoStatementAtLine",
                     {},
                     {"break 4"},
                     ":2\n-Could not set breakpoint at rule `D.Inner', line 4\n"},
        DebugcmdCase{"ListAfterEach",
                     {"break 6"},
                     {"break r2 8 disabled"},
                     ":12\n" + kBpInner6 +
                         "-Bp   2: D.Outer                       , line    8, disabled\n"},
        DebugcmdCase{"DeleteKeepsEarlierThenUsage",
                     {"break 6"},
                     {"delete 1 99", "bplist"},
                     ":2\n-Could not delete breakpoint 99\n" + Usage("delete") + ":12\n"},
        DebugcmdCase{"DeleteNeedsNumbers", {"break 6"}, {"delete x"}, Usage("delete")},
        DebugcmdCase{"DeleteNeedsAnArgument", {}, {"delete"}, Usage("delete")},
        DebugcmdCase{"DisableUnknown",
                     {"break 6"},
                     {"disable 1 2", "bplist"},
                     ":2\n-Could not disable breakpoint 2\n" + Usage("disable") +
                         ":12\n-Bp   1: D.Inner                       , line    6, disabled\n"},
        DebugcmdCase{"EnableUnknown",
                     {},
                     {"enable 4"},
                     ":2\n-Could not enable breakpoint 4\n" + Usage("enable")},
        DebugcmdCase{"EnableDisabled", {"break 6 disabled"}, {"enable 1"}, ":12\n" + kBpInner6},
        DebugcmdCase{"BplistTakesNoArgument", {}, {"bplist 1"}, Usage("bplist")},
        DebugcmdCase{"ConditionFalseDoesNotStop", {"break 6 if X\\ >\\ 5"}, {"continue"}, ""},
        DebugcmdCase{"ConditionTrueStops",
                     {"break 6 if X\\ =\\ 3"},
                     {"continue"},
                     ":16\n-m1.r1:       6     return (Y + 1);\n"},
        DebugcmdCase{"RuntoStops", {}, {"runto 6"}, ":16\n-m1.r1:       6     return (Y + 1);\n"},
        DebugcmdCase{
            "RuntoOtherRule", {}, {"runto Outer 7"}, ":16\n-m1.r2:       7     return Z;\n"},
        DebugcmdCase{"RuntoNoStatement",
                     {},
                     {"runto r1 2"},
                     ":2\n-Cannot run to line 2 in rule r1: `D.Inner'\n"},
        DebugcmdCase{"RuntoNeedsLine", {}, {"runto r1"}, Usage("runto")},
        DebugcmdCase{"RuntoTooMany", {}, {"runto r1 6 7"}, Usage("runto")}),
    DebugcmdName);

// A display belongs to the current rule unless a rule is named. At the next stop every display is
// shown before the location: after the step, X * 10 = 30 and Y = 6 because X is 3. undisplay goes
// on past the unknown 99 and still removes 1.
INSTANTIATE_TEST_SUITE_P(
    Displays, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{
            "InCurrentRule", {}, {"display Y"}, ":13\n-Displayed expr 1: Y in rule `D.Inner'\n"},
        DebugcmdCase{"InGivenRule",
                     {"display Y"},
                     {"display Z\\ +\\ 1 r2"},
                     ":13\n-Displayed expr 1: Y in rule `D.Inner'\n"
                     "-Displayed expr 2: Z + 1 in rule `D.Outer'\n"},
        DebugcmdCase{"ShownAtTheNextStop",
                     {"display X\\ *\\ 10", "display Y"},
                     {"step"},
                     ":4\n-1: X * 10 = 30\n-2: Y = 6\n:16\n-m1.r1:       6     return (Y + 1);\n"},
        DebugcmdCase{"NotARule", {}, {"display Y r99"}, Usage("display")},
        DebugcmdCase{"DoesNotCompile",
                     {},
                     {"display Y\\ +", "dplist"},
                     ":2\n-Could not establish displayed expression `Y +'\n:13\n"},
        DebugcmdCase{"UndisplayGoesOnAfterUnknown",
                     {"display X", "display Y"},
                     {"undisplay 99 1"},
                     ":2\n-Could not find displayed expression 99\n"
                     ":13\n-Displayed expr 2: Y in rule `D.Inner'\n"},
        DebugcmdCase{"UndisplayNotANumber",
                     {"display X"},
                     {"undisplay x", "dplist"},
                     Usage("undisplay") + ":13\n-Displayed expr 1: X in rule `D.Inner'\n"},
        DebugcmdCase{"DplistTakesNoArgument", {}, {"dplist x"}, Usage("dplist")}),
    DebugcmdName);

INSTANTIATE_TEST_SUITE_P(
    Frames, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"Stack",
                     {},
                     {"stack"},
                     ":10\n-  1:                        D.Outer    5\n"
                     "-  2:                        D.Inner    5\n"},
        DebugcmdCase{"DownAtInnermost", {}, {"down"}, ":2\n-Cannot go down: stack depth is 2\n"},
        DebugcmdCase{"UpAtTop",
                     {"up"},
                     {"up", "stack"},
                     ":2\n-Cannot go up: already at top\n:10\n-  1:                        "
                     "D.Outer    5\n-  2:                        D.Inner    5\n"},
        DebugcmdCase{"UpThenDownShowTheLocation", {}, {"up", "down"}, kOuterAt5 + kInnerAt5},
        DebugcmdCase{"UpTakesNoArgument", {}, {"up 1"}, Usage("up")},
        DebugcmdCase{"UpSelectsTheCurrentRule",
                     {"up"},
                     {"break", "print Z"},
                     ":12\n-Bp   1: D.Outer                       , line    5,  enabled\n"
                     ":8\n-nothing\n"},
        DebugcmdCase{"ListAroundCurrentLine",
                     {},
                     {"list"},
                     ":5\n-       3     variable integer Y;\n:5\n-       4 \n"
                     ":5\n-       5     Y := (X * 2);\n:5\n-       6     return (Y + 1);\n"
                     ":5\n-       7 }\n"},
        DebugcmdCase{"ListWholeRule",
                     {},
                     {"list r3"},
                     ":5\n-       1 rule integer Axyz\n:5\n-       2 {\n"
                     ":5\n-       3     return 1;\n:5\n-       4 }\n"},
        DebugcmdCase{"ListRuleAtLine",
                     {},
                     {"list Axyz 1"},
                     ":5\n-       1 rule integer Axyz\n:5\n-       2 {\n"
                     ":5\n-       3     return 1;\n:5\n-       4 }\n"},
        DebugcmdCase{
            "ListNeither", {}, {"list x"}, ":2\n-Invalid argument `x' (neither line nor rule)\n"},
        DebugcmdCase{"ListNotARule", {}, {"list x 1"}, ":2\n-Invalid argument `x' (not a rule)\n"},
        DebugcmdCase{
            "ListNotALine", {}, {"list r1 x"}, ":2\n-Invalid argument `x' (not a line number)\n"},
        DebugcmdCase{"ListTooMany", {}, {"list r1 1 2"}, ":2\n-Invalid number of arguments (3)\n"},
        DebugcmdCase{"ListUnknownRule", {}, {"list r99"}, ":2\n-Could not find rule.\n"},
        DebugcmdCase{"ListLastLines", {}, {"list 99999"}, ""},
        DebugcmdCase{"ListNumberTooLong",
                     {},
                     {"list 99999999999999999999"},
                     ":2\n-Invalid argument `99999999999999999999' (neither line nor rule)\n"}),
    DebugcmdName);

// Expressions are evaluated in the stopped frame, where X is 3, so X * 7 prints 21. eval runs a
// statement and prints nothing itself. print and eval each take exactly one word, so blanks have
// to be escaped.
INSTANTIATE_TEST_SUITE_P(
    Values, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"Print", {}, {"print X\\ *\\ 7"}, ":8\n-21\n"},
        DebugcmdCase{"PrintString", {}, {"print \"a b\""}, ":8\n-\"a b\"\n"},
        DebugcmdCase{"PrintSyntaxError", {}, {"print X\\ +"}, ":8\n-<Syntax error>\n"},
        DebugcmdCase{"PrintFails", {}, {"print 1/0"}, ":8\n-<Error while evaluating expression>\n"},
        DebugcmdCase{"PrintNeedsOneWord", {}, {"print X Y"}, Usage("print")},
        DebugcmdCase{"EvalQuietThenSeen", {}, {"eval Y:=5", "print Y"}, ":8\n-5\n"},
        DebugcmdCase{"EvalSyntaxError", {}, {"eval Y:="}, ":8\n-<Syntax error>\n"},
        DebugcmdCase{"EvalFails", {}, {"eval Y:=1/0"}, ":8\n-<Error while evaluating statement>\n"},
        DebugcmdCase{"EvalNeedsOneWord", {}, {"eval"}, Usage("eval")}),
    DebugcmdName);

// A pattern must match the whole title "Module.Rule": "Inner" matches nothing, while *xy* matches
// Second.Axyz. In "*n*er" against D.Inner, the second star first matches nothing, then "er" meets
// the second n, so the match has to backtrack and let that star take the n.
INSTANTIATE_TEST_SUITE_P(
    Rules, DebugCmdOutput,
    ::testing::Values(
        DebugcmdCase{"All",
                     {},
                     {"rules"},
                     ":9\n-r1: `D.Inner' (module m1)\n-r2: `D.Outer' (module m1)\n"
                     "-r3: `Second.Axyz' (module m2)\n-r4: `Second.Other' (module m2)\n"},
        DebugcmdCase{
            "TwoLettersAnywhere", {}, {"rules -p *xy*"}, ":9\n-r3: `Second.Axyz' (module m2)\n"},
        DebugcmdCase{"OfModule",
                     {},
                     {"rules m2"},
                     ":9\n-r3: `Second.Axyz' (module m2)\n-r4: `Second.Other' (module m2)\n"},
        DebugcmdCase{
            "ModuleAndPattern", {}, {"rules m1 -p D.?nn*"}, ":9\n-r1: `D.Inner' (module m1)\n"},
        DebugcmdCase{"WholeTitle", {}, {"rules -p Inner"}, ":9\n"},
        DebugcmdCase{"StarsBacktrack",
                     {},
                     {"rules -p *n*er"},
                     ":9\n-r1: `D.Inner' (module m1)\n-r4: `Second.Other' (module m2)\n"},
        DebugcmdCase{"UnknownModule", {}, {"rules m7"}, ":9\n"},
        DebugcmdCase{"ModuleWithoutNumber", {}, {"rules mx"}, Usage("rules")},
        DebugcmdCase{"PatternMissing", {}, {"rules -p"}, Usage("rules")},
        DebugcmdCase{"OtherWord", {}, {"rules m1 -x a"}, Usage("rules")},
        DebugcmdCase{"WordAfterPattern", {}, {"rules -p a b"}, Usage("rules")},
        DebugcmdCase{"Modules", {}, {"modules"}, ":7\n-m1: D\n-m2: Second\n"},
        DebugcmdCase{"ModulesTakesNoArgument", {}, {"modules 1"}, Usage("modules")}),
    DebugcmdName);

// state writes commands that would recreate the lists: breakpoints first, then displays. Each gets
// its rule filled in (break 6 becomes break r1 6), and words are requoted with backslashes.
INSTANTIATE_TEST_SUITE_P(
    State, DebugCmdOutput,
    ::testing::Values(DebugcmdCase{"Empty", {}, {"state"}, ":11\n"},
                      DebugcmdCase{"BreakpointsThenDisplays",
                                   {"display \"a b\"\\ +\\ \"c\" r3",
                                    "break r2 6 disabled if Z\\ >\\ \"a b\"", "break 6"},
                                   {"state"},
                                   ":11\n-break r2 6 disabled if Z\\ >\\ \"a b\"\n-break r1 6\n"
                                   "-display \"a b\"\\ +\\ \"c\" r3\n"},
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

// The resuming commands take no argument; where each goes on to.
TEST_F(DebugCmdTest, ResumeModes) {
    const struct {
        const char* line;
        std::string reply;
    } cases[] = {
        {"step", ":16\n-m1.r1:       6     return (Y + 1);\n"},
        {"s", ":16\n-m1.r1:       6     return (Y + 1);\n"},
        {"next", ":16\n-m1.r1:       6     return (Y + 1);\n"},
        {"finish", ":16\n-m1.r2:       6     Z := (Z + 1);\n"},
        {"continue", ""},
        {"c", ""},
        {"continue now", Usage("continue")},
        {"step 2", Usage("step")},
        {"next x", Usage("next")},
        {"finish 1", Usage("finish")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Stopped({}, {c.line}), c.reply) << c.line;
        EXPECT_EQ(result_, "8") << c.line;
    }
}

// help sends one line per table entry, in table order. "help me" is refused with the usage that
// follows those lines.
TEST_F(DebugCmdTest, HelpListsEveryCommandInOrder) {
    std::string expected = ":6\n";
    for (const YDebugCommandEntry* c = YDebugCommand; c->name; ++c)
        expected += "-" + std::string(c->name) + c->usage + "\n";
    EXPECT_EQ(Stopped({}, {"help", "help me"}), expected + Usage("help"));
    // The first entry's usage text is checked word for word.
    EXPECT_EQ(std::string(YDebugCommand[0].usage),
              " [<rule>] [<line>] [disabled] [if <condition>]: break at current or given rule "
              "and/or line (if wished: disable this breakpoint, or only break if condition is "
              "fulfilled)");
    const char* names[] = {"break",  "bplist", "continue", "disable",   "display",
                           "delete", "down",   "dplist",   "enable",    "execute",
                           "eval",   "finish", "help",     "list",      "modules",
                           "next",   "print",  "quit",     "rules",     "step",
                           "stack",  "state",  "up",       "undisplay", "runto"};
    // The table's order and its 25 named entries are fixed here, with the null name at index 25
    // ending the table.
    int k = 0;
    for (const char* name : names) EXPECT_STREQ(YDebugCommand[k++].name, name);
    EXPECT_EQ(YDebugCommand[25].name, nullptr);
}

// The stop word counts the enabled breakpoints on its statement, whatever the order of the
// changes; the pending run-to is taken back at the stop it caused.
struct DebugcmdCount {
    const char* name;
    std::vector<std::string> lines;
    int count; // Inner, line 6
    int breakpoints;
};
void PrintTo(const DebugcmdCount& c, std::ostream* os) {
    *os << c.name;
}
class DebugCmdCount : public DebugCmdTest, public ::testing::WithParamInterface<DebugcmdCount> {};

// runToPending must be clear once the session ends. With "break 6" and then "runto 6", the count
// is back to 1 and not 2, because the run-to's reason was taken back at the stop it caused.
TEST_P(DebugCmdCount, FollowsTheEnabledBreakpoints) {
    const DebugcmdCount& c = GetParam();
    Stopped({}, c.lines);
    EXPECT_EQ(Count(1, 6), c.count);
    EXPECT_EQ(Breakpoints(), c.breakpoints);
    EXPECT_FALSE(YDebug.runToPending);
}

// "disable 1 7" disables 1 before it fails on 7, so the count is 0. "delete 1 3" leaves only
// breakpoint 2. Disabling or enabling twice changes the count only once. A condition that does not
// compile makes no breakpoint.
INSTANTIATE_TEST_SUITE_P(
    StopWord, DebugCmdCount,
    ::testing::Values(
        DebugcmdCount{"Disabled", {"break 6 disabled"}, 0, 1},
        DebugcmdCount{"DisabledEnabled", {"break 6 disabled", "enable 1"}, 1, 1},
        DebugcmdCount{"DisabledEnabledDeleted", {"break 6 disabled", "enable 1", "delete 1"}, 0, 0},
        DebugcmdCount{"Three", {"break 6", "break 6", "break 6"}, 3, 3},
        DebugcmdCount{"ThreeLessTwo", {"break 6", "break 6", "break 6", "delete 1 3"}, 1, 1},
        DebugcmdCount{"DisabledTwice", {"break 6", "disable 1", "disable 1"}, 0, 1},
        DebugcmdCount{"EnabledTwice", {"break 6", "enable 1", "enable 1"}, 1, 1},
        DebugcmdCount{"DisabledBeforeUnknown", {"break 6", "disable 1 7"}, 0, 1},
        DebugcmdCount{"DeletedDisabled", {"break 6 disabled", "delete 1"}, 0, 0},
        DebugcmdCount{"RefusedCondition", {"break 6 if X\\ +"}, 0, 0},
        DebugcmdCount{"RuntoTakenBack", {"break 6", "runto 6"}, 1, 1}),
    [](const ::testing::TestParamInfo<DebugcmdCount>& param) {
        return std::string(param.param.name);
    });

// A full stop word refuses the breakpoint, the enable and the run-to in the link's words.
TEST_F(DebugCmdTest, FullStopWordRefuses) {
    // The statement must start with no reasons; otherwise the values written below would not give
    // a clean full word and then an empty one.
    ASSERT_EQ(Count(1, 6), 0);
    long line = 6;
    YDebugWordRef word;
    ASSERT_TRUE(YDebugFindStatement(1, &line, &word));
    Stopped({}, {"break 6 disabled"});
    *Word(word) = YPcodeMake(YPcodeOp(*Word(word)), 255);
    const std::string replies = Stopped({}, {"break 6", "enable 1", "runto 6", "bplist"});
    *Word(word) = YPcodeMake(YPcodeOp(*Word(word)), 0);
    const std::string full = ":2\n-Too many breakpoints on one statement\n";
    EXPECT_EQ(replies, full + full + full +
                           ":12\n-Bp   1: D.Inner                       , line    6, disabled\n");
    EXPECT_EQ(Breakpoints(), 1);
}

// With an argument, quit only sends its usage and nothing exits.
TEST_F(DebugCmdTest, QuitEndsWithoutTheExitNotice) {
    EXPECT_EQ(Stopped({}, {"quit now"}), Usage("quit"));
    EXPECT_TRUE(exits_.empty());
    // notice_ is set first so that finding it false afterwards shows the quit cleared it. The quit
    // exits once with 0 and shuts down once.
    notice_ = true;
    Stopped({}, {"quit"});
    EXPECT_EQ(exits_, std::vector<int>{0});
    EXPECT_EQ(shutdowns_, 1);
    EXPECT_FALSE(notice_);
}

// Words come back from the line splitter as `state` quotes them (`list` names a word it
// cannot use as it got it).
TEST_F(DebugCmdTest, QuotedWordsSplitBack) {
    const char* words[] = {"a b",          "a\\b",   "a  b c", "\"x y\"",    "x=\"a b\"+1",
                           "\"a\\\"b c\"", "a\"b c", "\\\\",   "\" \\\\ \"", "\\ "};
    std::vector<std::string> lines;
    std::string expected;
    for (const char* word : words) {
        // Each line is "list " followed by one word as YDebugQuoteWord writes it. The text is
        // copied into the vector before the stream is closed.
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YStreamPuts(s, "list ");
        YDebugQuoteWord(s, word);
        lines.push_back(YStreamStringText(s, nullptr));
        YStreamClose(s);
        // list can use none of these words, so its error repeats each one as the line splitter
        // gave it back, and this must equal the original word.
        expected += ":2\n-Invalid argument `" + std::string(word) + "' (neither line nor rule)\n";
    }
    EXPECT_EQ(Stopped({}, lines), expected);
}

// A breakpoint whose rule went with its module is listed as missing; it can still be
// deleted.
TEST_F(DebugCmdTest, BreakpointOfAStoppedModule) {
    Stopped({}, {"break 6", "break r3"});
    // Once Second has stopped, bplist still shows breakpoint 1 and reports r3 as missing. Deleting
    // breakpoint 2 still succeeds, and its reply lists breakpoint 1 again.
    YDebugModuleStopped(second_);
    EXPECT_EQ(Stopped({}, {"bplist", "delete 2"}),
              ":12\n" + kBpInner6 + ":2\n-Did not find rule r3\n:12\n" + kBpInner6);
    EXPECT_EQ(Breakpoints(), 1);
}

// A state saved to a file and executed once the lists are empty again gives the same
// breakpoints (disabled ones, conditions with blanks), displays and stop-word counts.
TEST_F(DebugCmdTest, StateFileRecreatesTheLists) {
    // a name in the working folder: the line splitter takes backslashes away
    const std::string file = "debugcmd_state.dbg";
    // This covers a disabled breakpoint with a condition that holds blanks and a quoted string, a
    // bare breakpoint, a breakpoint on a rule without a line, a display in the current rule and a
    // display in a named rule.
    const std::vector<std::string> setup = {"break r2 7 disabled if Z\\ >\\ \"a b\"", "break 6",
                                            "break r3 if 1\\ =\\ 1", "display X\\ +\\ Y",
                                            "display Z r2"};
    const std::string state = Stopped(setup, {"state"});
    EXPECT_EQ(state, ":11\n-break r2 7 disabled if Z\\ >\\ \"a b\"\n-break r1 6\n"
                     "-break r3 3 if 1\\ =\\ 1\n-display X\\ +\\ Y r1\n-display Z r2\n");
    EXPECT_EQ(Stopped({}, {"state " + file}), ":1\n-State saved to file `" + file + "'\n");

    while (YDebug.breakpoints) YDebugDeleteBreakpoint(YDebug.breakpoints->id);
    while (YDebug.displays) YDebugRemoveDisplay(YDebug.displays);
    EXPECT_EQ(Count(1, 6), 0);
    EXPECT_EQ(Count(3, 3), 0);
    // execute runs as a setup line, so its own reply is dropped and only the new state is
    // compared.
    EXPECT_EQ(Stopped({"execute " + file}, {"state"}), state);
    EXPECT_EQ(Count(2, 7), 0);
    EXPECT_EQ(Count(1, 6), 1);
    EXPECT_EQ(Count(3, 3), 1);
    std::remove(file.c_str());
}

// A command file that executes itself ends when the input stack is full, with a refusal.
TEST_F(DebugCmdTest, SelfExecutingFileIsRefused) {
    const std::string file = "debugcmd_again.dbg";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "break 6 disabled\nexecute %s\n", file.c_str());
    std::fclose(f);
    // Each execution adds a disabled breakpoint before it executes the file again, so more than
    // one breakpoint shows that the file did nest. A refusal line appears once the input stack is
    // full, and Outer still returns 8.
    const std::string out = Stopped({}, {"execute " + file});
    EXPECT_NE(out.find(":2\n"), std::string::npos) << out;
    EXPECT_GT(Breakpoints(), 1);
    EXPECT_EQ(result_, "8");
    std::remove(file.c_str());
}

} // namespace
