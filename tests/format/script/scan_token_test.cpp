// The scanner's tokens: a table of inputs and the tokens they give, with the diagnostics
// that some of them write; then the states that tokens leave behind (start token, line
// mode, identifier slots, string buffer, embedded SQL levels, line count).
#include <cctype>
#include <string>
#include <vector>

#include "../scan_fixture.h"

namespace {
using Toks = std::vector<std::string>;

// One row of the token table: the input, the token strings the fixture should render for it, and a
// text each diagnostic stream must contain.
struct TokenCase {
    const char* name;
    std::string input;
    Toks tokens;
    // An empty errWin is found in any window text, and GivesTheTokens then also requires the
    // window to be empty, so a row must name every window diagnostic its input causes.
    const char* errWin = ""; // a text the error-window stream must contain
    // An empty log text is found in any log, so a row without one leaves the log unchecked rather
    // than requiring it to be empty.
    const char* log = "";    // a text the log must contain
};

// 1 + 30 = 31 characters, the longest identifier the table expects back as IDENT; kLong32 adds one
// more 'b' and is expected to give BAD with a "too long" diagnostic.
const std::string kLong31 = "A" + std::string(30, 'b');
const std::string kLong32 = "A" + std::string(31, 'b');

// Each row becomes its own test through ScanTokenTest. Rows are grouped by the part of the scanner
// they exercise, and the expected strings are in the fixture's rendering: a quoted single
// character, a token name with its value or text, or BAD for a bad token.
const TokenCase kCases[] = {
    // Words, keywords and the names of the word table.
    {"unknown one letter", "x y", {"'x'", "'y'"}},
    {"unknown word", "foo", {"WORD foo"}, "", "[W: Could not translate foo]"},
    {"keywords", "dialog end endif c n", {"KW 265", "KW 333", "KW 332", "KW 272", "KW 361"}},
    {"word ends at a capital", "dialogX", {"KW 265", "IDENT X"}},
    {"word with digits and _", "func_normal func_spinbox", {"ENUM 510", "ENUM 515"}},
    {"booleans", "true false", {"BOOLEAN 1", "BOOLEAN 0"}},
    {"font styles",
     "bold medium normal italic roman oblique",
     {"FONTSTYLE 1", "FONTSTYLE 2", "FONTSTYLE 4", "FONTSTYLE 8", "FONTSTYLE 16", "FONTSTYLE 32"}},
    {"modifier keys", "alt cntrl shift", {"MODKEY 1", "MODKEY 2", "MODKEY 4"}},
    {"events by their bit",
     "noevent changed key extevent select open",
     {"EVENT 0", "CHANGEDEVENT 1", "KEYEVENT 14", "EXTEVENT 24", "EVENT 11", "EVENT 28"}},
    {"datatypes",
     "void integer method object",
     {"DATATYPE 1", "DATATYPE 6", "DATATYPE 15", "DATATYPE 32"}},
    {"classes",
     "pushbutton qx_softkeys database",
     {"CLASS pushbutton", "CLASS qx_softkeys", "CLASS database"}},
    {"builtins", "length sprintf debug", {"BUILTIN 1", "BUILTIN 38", "BUILTIN 39"}},
    {"enumerations", "nobutton", {"ENUM 30"}},
    {"attributes", ".visible .x", {"ATTR 1", "ATTR 19"}},
    {"methods", ":insert :setinherit", {"METHOD 1", "METHOD 28"}},
    {"unknown dotted and coloned words", ".nothere :nothere", {"WORD .nothere", "WORD :nothere"}},
    {"obsolete word",
     "finder",
     {"CLASS listbox"},
     "Please replace obsolete keyword finder by listbox"},
    {"obsolete attribute",
     ".navigatable .nodebox",
     {"ATTR 266", "ATTR 92"},
     "Please replace obsolete keyword .nodebox by .groupbox"},
    {"obsolete identifier",
     "FINDER NODEBOX",
     {"IDENT LISTBOX", "IDENT GROUPBOX"},
     "Please replace obsolete keyword NODEBOX by GROUPBOX"},
    {"exec without sql", "exec select", {"EXEC"}},
    {"sql alone", "sql", {"SQL"}},

    // Identifiers.
    {"identifiers",
     "Foo _x9 .Bar :Baz",
     {"IDENT Foo", "IDENT _x9", "DOTIDENT Bar", "COLONIDENT Baz"}},
    {"31 characters", kLong31, {"IDENT " + kLong31}},
    {"32 characters",
     kLong32 + " B",
     {"BAD", "IDENT B"},
     "Identifier Abbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb too long"},
    {"32 after the prefix", "." + kLong32, {"BAD"}, "too long"},

    // Numbers and operators.
    {"minus before digits", "-5", {"'-'", "NUMBER 5"}},
    {"numbers", "0 007 2147483647", {"NUMBER 0", "NUMBER 7", "NUMBER 2147483647"}},
    {"no fraction", "1.5", {"NUMBER 1", "'.'", "NUMBER 5"}},
    {"comparisons",
     "< <= = <> >= >",
     {"LESS", "LESSEQUAL", "ISEQUAL", "NOTEQUAL", "GREATEREQUAL", "GREATER"}},
    {"colon and dot", ":= :[ : .. . ;", {"ASSIGN", "COLONBRACKET", "':'", "DOTDOT", "'.'", "';'"}},
    {"other characters",
     "+*%{}@&,()[]",
     {"'+'", "'*'", "'%'", "'{'", "'}'", "'@'", "'&'", "','", "'('", "')'", "'['", "']'"}},
    {"high characters", "\xe9", {std::string("'") + "\xe9" + "'"}},
    {"NUL reads as a blank", std::string("A\0B", 3), {"IDENT A", "IDENT B"}},
    {"white space", "\t\f\r\x1a A", {"IDENT A"}},

    // Comments.
    {"block comment", "A /* x\n */ B", {"IDENT A", "IDENT B"}},
    {"unterminated block comment", "A /* x", {"IDENT A"}},
    {"line comment", "A // x\nB", {"IDENT A", "IDENT B"}},
    {"slash", "A / B", {"IDENT A", "'/'", "IDENT B"}},
    {"comment line", "!! note here\nA", {"COMMENT note here", "IDENT A"}},
    {"comment line without blank", "!!x  \n", {"COMMENT x  "}},
    {"comment line at the end", "!!", {"COMMENT "}},
    {"single bang", "! A", {"'!'", "IDENT A"}},

    // Literals.
    {"string", "\"a b\"", {"STRING a b"}},
    {"escapes", R"("\"\'\\\b\f\n\r\t")", {"STRING \"'\\\b\f\n\r\t"}},
    {"octal escape",
     R"("\101\7777")",
     {"STRING A\xff"
      "7"}},
    {"bad escape kept", R"("a\qb")", {"STRING a\\qb"}, "String contains bad escaped chars"},
    {"two octal digits", R"("\12 ")", {"STRING \\12 "}, "String contains bad escaped chars"},
    {"escaped quote does not end", R"("a\"b" C)", {"STRING a\"b", "IDENT C"}},
    {"doubled backslash escapes nothing", R"("a\\" C)", {"STRING a\\", "IDENT C"}},
    {"unterminated string", "\"abc\nX", {"BAD", "IDENT X"}},
    {"string at end of input", "\"abc", {"BAD"}},
    {"character", "'a' '\\'' '\\101'", {"CHAR a", "CHAR '", "CHAR A"}},
    {"empty character", "''", {"BAD"}, "Invalid character constant ''"},
    {"two characters", "'ab'", {"BAD"}, "Invalid character constant 'ab'"},
    {"bad character escape", "'\\q'", {"BAD"}, "Character contains bad escape"},
    {"unterminated character", "'a\nB", {"BAD", "IDENT B"}},

    // Start of a line.
    {"first line #!", "#! interpreter line\nA", {"IDENT A"}},
    {"#! after line 1", "\n#!x\nA", {"BAD", "IDENT A"}},
    {"marker", "# line 10 \"f.dlg\"\nA", {"IDENT A"}},
    {"bad marker", "#foo\nA", {"BAD", "IDENT A"}},
    {"white space before the marker", "  \t# 3\nA", {"IDENT A"}},
    {"# not at line start", "A #", {"IDENT A", "'#'"}},

    // Embedded SQL.
    {"sql with a host variable",
     "exec sql select a into :(X) from t;",
     {"SQLTEXT select a into ", "'('", "IDENT X", "')'", "SQLTEXT  from t", "';'"}},
    {"dollar marker",
     "exec sql select $(A) x;",
     {"SQLTEXT_DOLLAR select ", "'('", "IDENT A", "')'", "SQLTEXT  x", "';'"}},
    {"quoted parts keep their blanks",
     "exec sql select 'a  b',\n \"c\td\"  ,  x;",
     {"SQLTEXT select 'a  b', \"c d\" , x", "';'"}},
    {"colon without parenthesis is text", "exec sql a:b $c;", {"SQLTEXT a:b $c", "';'"}},
    {"host expression with brackets",
     "exec sql x :(f(A)[1]), y;",
     {"SQLTEXT x ", "'('", "'f'", "'('", "IDENT A", "')'", "'['", "NUMBER 1", "']'", "')'",
      "SQLTEXT  , y", "';'"}},
    {"semicolon in a host expression",
     "exec sql a :(B; C",
     {"SQLTEXT a ", "'('", "IDENT B", "SQLTEXT ", "';'", "IDENT C"}},
    {"sql to end of input", "exec sql select *", {"SQLTEXT select *"}},
    {"sql on the next line", "exec\nsql x;", {"SQLTEXT x", "';'"}},
    {"comma outside sql", "a, b", {"'a'", "','", "'b'"}},
};

