// The numeric format kind through its operations: the grammar and the parsed format, the
// display layout, set content, modify, cursor keys and selections as request scripts, and a
// random walk over requests that checks the invariants after each one.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine_test.h"
#include "object/resources/formnum.h"

namespace numfmt_test {

// One field editing through a numeric format: the kind's operations called directly.
struct NumField {
    // Filled by the kind's parse together with handle; content and state then come from
    // createState on the same format.
    PK_FmtFormat format{};
    void* handle = nullptr;
    void* state = nullptr;
    PK_FmtContent content{};
    PK_FmtDisplay display{};
    // Stays -1 when the parse succeeds; a failed parse stores the position of the fault in the
    // format text.
    int errorPos = -1;

    // A state is made only from a parsed handle, so a failed parse leaves both null and the
    // destructor frees nothing of the kind.
    explicit NumField(const char* text) {
        handle = YFormatKindScanf.parse(&format, text, &errorPos);
        if (handle) state = YFormatKindScanf.createState(&format, handle, &content);
    }
    // The state goes before the format it was made from; the display is freed whether or not a
    // request grew it.
    ~NumField() {
        if (state) YFormatKindScanf.freeState(state, &content);
        if (handle) YFormatKindScanf.freeFormat(handle);
        YFormatDisplayFree(&display);
    }
    // The destructor frees the kind's handle and state, so a copy would free them a second time.
    NumField(const NumField&) = delete;
    NumField& operator=(const NumField&) = delete;

    const YNumFormat* parsed() const { return static_cast<const YNumFormat*>(handle); }
    // The length, not a terminator, bounds these strings; the random tests check separately that
    // both agree.
    std::string text() const { return std::string(content.text, content.length); }
    std::string shown() const { return std::string(display.text, display.length); }

    // Calls the kind's operation directly, without the default procedure; any code not listed,
    // BuildDisplay among them, goes to the display operation.
    int run(PK_FmtRequest& r) {
        const YFormatKind& k = YFormatKindScanf;
        YFormatOp op = r.code == PKFMT_SetContent     ? k.setContent
                       : r.code == PKFMT_SetSelection ? k.setSelection
                       : r.code == PKFMT_SetMaximum   ? k.setMaximum
                       : r.code == PKFMT_Modify       ? k.modify
                       : r.code == PKFMT_CursorKey    ? k.cursorKey
                       : r.code == PKFMT_Select       ? k.select
                                                      : k.display;
        return op(&r, &format, handle, &content, state, &display);
    }
    // A null text is passed on as it is, which set content takes as no text.
    int set(const char* text) {
        PK_FmtRequest r{};
        r.code = PKFMT_SetContent;
        r.u.text.text = text;
        return run(r);
    }
    int type(const char* text, int first, int second) {
        PK_FmtRequest r{};
        r.code = PKFMT_Modify;
        r.u.modify.text = text;
        r.u.modify.length = static_cast<int16_t>(std::strlen(text));
        r.u.modify.first = static_cast<int16_t>(first);
        r.u.modify.second = static_cast<int16_t>(second);
        return run(r);
    }
    int positions(uint8_t code, int first, int second) {
        PK_FmtRequest r{};
        r.code = code;
        r.u.positions.first = static_cast<int16_t>(first);
        r.u.positions.second = static_cast<int16_t>(second);
        return run(r);
    }
    int key(int step, bool cursor, bool anchor, bool refuse = false) {
        PK_FmtRequest r{};
        r.code = PKFMT_CursorKey;
        r.u.key.step = static_cast<int16_t>(step);
        // Three assignments joined by the comma operator.
        r.u.key.moveCursor = cursor, r.u.key.moveAnchor = anchor, r.u.key.refuse = refuse;
        return run(r);
    }
    int show() {
        PK_FmtRequest r{};
        r.code = PKFMT_BuildDisplay;
        return run(r);
    }

