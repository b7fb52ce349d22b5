// The formatter: C conversions and escapes, $ directives with and without name hooks,
// values of each datatype, formatting from values, and the small helpers; values to text
// and names to values, with test hooks and with the engine's name tables.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <string>
#include <vector>

#include "file/error.h"
#include "file/ffao.h"
#include "file/strings.h"
#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "support/engine_test.h"
#include "sysdep/sysdep.h"

namespace {

// Every helper formats into out_. Reset must come first, because the stream keeps both its text
// and its indentation between calls.
class FfaoTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        out_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
    }
    void TearDown() override {
        YStreamClose(out_);
        EngineTest::TearDown();
    }
    void Reset() {
        // Rewinding clears the text; indent and pendingIndent are reset by hand so that a
        // directive such as $200> in one call does not indent the next. pendingIndent 1 makes the
        // first character written take the current indentation.
        YStreamFlush(out_, YSF_REWIND);
        out_->indent = 0;
        out_->pendingIndent = 1;
    }
    std::string Text() { return StreamText(out_); }
    std::string Fmt(const char* format, ...) {
        Reset();
        va_list args;
        va_start(args, format);
        YStreamVPrintf(out_, format, args);
        va_end(args);
        return Text();
    }
    // YStreamFormatValues into the cleared stream; the result goes to *ok.
    std::string Values(const char* format, std::vector<YValue> args, int* ok = nullptr) {
        Reset();
        std::vector<const YValue*> ptrs;
        // The pointers refer into args, which does not change until the call returns.
        for (const YValue& v : args) ptrs.push_back(&v);
        int r = YStreamFormatValues(out_, format, static_cast<int>(ptrs.size()), ptrs.data());
        if (ok) *ok = r;
        return Text();
    }
    std::string Value(const YValue& v, int width = 0, int precision = 0, unsigned flags = 0) {
        Reset();
        YStreamPutValue(out_, &v, width, precision, flags, 13);
        return Text();
    }
    YStream* out_ = nullptr;
};

// --- C conversions ---------------------------------------------------------------------

struct IntCase {
    const char* format;
    int arg;
    const char* expected;
};

TEST_F(FfaoTest, IntegerConversions) {
    // Hex digits are upper case for %x too. %X adds "0x" after padding, so "%08X" of 255 pads "FF"
    // to "000000FF" and gives ten characters. %u and %b read the int as 32 unsigned bits, and a
    // precision is ignored for numbers. %c writes octal escapes for control and non-ASCII bytes,
    // and %C adds quotes. Unknown or unfinished conversions become "%%?".
    const IntCase cases[] = {
        {"%d", 42, "42"},         {"%5d", 42, "   42"},
        {"%-5d", 42, "42   "},    {"%05x", 255, "000FF"},
        {"%X", 255, "0xFF"},      {"%08X", 255, "0x000000FF"}, // "0x" is never padded
        {"%x", 0xabc, "ABC"},     {"%o", 8, "10"},
        {"%b", 5, "101"},         {"%b", -1, "11111111111111111111111111111111"},
        {"%u", -1, "4294967295"}, {"%d", INT_MIN, "-2147483648"},
        {"%5d", -42, "-  42"},                            // the sign before the blanks, counted
        {"%05d", -42, "000-42"},                          // the sign after the zeros, not counted
        {"%-5d", -42, "-42  "},   {"%-05d", 42, "42   "}, // left-aligned pads with blanks
        {"%.1d", 42, "42"},                               // no precision for numbers
        {"%1d", 12345, "12345"},  {"%c", 'A', "A"},
        {"%c", '\n', "\\012"},    {"%c", 0xE4, "\\344"},
        {"%C", '\'', "'\\''"},    {"%C", '"', "'\"'"},
        {"%3C", 'a', "'  a'"},    {"%C", 0, "'\\000'"},
        {"%%", 0, "%"},           {"%q", 7, "%%?"},
        {"%-0.5ly", 7, "%%?"},    {"100%", 0, "100%%?"},
    };
    for (const IntCase& c : cases) EXPECT_EQ(Fmt(c.format, c.arg), c.expected) << c.format;
}

TEST_F(FfaoTest, LongAndStarArguments) {
    // %l and %F both read a long argument.
    EXPECT_EQ(Fmt("%ld|%Fd", -5L, 7L), "-5|7");
    EXPECT_EQ(Fmt("%lX", 0xFFFFFFFFUL), "0xFFFFFFFF");
    EXPECT_EQ(Fmt("%lu", static_cast<unsigned long>(UINT32_MAX)), "4294967295");
    EXPECT_EQ(Fmt("%lc%d", static_cast<long>('x'), 1), "x1");
    if (sizeof(long) > 4) { // only the low 32 bits print
        EXPECT_EQ(Fmt("%ld", static_cast<long>(0x100000002LL)), "2");
    }
    // A star takes the width or precision from the next int argument, which comes before the value
    // it applies to.
    EXPECT_EQ(Fmt("%*d|%-*d|", 5, 42, 4, 1), "   42|1   |");
    EXPECT_EQ(Fmt("%.*s|%*s", 2, "abcdef", -3, "x"), "ab|x"); // a negative width is none
    EXPECT_EQ(Fmt("%08X %s %d", 0x1F, "mid", -1), "0x0000001F mid -1");
}