// Reuses the ScanTest fixture, so every parameter row gets the same fresh setup as the TEST_F
// cases below.
class ScanTokenTest : public ScanTest, public ::testing::WithParamInterface<TokenCase> {};

// Compares the whole token list first, then the diagnostic substrings; on failure the streamed
// ErrWin or Log text shows what was actually written.
TEST_P(ScanTokenTest, GivesTheTokens) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(Tokens(c.input), c.tokens);
    EXPECT_NE(ErrWin().find(c.errWin), std::string::npos) << ErrWin();
    EXPECT_NE(Log().find(c.log), std::string::npos) << Log();
    // With no expected window text, any window output fails the row, so a new row that triggers a
    // diagnostic must name it in errWin.
    if (!*c.errWin) {
        EXPECT_EQ(ErrWin(), "");
    }
}

// Instantiates one test per row of kCases; the lambda derives each test's name from the row's
// name.
INSTANTIATE_TEST_SUITE_P(Cases, ScanTokenTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TokenCase>& param) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_', e.g. "first line #!" becomes
                             // "first_line___"; two row names that map to the same string would
                             // clash. The cast keeps std::isalnum defined for bytes above 127.
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A start token passed to the open call is returned by the first YScanToken, with empty text,
// before any input is read.
TEST_F(ScanTest, StartTokenComesFirstWithEmptyText) {
    YScanner* s = Open("A", "t.dlg", YTOK_DIALOG_START);
    EXPECT_EQ(YScanToken(s), YTOK_DIALOG_START);
    EXPECT_STREQ(YScanTokenText(s), "");
    EXPECT_EQ(Next(s), "IDENT A");
    EXPECT_STREQ(YScanTokenText(s), "A");
    // The pending token is returned by the very next call, ahead of the input; once it is taken
    // the exhausted input gives YTOK_END.
    YScanSetPending(s, YTOK_EVENT_START); // the replay sets it before each statement
    EXPECT_EQ(YScanToken(s), YTOK_EVENT_START);
    EXPECT_EQ(YScanToken(s), YTOK_END);
}

