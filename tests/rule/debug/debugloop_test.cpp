// The command loop: lines read from the front end, the repeat of the last command, comments,
// the longest line, and a front end that stops answering.
#include <gtest/gtest.h>

#include "debugpair.h"
#include "rule/debug/debuglink.h"

namespace {
const std::string kLoopRule = "dialog D\nrule integer Twice(integer X input)\n{\n"
                              "    variable integer Y;\n    Y := X * 2;\n    return Y;\n}\n";
const std::string kLoopStop = ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n";
const std::string kLoopPrompt = ":3\n->\n";

class DebugLoopTest : public DebugPairTest {
  protected:
    // Stops Twice(4) at its assignment and answers with the script: what was sent.
    std::string Session(const std::string& script) {
        if (!Load(kLoopRule)) return "not read: " + ErrWin();
        long twice = 0;
        if (!YDebugParseRule("Twice", &twice) || !YDebugAddBreakpoint(twice, 5, true, nullptr, 0))
            return "no breakpoint";
        Sent();
        Script(script);
        result_ = Call("Twice", {Int(4)});
        return Sent();
    }
    std::string result_;
};

TEST_F(DebugLoopTest, LinesRepeatsAndComments) {
    struct Case {
        const char* what;
        std::string script;
        std::string sent;
    } cases[] = {
        {"a command", "print X\ncontinue\n", kLoopStop + ":8\n-4\n" + kLoopPrompt},
        {"empty line repeats", "print X\n\n  \t\ncontinue\n",
         kLoopStop + ":8\n-4\n" + kLoopPrompt + ":8\n-4\n" + kLoopPrompt + ":8\n-4\n" +
             kLoopPrompt},
        {"comment keeps the words", "print X\n# step\n\ncontinue\n",
         kLoopStop + ":8\n-4\n" + kLoopPrompt + kLoopPrompt + ":8\n-4\n" + kLoopPrompt},
        {"nothing to repeat", "\n#\ncontinue\n", kLoopStop + kLoopPrompt + kLoopPrompt},
        {"unknown command", "zz y\n\ncontinue\n",
         kLoopStop + ":2\n-Unknown command: zz\n" + kLoopPrompt + ":2\n-Unknown command: zz\n" +
             kLoopPrompt},
        {"quotes and backslashes", "\"p x\" a\nq\\ r\ncontinue\n",
         kLoopStop + ":2\n-Unknown command: \"p x\"\n" + kLoopPrompt +
             ":2\n-Unknown command: q r\n" + kLoopPrompt},
        {"last line without newline", "print X\ncontinue", kLoopStop + ":8\n-4\n" + kLoopPrompt},
    };
    for (Case& c : cases) {
        EXPECT_EQ(Session(c.script), c.sent) << c.what;
        EXPECT_EQ(result_, "8") << c.what;
        EXPECT_TRUE(exits_.empty()) << c.what;
        TearDown();
        SetUp();
    }
}

// A line of 998 characters and its newline runs; one of 999 without a newline is refused,
// and the rest of it up to its newline is dropped unread, never run as a command.
TEST_F(DebugLoopTest, LongestLine) {
    const std::string print998 = "print X" + std::string(991, ' ');
    ASSERT_EQ(print998.size(), 998u);
    EXPECT_EQ(Session(print998 + "\ncontinue\n"), kLoopStop + ":8\n-4\n" + kLoopPrompt);
    TearDown();
    SetUp();
    const std::string over = std::string(999, 'x') + "continue\n";
    EXPECT_EQ(Session(over + "print X\ncontinue\n"),
              kLoopStop + ":2\n-Input line too long\n" + kLoopPrompt + ":8\n-4\n" + kLoopPrompt);
    EXPECT_EQ(result_, "8");
}

// A front end that stops answering (its input at an end or failing) is a lost connection:
// the session ends with code 1 instead of prompting without end.
TEST_F(DebugLoopTest, SilentFrontEndEndsTheSession) {
    for (bool fail : {false, true}) {
        failInput_ = fail;
        EXPECT_EQ(Session("print X\n"), kLoopStop + ":8\n-4\n" + kLoopPrompt) << fail;
        EXPECT_EQ(result_, "8") << fail; // the rule goes on as with the debugger off
        EXPECT_EQ(exits_, std::vector<int>{1}) << fail;
        EXPECT_EQ(shutdowns_, 1) << fail;
        EXPECT_FALSE(YDebugIsOn()) << fail;
        EXPECT_NE(ErrWin().find("Lost connection to debugger user interface !"), std::string::npos);
        TearDown();
        SetUp();
    }
}

// `quit` ends the program with code 0 through the exit seam, the exit notice removed first.
TEST_F(DebugLoopTest, QuitThroughTheExitSeam) {
    EXPECT_EQ(Session("quit\n"), kLoopStop);
    EXPECT_EQ(exits_, std::vector<int>{0});
    EXPECT_EQ(shutdowns_, 1);
    EXPECT_FALSE(notice_);
}
// Lines longer than the word buffer, given straight to the splitter, keep what fits.
TEST_F(DebugLoopTest, WordsBeyondTheBuffer) {
    ASSERT_NE(Load(kLoopRule), 0u) << ErrWin();
    Sent();
    std::string many;
    for (int k = 0; k < 1500; ++k) many += "y\\ ";
    std::string kept; // one word of the escaped blanks, cut to the buffer
    for (size_t k = 0; k < 999; ++k) kept += k % 2 ? ' ' : 'y';
    const std::pair<std::string, std::string> cases[] = {
        {std::string(3000, 'x'), std::string(999, 'x')}, {many, kept}};
    for (const auto& [line, word] : cases) {
        YDebugExecLine(line.c_str());
        EXPECT_EQ(Sent(), ":2\n-Unknown command: " + word + "\n") << line.substr(0, 10);
    }
}

// A word selects the first command in table order whose name begins with it.
TEST(DebugCommandWords, FirstCommandWithThePrefix) {
    struct Case {
        const char* word;
        const char* command; // null: none
    } cases[] = {
        {"c", "continue"},      {"d", "disable"},
        {"de", "delete"},       {"s", "step"},
        {"r", "rules"},         {"du", nullptr},
        {"", nullptr},          {"C", nullptr},
        {"e", "enable"},        {"continue", "continue"},
        {"continuex", nullptr}, {"st", "step"},
        {"sta", "stack"},       {"u", "up"},
        {"ru", "rules"},        {"run", "runto"},
    };
    for (const Case& c : cases) {
        const YDebugCommandEntry* found = YDebugFindCommand(c.word);
        EXPECT_STREQ(found ? found->name : nullptr, c.command) << c.word;
    }
}
} // namespace