struct TextArgCase {
    const char* format;
    const char* arg;
    const char* expected;
};

TEST_F(FfaoTest, StringConversionsAndEscapes) {
    // %s escapes control and non-ASCII bytes as three octal digits. %S adds double quotes, escapes
    // the quote and the backslash, and uses letter escapes for \b \t \n \f \r and octal for the
    // rest. Width and precision count source characters, and any padding goes inside the quotes.
    const TextArgCase cases[] = {
        {"%s", "abc", "abc"},
        {"%5s", "abc", "  abc"},
        {"%-5s|", "abc", "abc  |"},
        {"%.2s", "abc", "ab"},
        {"%5.2s", "abc", "   ab"},
        {"%-5.2s|", "abc", "ab   |"},
        {"%s", "a\nb", "a\\012b"},
        {"%s", "\xE4", "\\344"},
        {"%s", "\x01\x1F\x7F\x80\xFF", "\\001\\037\\177\\200\\377"},
        {"%s", "a\\b\"c'", "a\\b\"c'"}, // no quote: backslash and quotes stand as they are
        {"%S", "a\"b", "\"a\\\"b\""},
        {"%S", "it's", "\"it's\""},
        {"%S", "\b\t\n\f\r\\", "\"\\b\\t\\n\\f\\r\\\\\""},
        {"%S", "\x01\x7F\xE4", "\"\\001\\177\\344\""},
        {"%6S", "ab", "\"    ab\""},
        {"%-6S", "ab", "\"ab    \""},
        {"%4S", "a\nb", "\" a\\nb\""}, // the width counts characters before escaping
        {"%.2S", "a\"bc", "\"a\\\"\""},
    };
    for (const TextArgCase& c : cases) EXPECT_EQ(Fmt(c.format, c.arg), c.expected) << c.format;
    const char* none = nullptr;
    // A null string prints as empty text, or as "" when quoted.
    EXPECT_EQ(Fmt("[%s][%5s][%S]", none, none, none), "[][][\"\"]");
}

TEST_F(FfaoTest, HelpersWriteThroughTheStream) {
    Reset();
    out_->indent = 2;
    // Indentation 2 goes in front of each line's first character. YStreamPutsEscaped writes the
    // newline as \012 but the backslash as it is.
    YStreamPuts(out_, "a\nb\n");
    YStreamPutsEscaped(out_, "c\n\\");
    EXPECT_EQ(Text(), "  a\n  b\n  c\\012\\");

    Reset();
    // The expected text is made of these pieces in order. "000-6" puts the zero padding before the
    // sign, as %05d does. "FFFFFFFF" is unsigned base 16 without 0x, and "110  " is binary
    // left-aligned in 5. Then come "  name", the quoted 'q\'  ' whose width counts the two source
    // characters, and a " that needs no escape when ' is the quote.
    YStreamPutNumber(out_, -6, 4, YFMT_ZERO, 10, true);
    YStreamPutNumber(out_, -1, 0, 0, 16, false);
    YStreamPutNumber(out_, 6, 5, YFMT_LEFT, 2, false);
    YStreamPutPadded(out_, "name", 6, 0, 0);
    YStreamPutQuoted(out_, "q'", '\'', 4, 0, YFMT_LEFT);
    YStreamPutChar(out_, '"', '\'');
    EXPECT_EQ(Text(), "000-6FFFFFFFF110    name'q\\'  '\"");
    // A base of 7 is an internal error.
    EXPECT_THROW(YStreamPutNumber(out_, 1, 0, 0, 7, false), Terminated);
}

TEST_F(FfaoTest, OutputBeyondTheBufferIsCutOrGrown) {
    char small[8];
    YStream* s = YStreamOpenString(small, sizeof small, YSM_TEXT);
    // Output beyond the caller's 8 bytes is cut to 7 characters and a terminator. The call returns
    // 0, marks the stream with BuffTrunc, and the text is not handed out afterwards.
    EXPECT_EQ(YStreamPrintf(s, "%s and %d more", "several words", 12345), 0);
    EXPECT_EQ(s->error, YERR_BuffTrunc);
    EXPECT_EQ(YStreamStringText(s, nullptr), nullptr);
    YStreamClose(s);
    EXPECT_EQ(std::string(small), "several");

    YStream* grown = YStreamOpenString(nullptr, 3, YSM_TEXT); // grows 3 bytes at a time
    std::string expect;
    for (int i = 0; i < 20; ++i) {
        YStreamPrintf(grown, "line %d: %-6s|%05d$2_=\n", i, "txt", i * 7);
        expect += "line " + std::to_string(i) + ": txt   |" +
                  std::string(5 - std::to_string(i * 7).size(), '0') + std::to_string(i * 7) +
                  "==\n";
    }
    EXPECT_EQ(StreamText(grown), expect);
    YStreamClose(grown);
    // A null stream writes nothing and returns 0.
    EXPECT_EQ(YStreamPrintf(nullptr, "%d", 1), 0);
}