// In line mode a newline ends the statement with END and sets stoppedAtNewline; the next call
// resumes on the following line. An empty line therefore gives an END of its own, and only the
// real end of input leaves stoppedAtNewline at 0.
TEST_F(ScanTest, LineModeEndsAStatementAtANewline) {
    YScanner* s = Open("A B\nC\n\nD");
    YScanSetLineMode(s);
    EXPECT_EQ(Next(s), "IDENT A");
    EXPECT_EQ(Next(s), "IDENT B");
    EXPECT_EQ(Next(s), "END");
    EXPECT_EQ(s->stoppedAtNewline, 1);
    EXPECT_EQ(Next(s), "IDENT C");
    EXPECT_EQ(Next(s), "END");
    EXPECT_EQ(Next(s), "END"); // the empty line
    EXPECT_EQ(s->stoppedAtNewline, 1);
    EXPECT_EQ(Next(s), "IDENT D");
    EXPECT_EQ(Next(s), "END");
    EXPECT_EQ(s->stoppedAtNewline, 0); // the real end
}

// Identifier texts live in two slots, numbered 1 and 2 in YScanValue.slot; A and B fill both, so C
// is BADTOKEN. Clearing identBusy[0] by hand stands for releasing slot 1, and D then lands there.
TEST_F(ScanTest, IdentifierSlotsHoldTwoUnusedIdentifiers) {
    YScanner* s = Open("A B C D");
    EXPECT_EQ(YScanToken(s), YTOK_IDENT);
    EXPECT_EQ(YScanValue.slot, 1);
    const char* first = YScanValue.text;
    EXPECT_EQ(YScanToken(s), YTOK_IDENT);
    EXPECT_EQ(YScanValue.slot, 2);
    EXPECT_STREQ(first, "A"); // the look-ahead did not overwrite it
    EXPECT_STREQ(YScanValue.text, "B");
    EXPECT_EQ(YScanToken(s), YTOK_BADTOKEN); // C: both slots busy
    s->identBusy[0] = 0;
    EXPECT_EQ(YScanToken(s), YTOK_IDENT);
    EXPECT_EQ(YScanValue.slot, 1);
    EXPECT_STREQ(YScanValue.text, "D");
}

