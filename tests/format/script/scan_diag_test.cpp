// Reader diagnostics: the header with file, line, line-marker position and import chain,
// the two message forms, and the line markers that feed them.
#include <string>

#include "../scan_fixture.h"
#include "file/error.h"

namespace {
// Reads tokens until the scanner reaches the given physical line.
void ReadToLine(YScanner* s, int line) {
    while (s->line < line && YScanToken(s) != YTOK_END) s->identBusy[0] = s->identBusy[1] = 0;
}

// Each report names the file and line, indents the message by four spaces and ends with a blank
// line.
TEST_F(ScanTest, ReportNamesFileAndLine) {
    YScanner* s = Open("A\nB\nC", "main.dlg");
    ReadToLine(s, 3);
    YScanReport(s, 0, "bad %s at %d", "thing", 7);
    YScanWarn(s, 0, "look");
    EXPECT_EQ(ErrWin(), "*** Error in file `main.dlg', line 3:\n    bad thing at 7\n\n"
                        "*** Warning in file `main.dlg', line 3:\n    look\n\n");
}

TEST_F(ScanTest, ReportWithoutFileNameOrScanner) {
    YScanner* s = Open("A");
    YScanReport(s, 0, "no name");
    YScanReport(nullptr, 0, "no scanner");
    YScanSetCurrent(s);
    YScanWarn(nullptr, 0, "the current one");
    EXPECT_EQ(ErrWin(), "*** Error in line 1:\n    no name\n\n"
                        "*** Error in line 0:\n    no scanner\n\n"
                        "*** Warning in line 1:\n    the current one\n\n");
}

// A nonzero second argument appends the raised error's text below the message.
TEST_F(ScanTest, ReportIndentsTheErrorStackWithTheMessage) {
    YScanner* s = Open("A", "m.dlg");
    YErrorRaiseCode(YERR_BuffTrunc, "file/test", 12, 0);
    YScanReport(s, 1, "first\nsecond");
    std::string text = ErrWin();
    EXPECT_EQ(text.rfind("*** Error in file `m.dlg', line 1:\n    first\n    second\n    ", 0), 0u)
        << text;
    EXPECT_NE(text.find(YErrorText(YERR_BuffTrunc, 0)), std::string::npos) << text;
    // Every line of the message and the stack is indented; an empty line ends it.
    ASSERT_EQ(text.substr(text.size() - 2), "\n\n");
    size_t body = text.find('\n') + 1;
    // Walks each line start after the header up to the final newline and checks its four-space
    // indent.
    for (size_t at = body; at < text.size() - 1; at = text.find('\n', at) + 1)
        EXPECT_EQ(text.compare(at, 4, "    "), 0) << text.substr(at);
}

TEST_F(ScanTest, MarkerShowsTheIncludedFileAndItsLine) {
    YScanner* s = Open("A\nB\n# line 10 \"f.dlg\"\nC\nD", "main.dlg");
    ReadToLine(s, 4);
    ASSERT_EQ(s->line, 4);
    YScanReport(s, 0, "here");
    EXPECT_EQ(ErrWin(), "*** Error in file `main.dlg', line 4 (`f.dlg', line 10):\n    here\n\n");
    EXPECT_STREQ(s->info.file, "main.dlg");
    EXPECT_EQ(s->info.line, 4);
    EXPECT_STREQ(s->info.includeFile, "f.dlg");
    EXPECT_EQ(s->info.includeLine, 10);
    ReadToLine(s, 5);
    EXPECT_EQ(s->info.includeLine, 11);
}

TEST_F(ScanTest, ImportChainInnermostFirst) {
    YScanner* outer = Open("\n\n\n\n\n\nX", "main.dlg");
    ReadToLine(outer, 7);
    YScanner* middle = Open("\n\nY", nullptr);
    ReadToLine(middle, 3);
    middle->importer = outer;
    YScanner* inner = Open("Z", "b.mod");
    inner->importer = middle;
    YScanReport(inner, 0, "deep");
    EXPECT_EQ(ErrWin(), "*** Error in file `b.mod', line 1[imported by line 3[imported by "
                        "`main.dlg', line 7]]:\n    deep\n\n");
}

// Once "foo" is consumed, the next message names end of file. Syntax messages end with one
// newline, not a blank line.
TEST_F(ScanTest, SyntaxMessageNamesTheToken) {
    YScanner* s = Open("foo", "x.dlg");
    YScanToken(s);
    YScanSyntaxMessage(s, "syntax error");
    YScanToken(s);
    YScanSyntaxMessage(s, "syntax error");
    EXPECT_EQ(ErrWin(), "*** Error in file `x.dlg', line 1:\n    syntax error at or near >foo<\n"
                        "*** Error in file `x.dlg', line 1:\n    syntax error at or near end of "
                        "file\n");
}

// A scanner opened on a null stream reads end at once.
TEST_F(ScanTest, ClosingTheCurrentScannerMakesItsImporterCurrent) {
    YScanner* outer = Open("A");
    YScanner* inner = YScanOpen(nullptr, "in.mod", 0);
    ASSERT_NE(inner, nullptr);
    inner->importer = outer;
    YScanSetCurrent(inner);
    EXPECT_EQ(YScanToken(inner), YTOK_END); // no stream reads as empty
    YScanClose(inner);
    EXPECT_EQ(YScanCurrent(), outer);
}

struct MarkerCase {
    const char* line;
    bool good;
    int nextLine;     // what the following line counts as
    const char* file; // the marker file afterwards
};

TEST_F(ScanTest, MarkerForms) {
    const MarkerCase cases[] = {
        {"#10", true, 10, nullptr},
        {"# line 7", true, 7, nullptr},
        {"#line\t8 \"a.inc\"", true, 8, "a.inc"},
        {"# 20 \"b.inc\" 1 3 ", true, 20, "b.inc"},
        {"#line", false, 3, nullptr},
        {"# lines 5", false, 3, nullptr},
        {"#include \"x\"", false, 3, nullptr},
        {"# 5 x", false, 3, nullptr},
        {"# 5 \"c.inc\" x", false, 3, nullptr},
        {"# 5 \"unterminated", false, 3, nullptr},
        {"#", false, 3, nullptr},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.line);
        YScanner* s = Open(std::string("A\n") + c.line + "\nB");
        EXPECT_EQ(Next(s), "IDENT A");
        if (!c.good) {
            EXPECT_EQ(Next(s), "BAD");
        }
        EXPECT_EQ(Next(s), "IDENT B");
        EXPECT_EQ(s->line, 3);
        EXPECT_EQ(s->info.includeLine, c.nextLine);
        EXPECT_STREQ(s->markerFile ? s->markerFile : nullptr, c.file);
    }
}