TEST_F(FfaoTest, StrAppendKeepsAllOrNothing) {
    char buf[8];
    char* p = buf;
    size_t room = sizeof buf;
    // YStrAppend copies the text, then the separator when it is not 0, advancing p and lowering
    // room. Trace: "abc," takes 4 of the 8 bytes and "xyz" 3 more, leaving room 1 for the
    // terminator. "" with 'q' then needs two bytes, so it fails; p stays on the terminator at buf
    // + 7 and the text is unchanged.
    EXPECT_EQ(YStrAppend(&p, "abc", ',', &room), 1);
    EXPECT_EQ(YStrAppend(&p, "xyz", 0, &room), 1);
    EXPECT_EQ(std::string(buf), "abc,xyz");
    EXPECT_EQ(room, 1u);
    EXPECT_EQ(YStrAppend(&p, "", 'q', &room), 0); // the terminator would not fit
    EXPECT_EQ(p, buf + 7);
    EXPECT_EQ(std::string(buf), "abc,xyz");
}

// --- $ directives without names ---------------------------------------------------------

TEST_F(FfaoTest, IndentationDirectives) {
    // $n> and $n< move the indentation by n columns for the lines that follow.
    EXPECT_EQ(Fmt("a\n$4>b\nc\n$4<d\n"), "a\n    b\n    c\nd\n");
    // The output fits a step of 4 for a bare $> or $< and a tab for eight columns. 4 + 4 + 2 = 10
    // gives a tab and two blanks, then 10 - 4 = 6 gives six blanks.
    EXPECT_EQ(Fmt("$>$>$2>x\n$<y"), "\t  x\n      y");
    // $n| sets the indentation to n, and lowering it stops at 0.
    EXPECT_EQ(Fmt("$2|$4<x"), "x"); // not below 0
    EXPECT_EQ(out_->indent, 0);
    // A bare $| sets it to 0, and raising it stops at 255.
    EXPECT_EQ(Fmt("$9|$|x"), "x");
    EXPECT_EQ(Fmt("$200>$200>"), "");
    EXPECT_EQ(out_->indent, 255);
    // The pending indentation goes before any character the formatter writes.
    EXPECT_EQ(Fmt("$3|\n%d\n%s\n$B\n$$", 7, "s", 1), "\n   7\n   s\n   true\n   $");
}

TEST_F(FfaoTest, RepeatAndDollar) {
    // $n_ repeats the next character n times. With 0 or no number that character is skipped, and
    // with nothing after it nothing is written.
    const TextArgCase cases[] = {
        {"$3_-", "", "---"}, {"$0_xy", "", "y"}, {"$_xy", "", "y"},
        {"a$3_", "", "a"},   {"$$5", "", "$5"},  {"$2_\nz", "", "\n\nz"},
    };
    for (const TextArgCase& c : cases) EXPECT_EQ(Fmt(c.format), c.expected) << c.format;
    Reset();
    out_->indent = 2;
    YStreamPrintf(out_, "a$2_\nb");
    EXPECT_EQ(Text(), "  a\n\n  b"); // indentation before text, not before empty lines
}

TEST_F(FfaoTest, UnknownDirectiveIsAnInternalError) {
    // Each format holds an unknown directive, a lone trailing $, or an unknown character after a
    // full set of modifiers. The int argument is unused.
    for (const char* format : {"$Q", "x$", "$4.2l#7%"}) {
        EXPECT_THROW(Fmt(format, 1), Terminated) << format;
        EXPECT_NE(ErrWin().find("Module: file/ffao"), std::string::npos);
    }
}

TEST_F(FfaoTest, FallbackNamesWithoutHooks) {
    YValue cls = YValueInt(3, DT_class), obj = YValueInt(0x1ABCD, DT_instance);
    EXPECT_EQ(Fmt("$I $T $#2I", 0x1ABCDu, static_cast<const void*>(nullptr), 5u),
              "<@0001ABCD> <@00000000> <@00000005>");
    EXPECT_EQ(
        Fmt("$D $E $N $A $lA $M $C", 6, 3, 4, 4, 0x10005u, 7u, static_cast<const void*>(&cls)),
        "type#6 evcode#3 enum#4 .unknown .unknown :unknown <invalid class>");
    // $V follows the value's datatype. A width pads on the right, so "$14V" adds three blanks to
    // the eleven-character name.
    EXPECT_EQ(Fmt("$V|$V|$14V|", &cls, &obj, &obj), "<invalid class>|<@0001ABCD>|<@0001ABCD>   |");
    EXPECT_EQ(Fmt("$I|$6I|", 0u, 0u), "null|null  |");
}