    // One request of a script: "set TEXT" (no text: null), "type TEXT@a,b", "del a,b",
    // "key STEP" with c (cursor), a (anchor) and r (refuse) letters, "sel a,b" (content
    // positions), "click a,b" (display positions), "show".
    int request(const std::string& line) {
        // The op is the text before the first space and arg the rest; numbers sscanf cannot read
        // stay 0. Example: "key -1 c a" gives a = -1 and the flags " c a", so both cursor and
        // anchor move.
        std::string op = line.substr(0, line.find(' '));
        std::string arg = line.size() > op.size() ? line.substr(op.size() + 1) : "";
        int a = 0, b = 0;
        // "set" alone passes null, while "set " with a trailing space passes an empty text.
        if (op == "set") return set(line.size() > 3 ? arg.c_str() : nullptr);
        if (op == "type") {
            // The last "@" splits the typed text from its range, so the typed text may hold
            // spaces, as in "type  \t@6,6".
            size_t at = arg.rfind('@');
            std::sscanf(arg.c_str() + at + 1, "%d,%d", &a, &b);
            return type(arg.substr(0, at).c_str(), a, b);
        }
        std::sscanf(arg.c_str(), "%d,%d", &a, &b);
        if (op == "del") return type("", a, b);
        if (op == "sel") return positions(PKFMT_SetSelection, a, b);
        if (op == "click") return positions(PKFMT_Select, a, b);
        if (op == "key") {
            size_t letters = arg.find_first_not_of("-0123456789");
            std::string flags = letters == std::string::npos ? "" : arg.substr(letters);
            return key(a, flags.find('c') != std::string::npos,
                       flags.find('a') != std::string::npos, flags.find('r') != std::string::npos);
        }
        // Any op not matched above, "show" among them, builds the display.
        return show();
    }
};

// A step of a script and what the field holds after it.
struct NumStep {
    const char* request;
    int result;
    const char* content;
    int cursor, anchor; // content positions
    const char* display;
    int displayCursor, displayAnchor;
};

// Runs the steps on a new field of `format`; the differences, one line each.
std::string RunNumScript(const char* format, const std::vector<NumStep>& steps) {
    NumField f(format);
    // A format that cannot make a state gives one message instead of a difference for every step.
    if (!f.state) return std::string("no state for ") + format;
    std::string out;
    for (size_t i = 0; i < steps.size(); ++i) {
        const NumStep& s = steps[i];
        int result = f.request(s.request);
        // Printed values longer than the buffer are cut by snprintf, so only the first 399
        // characters take part in the compare.
        char got[400];
        std::snprintf(got, sizeof got, "%d \"%s\" %d %d \"%s\" %d %d", result, f.text().c_str(),
                      f.content.cursor, f.content.anchor, f.shown().c_str(), f.display.cursor,
                      f.display.anchor);
        char want[400];
        std::snprintf(want, sizeof want, "%d \"%s\" %d %d \"%s\" %d %d", s.result, s.content,
                      s.cursor, s.anchor, s.display, s.displayCursor, s.displayAnchor);
        if (std::strcmp(got, want) != 0)
            out += std::string(format) + " step " + std::to_string(i) + " '" + s.request +
                   "': got " + got + ", want " + want + "\n";
    }
    return out;
}

class NumFormatTest : public EngineTest {};

// --- grammar -------------------------------------------------------------------------------

struct NumGrammarCase {
    const char* text;
    int errorPos; // -1: parses
    unsigned maxDisplay, decimals, intDigits, groupSize;
    char groupSep, decimalChar, blank, emptyDigit;
    unsigned base;
    // Compared as one whole word and printed in hex when it differs.
    uint32_t flags;
};

// Example: "8.2f" has 2 decimals and 6 integer digits, so maxChars and the content capacity are
// both 2 + 6 + 5 = 13, while its display is 10 columns.
TEST_F(NumFormatTest, GrammarGivesTheParsedFieldsOrTheFaultPosition) {
    const NumGrammarCase cases[] = {
        {"5d", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29101},
        {"8.2f", -1, 10, 2, 6, 0, '\'', '.', ' ', ' ', 10, 0x2B101},
        {"4x", -1, 5, 0, 4, 0, '\'', '.', ' ', ' ', 16, 0x29101},
        {"4h", -1, 5, 0, 4, 0, '\'', '.', ' ', ' ', 16, 0x29101},
        {"4X", -1, 5, 0, 4, 0, '\'', '.', ' ', ' ', 16, 0x2D101},
        {"8ub", -1, 8, 0, 8, 0, '\'', '.', ' ', ' ', 2, 0x29000},
        {"3uo", -1, 3, 0, 3, 0, '\'', '.', ' ', ' ', 8, 0x29000},
        // grouping: default separator and size, a separator, a size, size 0 = 3
        {"7'd", -1, 10, 0, 7, 3, '\'', '.', ' ', ' ', 10, 0x29101},
        {"7' 2ud", -1, 10, 0, 7, 2, ' ', '.', ' ', ' ', 10, 0x29000},
        {"9',0.2f", -1, 13, 2, 7, 3, ',', '.', ' ', ' ', 10, 0x2B101},
        // decimals with ",", a kept zero, the first and second "0"
        {"6,2d", -1, 8, 2, 4, 0, '\'', ',', ' ', ' ', 10, 0x29101},
        {"6.02d", -1, 8, 2, 4, 0, '\'', '.', ' ', ' ', 10, 0x29901},
        {"6.0d", -1, 7, 0, 6, 0, '\'', '.', ' ', ' ', 10, 0x29101},
        {"05d", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29B01},
        {"005d", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29F01},
        // alignment, sign modes, sign position, trailing sign, signed letter
        {"<+5sd", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29112},
        {">5d<", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29161},
        {"5d>+", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29189},
        {"5ud-", -1, 5, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29004},
        // options
        {"5d/0", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x29101},
        {"5d/1", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x20901},
        {"5d/t", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x20901},
        {"5d/2", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x00901},
        {"5d/p", -1, 6, 0, 5, 0, '\'', '.', ' ', ' ', 10, 0x09101},
        {"5d/b_", -1, 6, 0, 5, 0, '\'', '.', '_', '_', 10, 0x29101},
        {"5d/b_e*z", -1, 6, 0, 5, 0, '\'', '.', '_', '*', 10, 0x39101},
        // faults: width missing, 0 or too big; no letter; decimals; options; trailing text
        {"d", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"0d", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"256d", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5q", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5.f", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5.5f", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5dx", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5d/", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5d/q", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5d/b", 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"5d-+", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const NumGrammarCase& c : cases) {
        SCOPED_TRACE(c.text);
        NumField f((std::string(c.text)).c_str());
        if (c.errorPos >= 0) {
            EXPECT_EQ(f.handle, nullptr);
            EXPECT_EQ(f.errorPos, c.errorPos);
            continue;
        }
        ASSERT_NE(f.handle, nullptr);
        const YNumFormat* p = f.parsed();
        // The unary plus turns byte-sized fields into int, so a mismatch prints numbers instead of
        // characters.
        EXPECT_EQ(+p->kind, +YFORMAT_KIND_SCANF);
        EXPECT_EQ(+p->maxDisplay, c.maxDisplay);
        EXPECT_EQ(+p->decimals, c.decimals);
        EXPECT_EQ(+p->intDigits, c.intDigits);
        EXPECT_EQ(+p->groupSize, c.groupSize);
        EXPECT_EQ(+p->groupSep, static_cast<uint8_t>(c.groupSep));
        EXPECT_EQ(+p->decimalChar, static_cast<uint8_t>(c.decimalChar));
        EXPECT_EQ(+p->blank, static_cast<uint8_t>(c.blank));
        EXPECT_EQ(+p->emptyDigit, static_cast<uint8_t>(c.emptyDigit));
        EXPECT_EQ(+p->base, c.base);
        EXPECT_EQ(+p->flags, c.flags) << std::hex << p->flags;
        EXPECT_EQ(f.format.maxChars, static_cast<int16_t>(c.decimals + c.intDigits + 5));
        EXPECT_EQ(f.content.capacity, c.decimals + c.intDigits + 5);
    }
}

// --- display goldens -----------------------------------------------------------------------

TEST_F(NumFormatTest, DisplayLaysOutEveryFormatInItsFixedColumns) {
    struct Golden {
        const char* format;
        const char* content;
        const char* display;
    };
    // Examples: "5d" with "-42" puts the sign in column 0 and the digits at the right of columns
    // 1..5, giving "-   42"; "<5d" moves sign and digits to the left, giving "-42   ".
    const Golden goldens[] = {
        {"5d", "42", "    42"},
        {"5d", "-42", "-   42"},
        {"5d", "", "      "},
        {"+5d", "42", "+   42"},
        {"5ud", "42", "   42"},
        {"005d/e0", "42", " 00042"},
        {"005d", "42", "    42"},
        {"5d/z", "", "     0"},
        {"<5d", "-42", "-42   "},
        {">5d", "-42", "   -42"},
        {">5d<", "-42", "-   42"},
        {"5d-", "-42", "   42-"},
        {"5d+", "42", "   42+"},
        {"<5d>-", "-42", "42   -"},
        {"<5d-", "-42", "42-   "},
        {"7'd", "1234567", " 1'234'567"},
        {"7'd", "12345", "    12'345"},
        {"7'ud", "1234", "    1'234"},
        {"005'd/e0", "12", " 00'012"},
        {"<7'd", "1234", " 1'234    "},
        {"8.2f", "1.5", "      1.5 "},
        {"8.2f", "-0.05", "-      .05"},
        {"08.2f", "0.05", "      0.05"},
        {"08.2f", "", "       .00"},
        {"8.2f/1", "3", "      3.00"},
        {"8.2f", "", "       .  "},
        {"8.2f/p", "", "          "},
        {"8,2f/2", "7", "      7,00"},
        {"6.2d", "1234", "   12.34"},
        {"6.2d", "1200", "   12.  "},
        {"6.02d", "1200", "   12.00"},
        {"6.2d", "5", "     .05"},
        {"9' 3.2f", "1234567.25", " 1 234 567.25"},
        {"4x", "ff", "   ff"},
        {"4X", "ff", "   FF"},
        {"8ub", "101", "     101"},
        {"5d/b_", "42", "____42"},
        {"05.2f/b_e*", "1.5", "___1.50"},
    };
    for (const Golden& g : goldens) {
        SCOPED_TRACE(std::string(g.format) + " <- " + g.content);
        NumField f(g.format);
        ASSERT_NE(f.state, nullptr);
        EXPECT_EQ(f.set(g.content), 1);
        EXPECT_EQ(f.show(), 1);
        EXPECT_EQ("[" + f.shown() + "]", std::string("[") + g.display + "]");
        // Every display is exactly the parsed width, and its text holds no earlier terminator.
        EXPECT_EQ(f.display.length, +f.parsed()->maxDisplay);
        EXPECT_EQ(std::strlen(f.display.text), f.display.length);
    }
}

// --- set content ---------------------------------------------------------------------------

TEST_F(NumFormatTest, SetContentNormalisesOrEmptiesAndFails) {
    struct Case {
        const char* format;
        const char* text; // null: no text
        int result;
        const char* content;
    };
    // Every failing case expects an empty content although "1" was set before it, so a refused set
    // content leaves the field empty.
    const Case cases[] = {
        {"5d", "+007", 1, "7"},
        {"5d", "-0042", 1, "-42"},
        {"5d", "-0", 1, ""},
        {"5d", "0", 1, ""},
        {"5d", nullptr, 1, ""},
        {"5d", "12345", 1, "12345"},
        {"5d", "123456", 0, ""},         // too many integer digits
        {"5d", "00000000012", 0, ""},    // longer than the content buffer
        {"5d", "1.5", 0, ""},            // no point without "f"
        {"5d", "1 2", 0, ""},            // no other character
        {"5ud", "-3", 0, ""},            // negative into unsigned
        {"5ud", "+3", 1, "3"},           //
        {"8.2f", "001.50", 1, "1.50"},   // decimals stay as given
        {"8.2f", ".5", 1, "0.5"},        //
        {"8.2f", "12.", 1, "12"},        // a trailing point goes
        {"8.2f", "1.234", 0, ""},        // too many decimals
        {"8.2f", "1.2.3", 0, ""},        //
        {"8.2f", "-0.00", 1, "0.00"},    // a zero has no sign
        {"6.2d", "1200", 1, "1200"},     // the number scaled by its decimals
        {"6.2d", "0050", 1, "50"},       //
        {"6.2d", "123456", 1, "123456"}, //
        {"6.2d", "1234567", 0, ""},      //
        {"4x", "Ff", 1, "ff"},           // base 16 digits in the format's case
        {"4X", "fF", 1, "FF"},           //
        {"4x", "fg", 0, ""},             //
        {"4ub", "1012", 0, ""},          // a digit outside the base
        {"4uo", "0777", 1, "777"},       //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " <- " + (c.text ? c.text : "(null)"));
        NumField f(c.format);
        ASSERT_NE(f.state, nullptr);
        // Puts a value in first so each case shows what set content does to a field that already
        // holds one.
        f.set("1");
        EXPECT_EQ(f.set(c.text), c.result);
        EXPECT_EQ(f.text(), c.content);
        EXPECT_EQ(f.content.cursor, f.content.length) << "the selection ends the text";
        EXPECT_EQ(f.content.anchor, f.content.length);
        // Whatever set content stored must be accepted again by a fresh field and stored
        // unchanged.
        NumField again(c.format); // the content reads back to itself
        EXPECT_EQ(again.set(f.text().c_str()), 1);
        EXPECT_EQ(again.text(), f.text());
    }
}

TEST_F(NumFormatTest, SetMaximumIsIgnored) {
    // "5d" takes five digits; after that a maximum of 2 succeeds and still leaves all five digits
    // in place.
    EXPECT_EQ(RunNumScript("5d", {{"set 12345", 1, "12345", 5, 5, " 12345", 6, 6}}), "");
    NumField f("5d");
    f.set("12345");
    PK_FmtRequest r{};
    r.code = PKFMT_SetMaximum;
    r.u.maximum.chars = 2;
    EXPECT_EQ(f.run(r), 1);
    EXPECT_EQ(f.text(), "12345");
}

// --- modify --------------------------------------------------------------------------------

TEST_F(NumFormatTest, TypingDigitsSignsAndThePoint) {
    // "%5d": display columns 0 sign, 1..5 places; the empty value's only position is at 6.
    EXPECT_EQ(RunNumScript("5d",
                           {
                               {"show", 1, "", 0, 0, "      ", 6, 6},
                               {"type 0@6,6", 1, "", 0, 0, "      ", 6, 6},
                               {"type 1@6,6", 1, "1", 1, 1, "     1", 6, 6},
                               {"type 2@6,6", 1, "12", 2, 2, "    12", 6, 6},
                               {"type -@6,6", 1, "-12", 3, 3, "-   12", 6, 6},
                               {"type +3@6,6", 1, "123", 3, 3, "   123", 6, 6},
                               {"type 45@6,6", 1, "12345", 5, 5, " 12345", 6, 6},
                               {"type 6@6,6", 0, "12345", 5, 5, " 12345", 6, 6},
                               {"type x@6,6", 0, "12345", 5, 5, " 12345", 6, 6},
                               {"type .@6,6", 0, "12345", 5, 5, " 12345", 6, 6},
                               {"type  \t@6,6", 1, "12345", 5, 5, " 12345", 6, 6},
                           }),
              "");
    // A digit between two: a click on the "3" (column 5 of "   123") puts the cursor before
    // it; a zero before the first digit is not stored.
    EXPECT_EQ(RunNumScript("5d",
                           {
                               {"set 123", 1, "123", 3, 3, "   123", 6, 6},
                               {"type 9@5,5", 1, "1293", 3, 3, "  1293", 5, 5},
                               {"type 0@2,2", 1, "1293", 0, 0, "  1293", 2, 2},
                               {"type 0@3,3", 1, "10293", 2, 2, " 10293", 3, 3},
                           }),
              "");
    // "%8.2f": the point once; the decimals typed show first, the rest blank.
    EXPECT_EQ(RunNumScript("8.2f",
                           {
                               {"type 1@7,7", 1, "1", 1, 1, "      1.  ", 7, 7},
                               {"type .@7,7", 1, "1", 1, 1, "      1.  ", 8, 8},
                               {"type 5@8,8", 1, "1.5", 3, 3, "      1.5 ", 9, 9},
                               {"type .@9,9", 0, "1.5", 3, 3, "      1.5 ", 9, 9},
                               {"type 07@9,9", 0, "1.5", 3, 3, "      1.5 ", 9, 9},
                               {"type 0@9,9", 1, "1.50", 4, 4, "      1.50", 10, 10},
                           }),
              "");
    // A point typed inside the integer part splits nothing: the digits after it stay.
    EXPECT_EQ(RunNumScript("8.2f", {{"set 123", 1, "123", 3, 3, "    123.  ", 7, 7},
                                    {"type .5@5,5", 1, "123.5", 5, 5, "    123.5 ", 9, 9}}),
              "");
    // Without "f" the typed digits are integer digits and the content is scaled; the point
    // is typed only where the display options ask for it.
    EXPECT_EQ(RunNumScript("6.2d", {{"type 12@5,5", 1, "1200", 4, 4, "   12.  ", 5, 5},
                                    {"type .@5,5", 0, "1200", 4, 4, "   12.  ", 5, 5}}),
              "");
    // With "/1" the point may be typed: "12.5" at column 5 becomes the scaled content "1250" and
    // shows as "12.50", with the display cursor at 7 after the last decimal.
    EXPECT_EQ(RunNumScript("6.2d/1", {{"type 12.5@5,5", 1, "1250", 4, 4, "   12.50", 7, 7}}), "");
    // Signs in an unsigned format refuse the whole text.
    EXPECT_EQ(RunNumScript("5ud", {{"type 1-@5,5", 0, "", 0, 0, "     ", 5, 5},
                                   {"type +1@5,5", 0, "", 0, 0, "     ", 5, 5}}),
              "");
    // Hexadecimal digits in the format's case.
    EXPECT_EQ(RunNumScript("4X", {{"type aF@5,5", 1, "AF", 2, 2, "   AF", 5, 5},
                                  {"type g@5,5", 0, "AF", 2, 2, "   AF", 5, 5}}),
              "");
}

// In "    12'345" column 9 holds the "5", so deleting 9..10 removes it; a click at 7 in "
// 1'234" then puts the content cursor at 1, before the "2".
TEST_F(NumFormatTest, DeletingAndReplacingSelections) {
    EXPECT_EQ(RunNumScript("7'd",
                           {
                               {"set 12345", 1, "12345", 5, 5, "    12'345", 10, 10},
                               // backspace: the range left of the cursor
                               {"del 9,10", 1, "1234", 4, 4, "     1'234", 10, 10},
                               // delete before the "2" (column 7): the digit after the cursor
                               {"click 7,7", 1, "1234", 1, 1, "     1'234", 7, 7},
                               {"del 7,8", 1, "134", 1, 1, "       134", 8, 8},
                               // a selection over the first two digits, replaced by "9"
                               {"click 7,9", 1, "134", 2, 0, "       134", 9, 7},
                               {"type 9@7,9", 1, "94", 1, 1, "        94", 9, 9},
                               // a zero left at the front goes
                               {"set 1005", 1, "1005", 4, 4, "     1'005", 10, 10},
                               {"click 5,8", 1, "1005", 2, 0, "     1'005", 8, 5},
                               {"del 5,8", 1, "5", 0, 0, "         5", 9, 9},
                           }),
              "");
    // "%8.2f": deleting decimals drops the decimal zeros left at the end.
    EXPECT_EQ(RunNumScript("8.2f",
                           {
                               {"set 1.05", 1, "1.05", 4, 4, "      1.05", 10, 10},
                               {"del 9,10", 1, "1", 1, 1, "      1.  ", 8, 8},
                               {"set 0.5", 1, "0.5", 3, 3, "       .5 ", 9, 9},
                               {"del 8,9", 1, "", 0, 0, "       .  ", 8, 8},
                               {"del 7,8", 1, "", 0, 0, "       .  ", 7, 7},
                           }),
              "");
    // Nothing typed over an empty range changes nothing and succeeds.
    EXPECT_EQ(RunNumScript("5d", {{"set 42", 1, "42", 2, 2, "    42", 6, 6},
                                  {"del 6,6", 1, "42", 2, 2, "    42", 6, 6}}),
              "");
}

// --- positions -----------------------------------------------------------------------------

TEST_F(NumFormatTest, CursorKeysAndSelectionsStayOnDigitPositions) {
    // "%9'3.2f" with -1234.5: "-    1'234.5 " (sign 0, places 1..9 with separators at 2 and
    // 6, point 10, decimals 11 and 12). Positions: integer 0..4 at 5 7 8 9 10, decimal 0..1
    // at 11 12.
    EXPECT_EQ(RunNumScript("9'3.2f",
                           {
                               {"set -1234.5", 1, "-1234.5", 7, 7, "-    1'234.5 ", 12, 12},
                               {"key -1 c a", 1, "-1234.5", 6, 6, "-    1'234.5 ", 11, 11},
                               {"key -1 c a", 1, "-1234.5", 5, 5, "-    1'234.5 ", 10, 10},
                               {"key -3 c", 1, "-1234.5", 2, 5, "-    1'234.5 ", 7, 10},
                               {"key -5 c", 1, "-1234.5", 1, 5, "-    1'234.5 ", 5, 10},
                               {"key -1 c", 0, "-1234.5", 1, 5, "-    1'234.5 ", 5, 10},
                               {"key 9 c a", 1, "-1234.5", 7, 7, "-    1'234.5 ", 12, 12},
                               {"key 1 c", 0, "-1234.5", 7, 7, "-    1'234.5 ", 12, 12},
                               // over the decimal point and back
                               {"key -1 c a", 1, "-1234.5", 6, 6, "-    1'234.5 ", 11, 11},
                               {"key -1 c a", 1, "-1234.5", 5, 5, "-    1'234.5 ", 10, 10},
                               {"key 1 c a", 1, "-1234.5", 6, 6, "-    1'234.5 ", 11, 11},
                               {"key 1 c a", 1, "-1234.5", 7, 7, "-    1'234.5 ", 12, 12},
                               {"key -1 c a r", 0, "-1234.5", 6, 6, "-    1'234.5 ", 11, 11},
                               {"key 0", 1, "-1234.5", 6, 6, "-    1'234.5 ", 11, 11},
                               // clicks: the separator belongs to the digit after it, the
                               // sign and the padding to the first position, the end to the
                               // last
                               {"click 6,6", 1, "-1234.5", 2, 2, "-    1'234.5 ", 7, 7},
                               {"click 0,3", 1, "-1234.5", 1, 1, "-    1'234.5 ", 5, 5},
                               {"click 13,9", 1, "-1234.5", 7, 4, "-    1'234.5 ", 12, 9},
                               {"click 40,-5", 1, "-1234.5", 7, 1, "-    1'234.5 ", 12, 5},
                               // content positions: the sign and the point skipped
                               {"sel 3,1", 1, "-1234.5", 3, 1, "-    1'234.5 ", 8, 5},
                               {"sel 0,0", 1, "-1234.5", 1, 1, "-    1'234.5 ", 5, 5},
                               {"sel 5,-1", 1, "-1234.5", 7, 5, "-    1'234.5 ", 12, 10},
                               {"sel -2,6", 1, "-1234.5", 7, 6, "-    1'234.5 ", 12, 11},
                           }),
              "");
    // "%6.2d" (content scaled): positions past the typed decimals map to the last one.
    EXPECT_EQ(RunNumScript("6.2d/1", {{"set 1250", 1, "1250", 4, 4, "   12.50", 7, 7},
                                      {"sel 0,4", 1, "1250", 4, 0, "   12.50", 7, 3},
                                      {"sel 2,3", 1, "1250", 4, 2, "   12.50", 7, 6}}),
              "");
}

// "12345" fills all five places of "5ud", so "999" over the two digits at 1..3 would make six
// digits and is refused, while "9" over the same two gives "1945".
TEST_F(NumFormatTest, InputIsRefusedWhereModifyRefusesAndTheValueStays) {
    // A refusal keeps the value and collapses the selection onto the cursor.
    EXPECT_EQ(RunNumScript("5ud",
                           {
                               {"set 12345", 1, "12345", 5, 5, "12345", 5, 5},
                               {"click 1,3", 1, "12345", 3, 1, "12345", 3, 1},
                               {"type 999@1,3", 0, "12345", 3, 3, "12345", 3, 3},
                               {"type 9@1,3", 1, "1945", 2, 2, " 1945", 3, 3},
                           }),
              "");
}

// Under the fault setting the state creation fails and reports it, a second parse fails, and a set
// content that fails still keeps the new content "42", which shows once memory is back.
TEST_F(NumFormatTest, StateMemoryFailureIsReported) {
    PK_FmtFormat format{};
    int pos = -1;
    void* handle = YFormatKindScanf.parse(&format, "5d", &pos);
    ASSERT_NE(handle, nullptr);
    PK_FmtContent content{};
    YMemFaultConfig(0, false);
    void* state = YFormatKindScanf.createState(&format, handle, &content);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(state, nullptr);
    EXPECT_NE(Log().find("Format memory allocation failure"), std::string::npos) << Log();
    YMemFaultConfig(0, false);
    EXPECT_EQ(YFormatKindScanf.parse(&format, "5d", &pos), nullptr);
    YMemFaultConfig(-1, false);
    YFormatKindScanf.freeFormat(handle);
    NumField f("5d"); // a display that cannot grow fails the request
    YMemFaultConfig(0, false);
    EXPECT_EQ(f.set("42"), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(f.text(), "42");
    EXPECT_EQ(f.show(), 1);
    EXPECT_EQ(f.shown(), "    42");
}

// --- random requests -------------------------------------------------------------------------

TEST_F(NumFormatTest, RandomRequestsKeepPositionsInsideTheTexts) {
    const char* formats[] = {"5d",      "8.2f", "9'3.2f", "<+6.1f>-", ">7' 2ud/z", "4X", "6.02d/1",
                             "005d/e0", "8ub",  "3.2f/2", "<5d-/p",   "9',.3f/t",  "2d", "6,2f/b_"};
    const char* inputs[] = {"1",  "0", "9", "-",   "+",  ".",    ",",
                            "12", "x", " ", "0.5", "fF", "-7.25"};
    // A fixed seed makes every run take the same requests.
    std::mt19937 rng(24);
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        NumField f(format);
        ASSERT_NE(f.state, nullptr);
        f.show();
        // Positions run from -1 to width, two past the display end, so out of range positions are
        // requested too; for "5d", width is 6 + 2 = 8 and a, b lie in -1..8.
        int width = f.parsed()->maxDisplay + 2;
        for (int i = 0; i < 400; ++i) {
            auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
            int a = pick(width + 2) - 1, b = pick(width + 2) - 1;
            switch (pick(6)) {
            case 0: f.set(inputs[pick(13)]); break;
            case 1: f.type(inputs[pick(13)], a, b); break;
            case 2: f.type("", a, a + pick(2)); break;
            // Steps from -3 to 3, zero included, with cursor and anchor moves chosen at random.
            case 3: f.key(pick(7) - 3, pick(2), pick(2)); break;
            case 4: f.positions(PKFMT_Select, a, b); break;
            // Content positions are shifted one lower, so -2 can be requested as well.
            default: f.positions(PKFMT_SetSelection, a - 1, b); break;
            }
            // After every request both positions stay inside the content, both texts end at their
            // lengths, the display keeps the parsed width and its positions stay inside it.
            ASSERT_LE(f.content.cursor, f.content.length);
            ASSERT_LE(f.content.anchor, f.content.length);
            ASSERT_EQ(std::strlen(f.content.text), f.content.length);
            ASSERT_EQ(f.display.length, +f.parsed()->maxDisplay);
            ASSERT_EQ(std::strlen(f.display.text), f.display.length);
            ASSERT_LE(f.display.cursor, f.display.length);
            ASSERT_LE(f.display.anchor, f.display.length);
            // A fresh field must accept the content through set content and keep it unchanged.
            NumField again(format); // the content reads back to the same text
            ASSERT_EQ(again.set(f.text().c_str()), 1) << f.text();
            ASSERT_EQ(again.text(), f.text());
        }
    }
}

// Builds 3000 texts, one choice from each of the twelve item lists per text; a failed parse must
// report a position from 0 up to the text's length.
TEST_F(NumFormatTest, RandomFormatTextsParseOrFailCleanly) {
    // Format texts put together from the items of the grammar, some of them wrong.
    const std::vector<std::vector<const char*>> items = {
        {"", "<", ">"},
        {"", "-", "+"},
        {"", "0", "00"},
        {"1", "5", "12", "255", "0", "", "256"},
        {"", "'", "' ", "'2", "'.0", "'1"},
        {"", ".2", ",1", ".02", ".9", ".0", ".", ".254"},
        {"", "u", "s"},
        {"d", "f", "b", "o", "x", "X", "h", "", "q"},
        {"", "<", ">"},
        {"", "-", "+"},
        {"", "/z", "/1", "/2p", "/b_e*", "/t0", "/", "/q", "/e"},
        {"", "", "", "d", "/"},
    };
    // A fixed seed makes every run build the same texts.
    std::mt19937 rng(2024);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        for (const auto& choices : items) text += choices[rng() % choices.size()];
        SCOPED_TRACE(text);
        NumField f(text.c_str());
        if (!f.handle) {
            ASSERT_GE(f.errorPos, 0);
            ASSERT_LE(f.errorPos, static_cast<int>(text.size()));
            continue;
        }
        ++parsed;
        ASSERT_NE(f.state, nullptr);
        for (const char* typed : {"-12", "3.4", "999999", ",05"}) {
            // Each typed text replaces the display from 0 to its full width, after which the
            // width, the cursor and the read-back are checked.
            f.type(typed, 0, f.parsed()->maxDisplay);
            ASSERT_EQ(f.display.length, +f.parsed()->maxDisplay);
            ASSERT_LE(f.content.cursor, f.content.length);
            NumField again(text.c_str());
            ASSERT_EQ(again.set(f.text().c_str()), 1) << f.text();
            ASSERT_EQ(again.text(), f.text());
        }
    }
    // Guards that the random items still yield enough formats that parse for the checks above to
    // mean something.
    EXPECT_GT(parsed, 100) << "the items make formats that parse";
}

} // namespace numfmt_test
