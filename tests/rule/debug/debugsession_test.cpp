// Debugger sessions over the memory pair: stops, the command loop, stepping through nested
// rules; the output checked byte for byte.
#include <gtest/gtest.h>

#include "debugpair.h"
#include "rule/debug/debuglink.h"

namespace {
const std::string kSessionNested =
    "dialog D\n"
    "rule integer Inner(integer X input)\n{\n"
    "    variable integer Y;\n    Y := X * 2;\n    return Y + 1;\n}\n"
    "rule integer Outer()\n{\n"
    "    variable integer Z;\n    Z := Inner(3);\n    Z := Z + 1;\n"
    "    return Z;\n}\n";

class DebugSessionTest : public DebugPairTest {};

TEST_F(DebugSessionTest, StopsAtABreakpointAndSteps) {
    // A non-zero Load means the dialog was read; when it is zero, the error window's text is
    // printed with the failure.
    ASSERT_NE(Load(kSessionNested), 0u) << ErrWin();
    long inner = 0;
    ASSERT_TRUE(YDebugParseRule("Inner", &inner));
    ASSERT_NE(YDebugAddBreakpoint(inner, 5, true, nullptr, 0), nullptr);
    // Reading Sent() here takes what was sent before the session, so the comparison below sees
    // only the session's output.
    Sent();
    Script("print X\nstep\nprint Y\nstep\nstep\nprint Z\ncontinue\n");
    EXPECT_EQ(Call("Outer"), "8");
    // Statements are listed with their expressions fully parenthesized, as in `(X * 2)`, not as
    // the source wrote them.
    EXPECT_EQ(Sent(), ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n:8\n-3\n:3\n->\n"
                      ":16\n-m1.r1:       6     return (Y + 1);\n:3\n->\n:8\n-6\n:3\n->\n"
                      ":16\n-m1.r1:       7 }\n:20\n-D.Inner returning: 7\n:3\n->\n"
                      ":16\n-m1.r2:       6     Z := (Z + 1);\n:3\n->\n:8\n-7\n:3\n->\n");
    EXPECT_TRUE(exits_.empty());
}
// Stepping through nested rules: `step` goes into a call, `next` over it, `finish` back to
// the caller; a statement evaluated in the frame changes its locals.
TEST_F(DebugSessionTest, StepNextFinish) {
    // These are the three stops a case can show, each followed by the prompt: Outer at its call,
    // Inner at its first statement, and Outer after the call.
    const std::string atCall = ":16\n-m1.r2:       5     Z := Inner(3);\n:3\n->\n";
    const std::string atInner = ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n";
    const std::string afterCall = ":16\n-m1.r2:       6     Z := (Z + 1);\n:3\n->\n";
    // In the eval case, Y becomes 100 at Inner's return, so Inner gives 101, Z prints as 101 and
    // Outer returns 102. The eval itself answers with a bare prompt. An undeclared Q makes the
    // eval print an error, and the run still ends with 8.
    struct Case {
        const char* what;
        const char* script;
        std::string sent;
        const char* result;
    } cases[] = {
        {"next goes over the call", "next\ncontinue\n", atCall + afterCall, "8"},
        {"step goes into it", "step\ncontinue\n", atCall + atInner, "8"},
        {"finish returns to the caller", "step\nfinish\ncontinue\n", atCall + atInner + afterCall,
         "8"},
        {"finish in the outermost frame stops at the next rule run", "finish\n",
         atCall + ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n", "8"},
        {"eval changes a local", "step\nstep\neval Y:=100\nfinish\nprint Z\ncontinue\n",
         atCall + atInner + ":16\n-m1.r1:       6     return (Y + 1);\n:3\n->\n:3\n->\n" +
             afterCall + ":8\n-101\n:3\n->\n",
         "102"},
        {"a statement that fails", "eval Q:=1\ncontinue\n",
         atCall + ":8\n-<Error while evaluating statement>\n:3\n->\n", "8"},
    };
    // Each case loads the dialog and sets Outer's breakpoint again on a fresh fixture.
    for (const Case& c : cases) {
        ASSERT_NE(Load(kSessionNested), 0u) << ErrWin();
        long outer = 0;
        ASSERT_TRUE(YDebugParseRule("Outer", &outer));
        ASSERT_NE(YDebugAddBreakpoint(outer, 5, true, nullptr, 0), nullptr);
        Sent();
        Script(c.script);
        EXPECT_EQ(Call("Outer"), c.result) << c.what;
        // The outermost case's script holds only `finish`, so its stop in Inner comes from a
        // second run. Inner(3), called on its own, stops at its first statement, and the added
        // `continue` lets it return 7.
        if (std::string(c.what).find("outermost") != std::string::npos) {
            Script("continue\n");
            EXPECT_EQ(Call("Inner", {Int(3)}), "7") << c.what;
        }
        EXPECT_EQ(Sent(), c.sent) << c.what << ErrWin() << Log();
        EXPECT_TRUE(exits_.empty()) << c.what;
        // TearDown followed by SetUp gives the next case a fresh fixture; gtest tears down the
        // last one itself when the test ends.
        TearDown();
        SetUp();
    }
}
// A string local changed by a statement evaluated in the frame: the frame keeps a copy of
// its own, the old string freed.
TEST_F(DebugSessionTest, StringLocalsChangedInTheFrame) {
    ASSERT_NE(Load("dialog D\nrule string Name(string P input)\n{\n    variable string S;\n"
                   "    S := P;\n    return S + \"!\";\n}\n"),
              0u)
        << ErrWin();
    long name = 0;
    ASSERT_TRUE(YDebugParseRule("Name", &name));
    ASSERT_NE(YDebugAddBreakpoint(name, 6, true, nullptr, 0), nullptr);
    Sent();
    Script("print S\neval S:=S+\"yz\"\nprint S\neval S:=\"q\"\ncontinue\n");
    EXPECT_EQ(Call("Name", {YValueStr("ab")}), "\"q!\"");
    EXPECT_EQ(Sent(),
              ":16\n-m1.r1:       6     return (S + \"!\");\n:3\n->\n:8\n-\"ab\"\n:3\n->\n:3\n->\n"
              ":8\n-\"abyz\"\n:3\n->\n:3\n->\n");
}

// A session of the commands: a breakpoint set from the front end, a displayed local, the
// stack walked up and down with values printed in each frame, a run to a line.
TEST_F(DebugSessionTest, CommandsAcrossFrames) {
    ASSERT_NE(Load(kSessionNested), 0u) << ErrWin();
    long outer = 0;
    ASSERT_TRUE(YDebugParseRule("Outer", &outer));
    ASSERT_NE(YDebugAddBreakpoint(outer, 5, true, nullptr, 0), nullptr);
    Sent();
    Script("break Inner\ncontinue\ndisplay Y\nstack\nup\nprint Z\nup\ndown\nprint X\n"
           "step\nrunto Outer 7\ncontinue\n");
    EXPECT_EQ(Call("Outer"), "8");
    const std::string prompt = ":3\n->\n";
    const std::string atInner = ":16\n-m1.r1:       5     Y := (X * 2);\n" + prompt;
    // `break Inner` adds breakpoint 2 at Inner's first statement and answers with the whole list.
    // A displayed expression belongs to its rule: Y is shown before each later stop in Inner,
    // first as nothing and after a step as 6, but never at stops in Outer. The stack lists the
    // outermost frame first. `up` moves to Outer, where Z is still nothing, and a second `up` is
    // refused. `runto Outer 7` stops at Outer's return.
    EXPECT_EQ(Sent(), ":16\n-m1.r2:       5     Z := Inner(3);\n" + prompt +
                          ":12\n-Bp   1: D.Outer                       , line    5,  enabled\n"
                          "-Bp   2: D.Inner                       , line    5,  enabled\n" +
                          prompt + atInner + ":13\n-Displayed expr 1: Y in rule `D.Inner'\n" +
                          prompt + ":10\n-  1:                        D.Outer    5\n" +
                          "-  2:                        D.Inner    5\n" + prompt +
                          ":16\n-m1.r2:       5     Z := Inner(3);\n" + prompt + ":8\n-nothing\n" +
                          prompt + ":2\n-Cannot go up: already at top\n" + prompt +
                          ":4\n-1: Y = nothing\n" + atInner + ":8\n-3\n" + prompt +
                          ":4\n-1: Y = 6\n:16\n-m1.r1:       6     return (Y + 1);\n" + prompt +
                          ":16\n-m1.r2:       7     return Z;\n" + prompt);
    EXPECT_TRUE(exits_.empty());
}
} // namespace