TEST_F(FfaoTest, ErrorNumbersAndTwoLetterCodes) {
    const char* text = YSysErrorText(ENOENT);
    ASSERT_NE(text, nullptr);
    // $F writes the system error text and the number in parentheses, or syserr(n) when there is no
    // text. A width of 12 adds nothing to the 13-character result.
    EXPECT_EQ(Fmt("$F", ENOENT), std::string(text) + "(" + std::to_string(ENOENT) + ")");
    ASSERT_EQ(YSysErrorText(99999), nullptr);
    EXPECT_EQ(Fmt("$F|$12F|", 99999, 99999), "syserr(99999)|syserr(99999)|");
    // $R writes the high byte, then the low byte, escaping control bytes: 0x0A41 gives \012 and A.
    EXPECT_EQ(Fmt("$R $R", 'M' << 8 | 'O', 0x0A41), "MO \\012A");
}

TEST_F(FfaoTest, BadBooleanIsReported) {
    // 2 is no boolean: it prints <Bad Boolean> and one warning is logged.
    EXPECT_EQ(Fmt("$B $B $B", 1, 0, 2), "true false <Bad Boolean>");
    EXPECT_EQ(Log(), "[W: Bad boolean value occured - see tracefile]\n");
    EXPECT_STREQ(YBoolText(-1), "<Bad Boolean>");
}

// --- names through the hooks ------------------------------------------------------------

struct FakeRecord {
    PK_ID id;
    const char* className;
};

const char* testAttribute(uint32_t a) {
    // Hooks return null for numbers they do not know, and the formatter then writes its fallback
    // text.
    return a == 4 ? ".parent" : a == 29 ? ".text" : nullptr;
}
const char* testLabel(uint32_t id) {
    return id == 0x10005 ? "myAttr" : id == 0x10006 ? "myMethod" : nullptr;
}
const char* testClassRecord(const void* r) {
    return r ? static_cast<const FakeRecord*>(r)->className : nullptr;
}
const char* testClassCode(uint32_t c) {
    return c == 3 ? "pushbutton" : nullptr;
}
const char* testDatatype(unsigned t) {
    return t == 6 ? "integer" : t == 8 ? "ident" : nullptr;
}
const char* testEvent(unsigned e) {
    return e == 1 ? "select" : nullptr;
}
const char* testMethod(uint32_t m) {
    return m == 7 ? ":clear" : nullptr;
}
const char* testEnum(unsigned v) {
    return v == 2 ? "left" : nullptr;
}
void testPrintId(YStream* s, PK_ID id, unsigned flags) {
    // Prints the low 16 bits of the id and the flags in octal, so the expected text shows which
    // flags the formatter passed.
    YStreamPrintf(s, "Obj%d/%o", static_cast<int>(id & 0xFFFF), flags);
}
PK_ID testRecordId(const void* r) {
    return static_cast<const FakeRecord*>(r)->id;
}
// Object 2 is alive with the label W, text 3 holds "hello"; the others are dead.
const char* testObjectText(PK_ID id, unsigned type) {
    if (id == 0x10003 && type == DT_text) return "hello";
    return id == 0x10002 ? "W" : nullptr;
}

// The hooks are listed in the order of the YFormatNames fields; the null entry leaves that hook
// unset.
constexpr YFormatNames kTestNames = {testAttribute, testLabel,    testClassRecord, testClassCode,
                                     testDatatype,  testEvent,    testMethod,      testEnum,
                                     testPrintId,   testRecordId, nullptr,         testObjectText};

class FfaoNamesTest : public FfaoTest {
  protected:
    void SetUp() override {
        FfaoTest::SetUp();
        // The names are global, so the previous set is saved here and restored in TearDown.
        saved_ = YFormatGetNames();
        YFormatSetNames(kTestNames);
    }
    void TearDown() override {
        YFormatSetNames(saved_);
        FfaoTest::TearDown();
    }
    YFormatNames saved_{};
};

TEST_F(FfaoNamesTest, SettingHooksKeepsTheOthers) {
    YFormatNames partial{};
    partial.event = [](unsigned) -> const char* { return "other"; };
    // Only the non-null hook in partial replaces its counterpart, so the datatype hook from
    // kTestNames still answers $D.
    YFormatSetNames(partial);
    EXPECT_EQ(Fmt("$E $D", 1, 6), "other integer");
}

