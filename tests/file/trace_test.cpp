// Trace lines, levels, continued lines, switching and time stamps.
#include <regex>

#include "engine_test.h"
#include "file/file.h"
#include "file/trace.h"
#include "file/value.h"

namespace {
// Trace output is captured for each test and read back with Trace().
class TraceTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        CaptureTrace();
    }
    void TearDown() override {
        // Switching IC, IF and ML on and then IF off again leaves IF off, which is the state the
        // switching test expects at its start.
        for (const char* tag : {"IC", "IF", "ML"}) YTraceSwitch(tag, true);
        YTraceSwitch("IF", false);
        EngineTest::TearDown();
    }
};

TEST_F(TraceTest, CallAndReturnIndentWhatLiesBetween) {
    // An IC line opens a level, so the lines after it are indented by five columns, the width of
    // "[IC] ". An IR line closes the level before it is printed, so each return lines up with its
    // call.
    YTrace(YT_IC, "PK_Call (%d)", 1);
    YTrace(YT_IA, "argv[%d] = %S", 0, "x");
    YTrace(YT_IC, "PK_Inner ()");
    YTrace(YT_IR, "PK_Inner() = true");
    YTrace(YT_IR, "PK_Call() = %s", "false");
    YTrace(YT_MU, "after");
    EXPECT_EQ(Trace(), "[IC] PK_Call (1)\n"
                       "     [IA] argv[0] = \"x\"\n"
                       "     [IC] PK_Inner ()\n"
                       "     [IR] PK_Inner() = true\n"
                       "[IR] PK_Call() = false\n"
                       "[MU] after\n");
}

TEST_F(TraceTest, DisabledKindsStillMoveTheIndentation) {
    // With the IC group off, IC and IR lines are not printed, but they still open and close the
    // level, so "inside" is indented.
    YTraceSwitch("IC", false); // the leader switches its group: IC, IR, IA, IV
    YTrace(YT_IC, "hidden");
    YTrace(YT_MU, "inside");
    YTrace(YT_IR, "hidden");
    YTrace(YT_MU, "outside");
    EXPECT_EQ(Trace(), "     [MU] inside\n[MU] outside\n");
    EXPECT_FALSE(YTraceEnabled(YT_IA));
}

TEST_F(TraceTest, SwitchingKnowsGroupsAndUnswitchableKinds) {
    EXPECT_FALSE(YTraceEnabled(YT_IF));
    YTrace(YT_IF, "reading interface file %s", "a.if");
    EXPECT_EQ(Trace(), "");
    // A switchable tag returns 1. IF leads its group, so switching it on also enables FI.
    EXPECT_EQ(YTraceSwitch("IF", true), 1);
    EXPECT_TRUE(YTraceEnabled(YT_FI));
    EXPECT_EQ(YTraceSwitch("ME", false), 1); // not a leader: only ME
    EXPECT_TRUE(YTraceEnabled(YT_ML));
    EXPECT_FALSE(YTraceEnabled(YT_ME));
    YTraceSwitch("ME", true);
    EXPECT_EQ(YTraceSwitch("IE", false), 0);
    EXPECT_EQ(YTraceSwitch("??", false), 0);
    EXPECT_TRUE(YTraceEnabled(YT_IE));
}

TEST_F(TraceTest, ContinuedLineHasOneTagAndOneLineEnd) {
    // OPEN starts a tagged line, CONT appends to it without a tag, and CLOSE ends it with one line
    // end. An empty YValue prints as "nothing" through $V.
    YTrace(YT_IC | YT_OPEN, "PK_CallRule (%d, ", 7);
    YValue nothing;
    YTrace(YT_CONT, "$V, ", &nothing);
    YTrace(YT_CONT, "%d, ", 2);
    YTrace(YT_CONT | YT_CLOSE, "%04X)", 0);
    YTrace(YT_IR, "done");
    EXPECT_EQ(Trace(), "[IC] PK_CallRule (7, nothing, 2, 0x0000)\n[IR] done\n");
}

TEST_F(TraceTest, AnotherKindInsideAContinuedLineIsAnInternalError) {
    YTrace(YT_MU | YT_OPEN, "open ");
    // While a line is open, only CONT is accepted; any other kind, even one with OPEN, throws
    // Terminated.
    EXPECT_THROW(YTrace(YT_MU, "again"), Terminated);
    EXPECT_THROW(YTrace(YT_MU | YT_OPEN, "again"), Terminated);
}

TEST_F(TraceTest, ClosingAtDepthZeroKeepsColumnZero) {
    // A return at depth zero does not push the next line below column zero.
    YTrace(YT_IR, "stray return");
    YTrace(YT_MU, "next");
    EXPECT_EQ(Trace(), "[IR] stray return\n[MU] next\n");
}

TEST_F(TraceTest, IndentationAmountComesFromTheHook) {
    // The hook sets the indentation per level (2 here) in place of five. ML opens a level and ME
    // closes it.
    YTraceSetIndentHook([] { return 2; });
    YTrace(YT_ML, "loading");
    YTrace(YT_MU, "in");
    YTrace(YT_ME, "loaded");
    YTraceSetIndentHook(nullptr);
    EXPECT_EQ(Trace(), "[ML] loading\n  [MU] in\n[ME] loaded\n");
}

TEST_F(TraceTest, TimeStampsStandInColumnZero) {
    const std::pair<int, const char*> cases[] = {
        {1, R"(\[\d\d:\d\d:\d\d:\d\d\d\] \[IC\] x\n\[\d\d:\d\d:\d\d:\d\d\d\]      \[MU\] y\n)"},
        {2, R"(\[\d\d\d:\d\d\d\] \[IC\] x\n\[000:\d\d\d\]      \[MU\] y\n)"},
        {3, R"(\[\d\d:\d\d:\d\d\] \[IC\] x\n\[\d\d:\d\d:\d\d\]      \[MU\] y\n)"},
    };
    for (auto [mode, pattern] : cases) {
        // The stream, the trace state and the indent are reset so that each mode starts at depth
        // zero in column zero.
        YStreamFlush(trace_, YSF_REWIND);
        YTraceReset();
        trace_->indent = 0;
        YTraceTimeMode = mode;
        YTrace(YT_IC, "x");
        YTrace(YT_MU, "y");
        // The stamp always comes before the indentation. In mode 2, the second line's first field
        // is expected to be 000.
        EXPECT_TRUE(std::regex_match(Trace(), std::regex(pattern))) << mode << ": " << Trace();
    }
}

TEST_F(TraceTest, NoTraceStreamMeansNoTraceAndNoLevels) {
    YTraceStream = nullptr;
    // With no trace stream, the IC line neither prints nor opens a level, so the next line stays
    // in column zero.
    YTrace(YT_IC, "lost");
    YTraceStream = trace_;
    YTrace(YT_MU, "column zero");
    EXPECT_EQ(Trace(), "[MU] column zero\n");
}
} // namespace
