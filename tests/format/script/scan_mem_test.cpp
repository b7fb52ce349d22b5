// The scanner when memory runs out: opening fails cleanly, and a token whose text cannot
// grow becomes BADTOKEN with AllocFail on the error stack instead of losing characters.
#include <string>
#include <vector>

#include "../scan_fixture.h"
#include "format/script/scan_int.h"

namespace {
TEST_F(ScanTest, OpenFailsCleanlyWhenMemoryRunsOut) {
    const std::string text = "A";
    YStream* stream = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    EveryAllocationFails(
        [&] {
            YScanFreeWordTable(); // the first open builds it
            YScanner* s = YScanOpen(stream, "f.dlg", YTOK_DIALOG_START);
            bool ok = s != nullptr;
            YScanClose(s);
            return ok;
        },
        [] {});
    YStreamClose(stream);
}

TEST_F(ScanTest, FailedWordTableIsBuiltAtTheNextOpen) {
    YScanFreeWordTable();
    YMemFaultConfig(0, false);
    EXPECT_EQ(YScanOpen(nullptr, nullptr, 0), nullptr);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(YScanWordTable, nullptr);
    PK_ErrorCode codes[2] = {};
    ASSERT_EQ(YErrorStackCodes(codes, 2), 2);
    EXPECT_EQ(codes[0], YERR_AllocFail); // raised for the table on top of the heap's own
    EXPECT_EQ(Tokens("true"), std::vector<std::string>{"BOOLEAN 1"});
}

struct LongCase {
    const char* name;
    std::string input;
    std::vector<std::string> tokens;  // when memory suffices
    std::vector<std::string> starved; // when the token text cannot grow
};

TEST_F(ScanTest, LongTokenThatCannotGrowIsBadNotCut) {
    const std::string longWord(2000, 'w');
    const std::string longText(2000, 't');
    const LongCase cases[] = {
        {"string", "\"" + longText + "\" B", {"STRING " + longText, "IDENT B"}, {"BAD", "IDENT B"}},
        {"word", longWord + " B", {"WORD " + longWord, "IDENT B"}, {"BAD", "IDENT B"}},
        {"comment",
         "!! " + longText + "\nB",
         {"COMMENT " + longText, "IDENT B"},
         {"BAD", "IDENT B"}},
        {"sql",
         "exec sql " + longText + "; B",
         {"SQLTEXT " + longText, "';'", "IDENT B"},
         {"BAD", "';'", "IDENT B"}},
        {"marker", "# 7 \"" + longText + "\"\nB", {"IDENT B"}, {"BAD", "IDENT B"}},
        {"identifier", "A" + longWord + " B", {"BAD", "IDENT B"}, {"BAD", "IDENT B"}},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.input), c.tokens);
        YErrorStackClear();
        YScanner* s = Open(c.input);
        YMemFaultConfig(0, false); // the growth of the token text is the first request
        std::vector<std::string> tokens;
        for (std::string t = Next(s); t != "END" && tokens.size() < 10; t = Next(s))
            tokens.push_back(t);
        EXPECT_EQ(YMemFaultCount(), 1);
        YMemFaultConfig(-1, false);
        EXPECT_EQ(tokens, c.starved);
        EXPECT_EQ(TopErrorCode(), YERR_AllocFail);
    }
}

TEST_F(ScanTest, StringBufferThatCannotGrowIsReported) {
    const std::string body(1000, 's');
    YScanner* s = Open("\"" + body + "\" B");
    YMemFaultConfig(1, false); // the token text grows, the string buffer does not
    EXPECT_EQ(Next(s), "BAD");
    YMemFaultConfig(-1, false);
    EXPECT_EQ(Next(s), "IDENT B");
    EXPECT_EQ(TopErrorCode(), YERR_AllocFail);
    EXPECT_NE(ErrWin().find("String \"" + body + "\" too long"), std::string::npos);
}
} // namespace