TEST_F(FfaoNamesTest, NameDirectives) {
    FakeRecord rec{0x10002, "pushbutton"};
    const void* record = &rec;
    // $A looks small numbers up through the attribute hook, and 0x10004 gives .parent just as 4
    // does. $lA looks the whole number up through the label hook. Misses print .unknown.
    EXPECT_EQ(Fmt("$A|$A|$lA|$lA|$A", 4, 0x10004, 0x10005u, 0x20009u, 999),
              ".parent|.parent|.myAttr|.unknown|.unknown");
    // A width pads on the right and a precision cuts: ".text" becomes ".te", and ".myAttr" becomes
    // ".m" padded to 3.
    EXPECT_EQ(Fmt("$10A|$.3A|$3.2lA|", 4, 29, 0x10005u), ".parent   |.te|.m |");
    // $M reaches both hooks: 7 is named :clear through the method hook and 0x10006 :myMethod
    // through the label hook.
    EXPECT_EQ(Fmt("$M $M $M $lM", 7u, 0x10006u, 8u, 0x30000u),
              ":clear :myMethod :unknown :unknown");
    EXPECT_EQ(Fmt("$C $D $E $N $N", record, 6, 1, 2, 3), "pushbutton integer select left enum#3");
    EXPECT_EQ(Fmt("$I $#2I $#402I $#I $T $T", 0x10002u, 0x10002u, 0x10002u, 0x10002u, record,
                  static_cast<const void*>(nullptr)),
              "Obj2/15 Obj2/2 Obj2/402 Obj2/0 Obj2/15 <@00000000>");
    EXPECT_EQ(Fmt("$9#2I|$.3I|", 0x10002u, 0x10002u), "Obj2/2   |Obj|");
}

struct ValueCase {
    YValue value;
    const char* expected;
};

YValue Index(int16_t first, int16_t second) {
    YValue v;
    v.type = DT_index;
    v.v.idx = {first, second};
    return v;
}

YValue Pointer(void* p) {
    YValue v;
    v.type = DT_pointer;
    v.v.p = p;
    return v;
}

