// Breakpoints: the count of reasons in a statement's stop word, its limit, and conditions.
#include <gtest/gtest.h>

#include "debugpair.h"
#include "object/decl/rule.h"
#include "rule/debug/debuglink.h"

namespace {
const std::string kBreakRule = "dialog D\nrule integer Twice(integer X input)\n{\n"
                               "    variable integer Y;\n    Y := X * 2;\n    return Y;\n}\n";

class DebugBreakTest : public DebugPairTest {
  protected:
    void SetUp() override {
        DebugPairTest::SetUp();
        ASSERT_NE(Load(kBreakRule), 0u) << ErrWin();
        ASSERT_TRUE(YDebugParseRule("Twice", &twice_));
        long line = 5;
        ASSERT_TRUE(YDebugFindStatement(twice_, &line, &word_));
        Sent();
    }
    // The stop word's count of reasons.
    unsigned Count() const {
        const auto* r = static_cast<const YRuleObject*>(YObjectPeek(word_.rule));
        return YPcodeOperand(r->rule.code->words[word_.at]);
    }
    long Add(bool enabled = true) {
        const YDebugBreakpoint* b = YDebugAddBreakpoint(twice_, 5, enabled, nullptr, 0);
        return b ? b->id : 0;
    }
    long twice_ = 0;
    YDebugWordRef word_;
};

// Enabled breakpoints count in the stop word; disabled ones do not.
TEST_F(DebugBreakTest, CountsOfReasons) {
    const long a = Add(), b = Add(), c = Add();
    EXPECT_EQ(Count(), 3u);
    EXPECT_TRUE(YDebugDeleteBreakpoint(a));
    EXPECT_TRUE(YDebugDeleteBreakpoint(c));
    EXPECT_EQ(Count(), 1u);
    EXPECT_FALSE(YDebugDeleteBreakpoint(c));
    EXPECT_TRUE(YDebugSetEnabled(b, false));
    EXPECT_TRUE(YDebugSetEnabled(b, false));
    EXPECT_EQ(Count(), 0u);
    const long d = Add(false);
    EXPECT_EQ(Count(), 0u);
    EXPECT_TRUE(YDebugSetEnabled(d, true));
    EXPECT_EQ(Count(), 1u);
    EXPECT_TRUE(YDebugDeleteBreakpoint(d));
    EXPECT_TRUE(YDebugDeleteBreakpoint(b));
    EXPECT_EQ(Count(), 0u);
    EXPECT_FALSE(YDebugSetEnabled(b, true));
    EXPECT_EQ(Output().find(":2"), std::string::npos);
}

// A statement takes 255 reasons; one more is refused with a message, not an internal error,
// and enabling a disabled breakpoint there is refused the same way.
TEST_F(DebugBreakTest, TheLimitOfReasons) {
    for (int k = 0; k < 255; ++k) ASSERT_NE(Add(), 0) << k;
    EXPECT_EQ(Count(), 255u);
    EXPECT_EQ(Add(), 0);
    EXPECT_EQ(Sent(), ":2\n-Too many breakpoints on one statement\n");
    const long off = Add(false);
    ASSERT_NE(off, 0);
    EXPECT_FALSE(YDebugSetEnabled(off, true));
    EXPECT_EQ(Sent(), ":2\n-Too many breakpoints on one statement\n");
    EXPECT_EQ(Count(), 255u);
    EXPECT_TRUE(YDebugDeleteBreakpoint(1));
    EXPECT_TRUE(YDebugSetEnabled(off, true));
    EXPECT_EQ(Count(), 255u);
}

// Statements are found by line; a line without one (a declaration, the brace) has none.
TEST_F(DebugBreakTest, StatementsByLine) {
    struct Case {
        long line, found;
    } cases[] = {{-1, 5}, {5, 5}, {6, 6}, {7, 7}, {1, 0}, {3, 0}, {4, 0}, {99, 0}};
    for (const Case& c : cases) {
        long line = c.line;
        YDebugWordRef word;
        EXPECT_EQ(YDebugFindStatement(twice_, &line, &word), c.found ? 1 : 0) << c.line;
        if (c.found) {
            EXPECT_EQ(line, c.found);
        }
    }
    long line = 5;
    YDebugWordRef word;
    EXPECT_EQ(YDebugFindStatement(99, &line, &word), 0);
}

// A condition decides in the stopped frame; one that cannot be evaluated disables its
// breakpoint with a message, and the rule does not stop there.
TEST_F(DebugBreakTest, Conditions) {
    struct Case {
        const char* condition;
        int x;
        bool stops;
        const char* message;
    } cases[] = {
        {"X > 3", 4, true, ""},
        {"X > 3", 2, false, ""},
        {"X / (X - 4) > 0", 4, false,
         ":2\n-Disabled breakpoint 1: error during evaluation of expression\n"},
    };
    for (const Case& c : cases) {
        const PK_ID rule = YDebugCompile(YDebugFindRule(twice_)->rule, c.condition, DT_boolean);
        ASSERT_NE(rule, 0u) << c.condition << ErrWin();
        const YDebugBreakpoint* b =
            YDebugAddBreakpoint(twice_, 5, true, YMemStrdup(c.condition), rule);
        ASSERT_NE(b, nullptr);
        const long id = b->id;
        Script("continue\n");
        EXPECT_EQ(Call("Twice", {Int(c.x)}), std::to_string(2 * c.x)) << c.condition;
        const std::string sent = Sent();
        EXPECT_EQ(sent.find(":3\n->\n") != std::string::npos, c.stops) << c.condition << sent;
        EXPECT_EQ(sent.substr(0, std::string(c.message).size()), c.message) << c.condition;
        EXPECT_TRUE(YDebugDeleteBreakpoint(id));
        EXPECT_EQ(Count(), 0u);
        TearDown();
        SetUp();
    }
}
} // namespace