// Only one string literal can be held at a time: while stringBusy is set the next literal is
// BADTOKEN, and after it is cleared the third literal is read with its own text "c".
TEST_F(ScanTest, StringBufferHoldsOneUnusedString) {
    YScanner* s = Open("\"a\" \"b\" \"c\"");
    EXPECT_EQ(YScanToken(s), YTOK_STRINGLIT);
    EXPECT_EQ(YScanToken(s), YTOK_BADTOKEN);
    s->stringBusy = 0;
    EXPECT_EQ(YScanToken(s), YTOK_STRINGLIT);
    EXPECT_STREQ(YScanValue.text, "c");
}

// A 3000-character literal must come back whole, followed by the next token as usual.
TEST_F(ScanTest, LongStringGrowsTheStringBuffer) {
    std::string body(3000, 'q');
    YScanner* s = Open("\"" + body + "\" A");
    EXPECT_EQ(Next(s, true), "STRING " + body);
    EXPECT_EQ(Next(s), "IDENT A");
}

// sqlLevel is read after each token: 1 in SQL text, one more per open parenthesis of the host
// expression, so f( reaches 3. The last SQLTEXT already reads 0 because its text ends at the ';'
// that closes the statement; the loop stops at END or after 10 tokens, here both at once.
TEST_F(ScanTest, SqlLevelsFollowTheHostExpression) {
    YScanner* s = Open("exec sql a :(f(B)) c;");
    std::vector<int> levels;
    for (int i = 0; i < 10; ++i) {
        std::string t = Next(s);
        levels.push_back(s->sqlLevel);
        if (t == "END") break;
    }
    // SQLTEXT ( f ( B ) ) SQLTEXT ; END
    EXPECT_EQ(levels, (std::vector<int>{1, 2, 2, 3, 3, 2, 1, 0, 0, 0}));
}

// The input spreads over 10 lines: a block comment, a line comment, a comment line, a quoted SQL
// part spanning a newline and a "# 5" marker. Each token must carry the physical line it ended on,
// e.g. the SQL text reports 8 because its quote closes there.
TEST_F(ScanTest, LinesAreCountedEverywhere) {
    YScanner* s = Open("A\n/*\n\n*/ \"x\" // c\n!! d\nexec sql a\n'b\n' :(C);\n# 5\nD");
    std::vector<std::pair<std::string, int>> seen;
    for (int i = 0; i < 20; ++i) {
        std::string t = Next(s);
        seen.push_back({t, s->line});
        if (t == "END") break;
    }
    std::vector<std::pair<std::string, int>> expected = {
        {"IDENT A", 1}, {"STRING x", 4}, {"COMMENT d", 5}, {"SQLTEXT a 'b ' ", 8},
        {"'('", 8},     {"IDENT C", 8},  {"')'", 8},       {"SQLTEXT ", 8},
        {"';'", 8},     {"IDENT D", 10}, {"END", 10}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(s->info.line, 10);
    EXPECT_EQ(s->info.includeLine, 5);
}
} // namespace