TEST_F(FfaoNamesTest, ValuesOfEachDatatype) {
    // Value names differ from directive fallbacks: an unknown attribute or method and object 0
    // print "null". Unknown events, types and enums have their own angle-bracket texts, and text
    // and last-object ids go through the print hook. Other kinds print a type label with the
    // payload in eight hex digits.
    const ValueCase cases[] = {
        {YValue{}, "nothing"},
        {YValueInt(-7), "-7"},
        {YValueInt(2, DT_scope), "2"},
        {YValueInt(1, DT_boolean), "true"},
        {YValueStr("a\"b\n"), "\"a\\\"b\\n\""},
        {YValueStr(nullptr), "\"\""},
        {Pointer(nullptr), "null"},
        {Pointer(reinterpret_cast<void*>(0x12AB)), "0x12AB"},
        {YValueInt(3, DT_class), "pushbutton"},
        {YValueInt(77, DT_class), "<invalid class>"},
        {YValueInt(1, DT_event), "select"},
        {YValueInt(50, DT_event), "<unknown event>"},
        {YValueInt(4, DT_attribute), ".parent"},
        {YValueInt(0x10005, DT_attribute), ".myAttr"},
        {YValueInt(999, DT_attribute), "null"},
        {YValueInt(0x20000, DT_attribute), "null"},
        {YValueInt(6, DT_type), "integer"},
        {YValueInt(99, DT_type), "<unknown type>"},
        {YValueInt(2, DT_enum), "left"},
        {YValueInt(5, DT_enum), "<undefined enum>"},
        {Index(3, -2), "[3,-2]"},
        {YValueInt(7, DT_method), ":clear"},
        {YValueInt(0x10006, DT_method), ":myMethod"},
        {YValueInt(8, DT_method), "null"},
        {YValueInt(0, DT_instance), "null"},
        {YValueInt(0x10003, DT_text), "Obj3/15"},
        {YValueInt(0x10004, DT_lastobject), "Obj4/15"},
        {YValueInt(5, DT_anyvalue), "<type#2: 00000005>"},
        {YValueInt(42, DT_ident), "<ident: 0000002A>"},
        {YValueInt(-1, 63), "<type#63: FFFFFFFF>"},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(Value(c.value), c.expected) << "datatype " << int(c.value.type);
}

TEST_F(FfaoNamesTest, ValueWidthAndDirectiveFlags) {
    YValue i = YValueInt(42), s = YValueStr("ab"), cls = YValueInt(3, DT_class);
    YValue obj = YValueInt(0x10009, DT_instance);
    // Through YStreamPutValue a width right-aligns the integer, while the $V directive below pads
    // it on the right.
    EXPECT_EQ(Value(i, 5), "   42");
    EXPECT_EQ(Value(i, 5, 0, YFMT_ZERO), "00042");
    // Precision 1 cuts "ab" to "a", then the left-aligned padding to 5 goes inside the quotes.
    EXPECT_EQ(Value(s, 5, 1, YFMT_LEFT), "\"a    \"");
    // $.4V cuts "pushbutton" to "push" and $#2V hands flags 2 to the print hook. A null value
    // pointer prints null.
    EXPECT_EQ(Fmt("$5V|$6V|$.4V|$#2V|$V", &i, &s, &cls, &obj, static_cast<const YValue*>(nullptr)),
              "42   |\"ab    \"|push|Obj9/2|null");
}

// --- formatting from values -------------------------------------------------------------

struct FormatCase {
    const char* format;
    std::vector<YValue> args;
    const char* expected;
    int result;
};

TEST_F(FfaoNamesTest, FormatValues) {
    const YValue one = YValueInt(1), two = YValueInt(2), a = YValueStr("a"), b = YValueStr("b");
    // %[a|b] writes a when the last number written was 1 or -1, and b otherwise, including when no
    // number has been written yet. Inside a choice, \| and \] stand for the plain characters. %n$
    // picks argument n counted from 1, and once one conversion is numbered every later one must
    // be, apart from %%.
    const FormatCase cases[] = {
        {"%d item%[|s]", {one}, "1 item", 1},
        {"%d item%[|s]", {two}, "2 items", 1},
        {"%d item%[|s]", {YValueInt(-1)}, "-1 item", 1},
        {"%[one|many]", {}, "many", 1}, // no number written yet
        {"%x%[\\|x\\]|\\]y]", {one}, "1|x]", 1},
        {"%2$s %1$s!", {a, b}, "b a!", 1},
        {"%1$s %s", {a, b}, "a ", 0}, // named once, named always
        {"%1$s %%", {a}, "a %", 1},   // no argument, no name needed
        {"%3$s", {a, b}, "", 0},
        {"%0$s", {a}, "", 0},
        {"%s %s", {a}, "a ", 0}, // ran out
        {"%*d|%-*s|", {YValueInt(4), one, YValueInt(3), a}, "   1|a  |", 1},
        {"%*d|", {a, one}, "1|", 1}, // a width that is no integer counts 0
        {"%5*d", {one, one}, "", 0},
        {"%.*s", {two, YValueStr("abc")}, "ab", 1},
        {"%*d", {}, "", 0},
        {"%u %d %05x %X %o %b",
         {YValueInt(-1), YValueInt(-3), YValueInt(255), YValueInt(255), YValueInt(8), YValueInt(5)},
         "-1 -3 000FF 0xFF 10 101",
         1},
        {"%d %d %x", {YValueStr("12"), YValueInt(1, DT_boolean), Index(1, 2)}, "0 1 10002", 1},
        {"[%s][%s][%s][%s]",
         {YValueInt(5), YValueInt(1, DT_boolean), YValueInt(3, DT_class),
          YValueInt(0, DT_instance)},
         "[][true][pushbutton][null]",
         1},
        {"%c%c%c%C", {YValueInt(65), YValueInt(300), YValueStr("x"), YValueInt('\'')}, "A'''", 1},
        {"%S|%s|%C", {YValueStr("a\"b"), YValueStr("c\\d"), YValueInt(300)}, "\"a\"b\"|c\\d|''", 1},
        {"%5s|%-5S|%.1s", {a, b, YValueStr("xyz")}, "    a|\"b    \"|x", 1},
        {"cost $5 %q %", {}, "cost $5 %%? %%?", 1},
        {"%[a|b", {}, "", 0},
        {"%[a]b]", {}, "", 0},
        {"%[a|b\\]", {}, "", 0},
    };
    // A result of 0 means formatting stopped, and the text written up to that point stays. Causes
    // include mixed numbered and plain conversions, an argument number outside 1 to count, running
    // out of values, a star after a width, or a malformed choice.
    for (const FormatCase& c : cases) {
        int ok = -1;
        // Conversions follow each value's datatype. %u prints -1 signed, a string reads as 0 for
        // %d, an index as its packed number, and %s of a plain integer prints nothing. %c and %C
        // write nothing inside for a value above 255 or for a string, and neither %C nor %S
        // escapes, so the ' argument gives '''. A $ is plain text here.
        EXPECT_EQ(Values(c.format, c.args, &ok), c.expected) << c.format;
        EXPECT_EQ(ok, c.result) << c.format;
    }
}

TEST_F(FfaoNamesTest, FormatValuesWritesPlainTextAndNewlines) {
    Reset();
    out_->indent = 2;
    YValue text = YValueStr("x\ny");
    const YValue* args[] = {&text, nullptr};
    EXPECT_EQ(YStreamFormatValues(out_, "%s\n%s|%d", 2, args),
              0); // a null entry is void, then ran out
    // The string's newline takes the indentation like any other, and the void entry adds nothing.
    EXPECT_EQ(Text(), "  x\n  y\n  |");
    // A null stream returns 0.
    EXPECT_EQ(YStreamFormatValues(nullptr, "x", 0, nullptr), 0);
}

TEST_F(FfaoNamesTest, UnknownNameRaisesIndexRange) {
    int ok = -1;
    // A class with no name prints nothing and the call still returns 1, but IndexRange is stacked.
    EXPECT_EQ(Values("[%s]", {YValueInt(77, DT_class)}, &ok), "[]");
    EXPECT_EQ(ok, 1);
    PK_ErrorCode code = 0;
    ASSERT_EQ(YErrorStackCodes(&code, 1), 1);
    EXPECT_EQ(code, YErrorCode(YE_IndexRange, YSEV_E));
    EXPECT_EQ(code, 298u);
}

// --- value to text ----------------------------------------------------------------------

struct ToTextCase {
    YValue value;
    PK_Type wanted;
    int result;
    const char* text; // for strings
    int32_t number;   // for integers
};

TEST_F(FfaoNamesTest, ValueToText) {
    char str[] = "abc";
    int dummy = 0;
    // For integers, an index puts first in the high 16 bits and second in the low ones, so (1, -1)
    // gives 0x1FFFF. For strings, plain numbers, pointers and idents give empty text, and
    // attributes named through the label hook lose the dot. Object 0 is "null" and text 0 is
    // empty; a live object gives its label and a text object its text.
    const ToTextCase cases[] = {
        {YValueStr(str), DT_integer, 0, nullptr, 0},
        {Pointer(&dummy), DT_integer, 0, nullptr, 0},
        {Index(1, -1), DT_integer, 1, nullptr, 0x1FFFF},
        {YValueInt(1, DT_boolean), DT_integer, 1, nullptr, 1},
        {YValueInt(0x10005, DT_attribute), DT_integer, 1, nullptr, 0x10005},
        {YValueInt(1, DT_scope), DT_string, 0, "default", 0},
        {YValueInt(2, DT_scope), DT_string, 0, "model", 0},
        {YValueInt(3, DT_scope), DT_string, 0, "", 0},
        {YValueStr(str), DT_string, 1, "abc", 0},
        {YValueInt(12), DT_string, 1, "", 0},
        {Pointer(&dummy), DT_string, 1, "", 0},
        {YValueInt(4, DT_ident), DT_string, 1, "", 0},
        {YValueInt(0, DT_boolean), DT_string, 1, "false", 0},
        {YValueInt(3, DT_class), DT_string, 1, "pushbutton", 0},
        {YValueInt(1, DT_event), DT_string, 1, "select", 0},
        {YValueInt(29, DT_attribute), DT_string, 1, ".text", 0},
        {YValueInt(0x10005, DT_attribute), DT_string, 1, "myAttr", 0},
        {YValueInt(6, DT_type), DT_string, 1, "integer", 0},
        {YValueInt(2, DT_enum), DT_string, 1, "left", 0},
        {YValueInt(0x10006, DT_method), DT_string, 1, "myMethod", 0},
        {Index(1, 2), DT_string, 0, nullptr, 0},
        {YValueInt(0, DT_instance), DT_string, 1, "null", 0},
        {YValueInt(0, DT_text), DT_string, 1, "", 0},
        {YValueInt(0x10002, DT_instance), DT_string, 1, "W", 0},
        {YValueInt(0x10002, static_cast<PK_Type>(45)), DT_string, 1, "W", 0}, // another kind
        {YValueInt(0x10003, DT_text), DT_string, 1, "hello", 0},
        {YValueInt(7, DT_pending), DT_string, 1, "", 0},
    };
    for (const ToTextCase& c : cases) {
        YValue out;
        // The wanted datatype is set on out before the call, and the result lands in out.v.
        out.type = c.wanted;
        int r = YValueToText(&c.value, &out);
        EXPECT_EQ(r, c.result) << "datatype " << int(c.value.type);
        if (c.text) {
            EXPECT_STREQ(out.v.s, c.text) << "datatype " << int(c.value.type);
        }
        if (c.wanted == DT_integer && r) {
            EXPECT_EQ(out.v.i, c.number) << int(c.value.type);
        }
    }
    // Successful conversions stack no error.
    EXPECT_EQ(YErrorStackCount(), 0);
}

TEST_F(FfaoNamesTest, ValueToTextFailures) {
    // Each value is one the hooks do not name, or 2 for a boolean, or 0 for an event, type or
    // enum. Each returns 0 and stacks IndexRange.
    for (YValue v : {YValueInt(2, DT_boolean), YValueInt(9, DT_class), YValueInt(9, DT_event),
                     YValueInt(999, DT_attribute), YValueInt(0x70000, DT_attribute),
                     YValueInt(99, DT_type), YValueInt(9, DT_enum), YValueInt(9, DT_method),
                     YValueInt(0, DT_event), YValueInt(0, DT_type), YValueInt(0, DT_enum)}) {
        YErrorStackClear();
        YValue out;
        out.type = DT_string;
        EXPECT_EQ(YValueToText(&v, &out), 0) << int(v.type);
        PK_ErrorCode code = 0;
        EXPECT_EQ(YErrorStackCodes(&code, 1), 1);
        EXPECT_EQ(code, YErrorCode(YE_IndexRange, YSEV_E));
    }
    // An object that is not alive has no name.
    for (YValue v : {YValueInt(0x10009, DT_instance), YValueInt(0x10009, DT_text)}) {
        // testObjectText knows only ids 0x10002 and 0x10003, so 0x10009 counts as not alive.
        YErrorStackClear();
        YValue out;
        out.type = DT_string;
        EXPECT_EQ(YValueToText(&v, &out), 0) << int(v.type);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
    }
    YValue scope = YValueInt(4, DT_scope), out;
    out.type = DT_string;
    // Scope 4 ends in an internal error raised from file/strings.
    EXPECT_THROW(YValueToText(&scope, &out), Terminated);
    EXPECT_NE(ErrWin().find("Module: file/strings"), std::string::npos);
}

// --- names from the engine's tables ---------------------------------------------------------

class FfaoTablesTest : public FfaoTest {
  protected:
    void SetUp() override {
        FfaoTest::SetUp();
        saved_ = YFormatGetNames();
        // YTypesRegisterNames replaces the hooks with the engine's name tables; the saved set is
        // put back afterwards.
        YTypesRegisterNames();
    }
    void TearDown() override {
        YFormatSetNames(saved_);
        FfaoTest::TearDown();
    }
    YFormatNames saved_{};
};

struct FromTextCase {
    const char* name;
    PK_Type type;
    uint32_t payload;
};

TEST_F(FfaoTablesTest, ValueFromText) {
    // Attribute names start with a dot and lookups are case-sensitive. A name used by both a class
    // and a datatype resolves to the class.
    const FromTextCase cases[] = {
        {".visible", DT_attribute, 1},
        {".wsidata", DT_attribute, 513},
        {".CellFocus", DT_attribute, 663},
        {"pushbutton", DT_class, YCode('P', 'B')},
        {"qx_softkeys", DT_class, YCode('w', 'S')},
        {"setupclass", DT_class, YCode('S', 'E')},
        {"record", DT_class, YCode('R', 'E')}, // a class before the datatype of that name
        {"text", DT_class, YCode('T', 'X')},
        {"object", DT_type, 32},
        {"datatype", DT_type, 12},
        {"external", DT_type, 49},
        {"nobutton", DT_enum, 30},
        {"single", DT_enum, 290},
        {"func_spinbox", DT_enum, 515},
        {"true", DT_boolean, 1},
        {"false", DT_boolean, 0},
    };
    // On success out is overwritten with the type found and its number.
    for (const FromTextCase& c : cases) {
        YValue out = YValueStr("untouched");
        ASSERT_EQ(YValueFromText(c.name, &out), 1) << c.name;
        EXPECT_EQ(out.type, c.type) << c.name;
        EXPECT_EQ(out.v.u, c.payload) << c.name;
    }
    // Fallback spellings the formatter writes, such as type#6, enum#30 or .unknown, are not read
    // back. A failed lookup leaves out exactly as it was.
    for (const char* name : {"visible", ".Visible", "Pushbutton", "thing", "TRUE", "type#6",
                             ".unknown", "enum#30", ""}) {
        YValue out = YValueStr("untouched");
        EXPECT_EQ(YValueFromText(name, &out), 0) << name;
        EXPECT_EQ(out.type, DT_string) << name;
        EXPECT_STREQ(out.v.s, "untouched") << name;
    }
    YValue out;
    EXPECT_EQ(YValueFromText(nullptr, &out), 0);
    EXPECT_EQ(YValueFromText("true", nullptr), 0);
    // Neither a miss nor a null argument stacks an error.
    EXPECT_EQ(YErrorStackCount(), 0);
}

// Every named attribute, datatype and enumeration number turns into its name and back;
// datatypes named like a class come back as that class.
TEST_F(FfaoTablesTest, NamesRoundTrip) {
    struct Kind {
        PK_Type type;
        unsigned rows;
    };
    unsigned named = 0, classes = 0;
    // Each number below the row limit is turned into text. Unnamed numbers fail with one
    // IndexRange and are skipped.
    for (Kind kind : {Kind{DT_attribute, 700}, Kind{DT_type, 256}, Kind{DT_enum, 600}}) {
        for (unsigned n = 0; n < kind.rows; ++n) {
            YValue value = YValueInt(static_cast<int32_t>(n), kind.type), text, back;
            text.type = DT_string;
            YErrorStackClear();
            if (!YValueToText(&value, &text)) {
                EXPECT_EQ(YErrorStackCount(), 1); // IndexRange
                continue;
            }
            ++named;
            ASSERT_EQ(YValueFromText(text.v.s, &back), 1) << text.v.s;
            // A datatype whose name also belongs to a class comes back as the class, so these are
            // only counted.
            if (kind.type == DT_type && back.type == DT_class) {
                ++classes;
                continue;
            }
            EXPECT_EQ(back.type, kind.type) << text.v.s;
            // Datatype 33 shares its name with 32.
            EXPECT_EQ(back.v.u, kind.type == DT_type && n == 33 ? 32 : n) << text.v.s;
        }
    }
    // Enumeration names are counted through YEnumName, so the expected total does not rest on a
    // fixed enum count.
    unsigned enums = 0;
    for (unsigned n = 0; n < 600; ++n) enums += YEnumName(n) != nullptr;
    // named counts every number that had a name, including the datatypes that came back as
    // classes.
    EXPECT_EQ(named, 502u + 45u + enums);
    EXPECT_EQ(classes, 25u); // color, cursor, ... control; not thisevent or setup
}

} // namespace