// A marker with no line after it is malformed.
TEST_F(ScanTest, MarkerAtEndOfInputIsMalformed) {
    EXPECT_EQ(Tokens("A\n# 5"), (std::vector<std::string>{"IDENT A", "BAD"}));
}

// Ten markers leave nine names, since the second a is stored once. The list reads abcdefghi
// although b came first, in a capacity of 16. markerFile is the last name given.
TEST_F(ScanTest, MarkerFileNamesAreKeptOnceInOrder) {
    YScanner* s = Open("# 1 \"b\"\n# 1 \"a\"\n# 1 \"c\"\n# 1 \"a\"\n# 1 \"d\"\n# 1 \"e\"\n"
                       "# 1 \"f\"\n# 1 \"g\"\n# 1 \"h\"\n# 1 \"i\"\nA");
    EXPECT_EQ(Next(s), "IDENT A");
    ASSERT_EQ(s->fileCount, 9);
    EXPECT_EQ(s->fileCapacity, 16);
    std::string names;
    for (unsigned i = 0; i < s->fileCount; ++i) names += s->fileNames[i];
    EXPECT_EQ(names, "abcdefghi");
    EXPECT_STREQ(s->markerFile, "i");
}

// A 300-character name keeps only its first 255 characters.
TEST_F(ScanTest, MarkerFileNameKeepsAtMost255Characters) {
    std::string name(300, 'n');
    YScanner* s = Open("# 4 \"" + name + "\"\nA");
    EXPECT_EQ(Next(s), "IDENT A");
    EXPECT_EQ(std::string(s->markerFile), name.substr(0, 255));
}
} // namespace
