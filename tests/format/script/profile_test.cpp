// Profiles read into a dialog: each statement's diagnostic, the reader's result and the value
// it set; a fault skips only its own statement.
#include <string>

#include "../parse_fixture.h"
#include "file/ffao.h"
#include "format/script/profile.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// Count, Name and Any are config variables, so a profile may set them. Fixed is not config, which
// gives the refusal case. R is configurable and has a plain member, a three-element array, a
// string-keyed and a class-keyed member. W is an object to name as a value, and an object the
// loader finds nothing in.
const char* const kDialog =
    "dialog D\n"
    "config variable integer Count := 5;\n"
    "config variable string Name := \"a\";\n"
    "config variable anyvalue Any;\n"
    "variable integer Fixed := 1;\n"
    "record R\n{\n    .configurable true;\n    integer N := 0;\n"
    "    integer P[3] := 0;\n    integer K[string] := 0;\n    integer C[class] := 0;\n}\n"
    "window W\n{\n}\n";

class ProfileTest : public ParseTest {
  protected:
    void SetUp() override {
        ParseTest::SetUp();
        // Parsed again for each test, so values set by one test's profiles never reach another
        // test.
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // Reads a profile text; the diagnostics it wrote go to `said`.
    int Apply(const std::string& text) {
        // said_ gets only the text this call appends to ErrWin. The scanner is closed before the
        // stream it reads from.
        size_t before = ErrWin().size();
        YStream* stream = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        YScanner* scanner = YScanOpen(stream, "t.prf", 0);
        // The result is 1 when every statement applied and 0 after any fault, while the statements
        // after a fault are still read.
        int ok = YProfileParse(dialog_, scanner);
        YScanClose(scanner);
        YStreamClose(stream);
        said_ = ErrWin().substr(before);
        return ok;
    }
    // A value as "$V" shows it: of `.value`, or of a user attribute (with an integer index).
    std::string Shown(const char* object, const char* member = nullptr, int index = -1) {
        PK_ID id = Find(dialog_, object);
        // The member name is resolved as a label of the dialog. With no member, the object's
        // .value is read, and an index below 0 means a read without index.
        PK_Attribute attr = member ? YLabelLookup(dialog_, member) : YA_value;
        YValue at = index >= 0 ? YValueInt(index) : YValue{};
        YValue v;
        // A failed get shows as "(failed)", so it fails the comparison with a readable value
        // rather than printing an unset YValue.
        if (!YObjectGetValue(id, attr, nullptr, &at, &v, 0)) return "(failed)";
        return Show(v);
    }
    static std::string Show(const YValue& v) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        // The stream's "$V" form is what the expected texts follow: strings in quotes, lists as
        // "[3,4]", objects as "window D.W".
        YStreamPrintf(s, "$V", &v);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    PK_ID dialog_ = 0;
    std::string said_;
};

// Statements that apply, each a value form of the table: the object and what it then holds.
TEST_F(ProfileTest, EveryValueFormIsApplied) {
    struct Case {
        const char* text;
        const char* object;
        const char* member;
        int index;
        const char* shown;
    } cases[] = {
        {"Count := 7;", "Count", nullptr, -1, "7"},
        {"Count := -7;", "Count", nullptr, -1, "-7"},
        {"Count := ;", "Count", nullptr, -1, "-7"}, // sets nothing
        {"Name := \"hello\";", "Name", nullptr, -1, "\"hello\""},
        {"Any := true;", "Any", nullptr, -1, "true"},
        {"Any := nothing;", "Any", nullptr, -1, "nothing"},
        {"Any := message;", "Any", nullptr, -1, "message"},
        {"Any := window;", "Any", nullptr, -1, "window"},
        {"Any := [3, 4];", "Any", nullptr, -1, "[3,4]"},
        {"Any := .visible;", "Any", nullptr, -1, ".visible"},
        {"Any := .Fresh;", "Any", nullptr, -1, ".Fresh"},
        {"Any := select;", "Any", nullptr, -1, "select"},
        {"Any := integer;", "Any", nullptr, -1, "integer"},
        {"Any := W;", "Any", nullptr, -1, "window D.W"},
        {"Any := null;", "Any", nullptr, -1, "null"},
        {"!! a comment line\nR.N := 3;", "R", "N", -1, "3"},
        {"R.P[2] := 9;", "R", "P", 2, "9"},
        {"R .N := 4;", "R", "N", -1, "4"},
    };
    // The cases run in order on one dialog. That is why "Count := ;" still shows the -7 left by
    // the case before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Apply(c.text), 1) << said_;
        EXPECT_EQ(said_, "");
        EXPECT_EQ(Shown(c.object, c.member, c.index), c.shown);
    }
    // An empty profile has no statement to fail and returns 1.
    EXPECT_EQ(Apply(""), 1) << "an empty profile";
}

// Each message once: the profile's result is 0, the statement sets nothing, and the next
// statement (Count := 11) is still applied.
TEST_F(ProfileTest, EachFaultIsReportedAndSkipsOnlyItsStatement) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"5 := 1;", "expecting object"},
        {"Nobody := 1;", "cannot find object"},
        {"Fixed := 2;", "object is not configurable"},
        {"R.Q := 1;", "cannot find object or attribute"},
        {"R.W := 1;", "cannot find object or attribute"},
        {"Count 5;", "expecting ':='"},
        {"R.N 5;", "expecting ':=' or index"},
        {"Any := Nobody;", "cannot find value object"},
        {"Any := +;", "illegal value"},
        {"Any := -true;", "expecting integer value"},
        {"R.P[1, 70000] := 1;", "bad index values (out of range)"},
        {"R.P[2 := 1;", "missing index terminator"},
        {"R.P[W := 1;", "expecting ']'"},
        {"Any := W . 5;", "expecting value object"},
        {"Count := \"text\";", "couldn't set value"},
        {"Count := 5 6;", "expecting ';'"},
        {"Any := [1 2];", "expecting ','"},
        {"Any := [1, 2;", "expecting ']'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Count is set to 10 first, so reading 11 afterwards proves that the statement after the
        // faulty one was applied.
        ASSERT_EQ(Apply("Count := 10;"), 1);
        EXPECT_EQ(Apply(std::string(c.text) + "\nCount := 11;\n"), 0);
        EXPECT_NE(said_.find(c.message), std::string::npos) << said_;
        // Each report starts with "***", so a second one after the first would mean the fault was
        // reported more than once.
        EXPECT_EQ(said_.find("***", said_.find("***") + 1), std::string::npos)
            << "one report: " << said_;
        EXPECT_EQ(Shown("Count"), "11");
    }
    // After every refused statement, Fixed and R.P[1] still hold their declared values.
    EXPECT_EQ(Shown("Fixed"), "1");
    EXPECT_EQ(Shown("R", "P", 1), "0");
}

TEST_F(ProfileTest, AnEndInsideAStatementIsReported) {
    // Each text stops inside a statement, so the reader meets the end of input before ';' and
    // returns 0.
    for (const char* text : {"Count :=", "Count", "R.P[1", "Any := W."}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Apply(text), 0);
        EXPECT_NE(said_.find("unexpected end of file"), std::string::npos) << said_;
    }
    // The last statement has no newline after ';' and still applies.
    EXPECT_EQ(Apply("Count := 12;"), 1) << "a complete statement at the end";
}

// Indexes of a keyed attribute: a string, and the class keyword "message" as index and value.
TEST_F(ProfileTest, KeyedIndexesAndTheMessageClass) {
    // The two string keys hold separate values in K, and each is read back with its own string
    // key.
    EXPECT_EQ(Apply("R.K[\"a\"] := 4;\nR.K[\"b\"] := 5;"), 1) << said_;
    PK_ID r = Find(dialog_, "R");
    PK_Attribute k = YLabelLookup(dialog_, "K");
    YValue key = YValueStr("a"), v;
    ASSERT_EQ(YObjectGetValue(r, k, nullptr, &key, &v, 0), 1);
    EXPECT_EQ(v.v.i, 4);
    key = YValueStr("b");
    ASSERT_EQ(YObjectGetValue(r, k, nullptr, &key, &v, 0), 1);
    EXPECT_EQ(v.v.i, 5);
    EXPECT_EQ(Apply("R.C[message] := 7;\nAny := message;"), 1) << said_;
    // The index "message" is stored as a class value of type DT_class, so the read uses a key of
    // that type.
    key = YValueInt(YCode('M', 'E'), DT_class);
    ASSERT_EQ(YObjectGetValue(r, YLabelLookup(dialog_, "C"), nullptr, &key, &v, 0), 1);
    EXPECT_EQ(v.v.i, 7);
    // K takes only string keys, so the class value is refused when set and the profile returns 0.
    EXPECT_EQ(Apply("R.K[message] := 1;"), 0) << "a string-keyed attribute refuses a class";
    EXPECT_NE(said_.find("couldn't set value"), std::string::npos) << said_;
}

// The loader: the file is opened as text, and a missing one raises CannotOpen. Objects that
// keep no label table read nothing and raise nothing.
TEST_F(ProfileTest, TheLoaderOpensTheFile) {
    TempDir dir;
    dir.write("p.prf", "Count := 21;\nName := \"file\";\n");
    EXPECT_EQ(YProfileLoad(dialog_, dir.file("p.prf").c_str()), 1) << ErrWin();
    EXPECT_EQ(Shown("Count"), "21");
    EXPECT_EQ(Shown("Name"), "\"file\"");
    // The stack is cleared before each load, so the top code shows only what that load raised.
    YErrorStackClear();
    EXPECT_EQ(YProfileLoad(dialog_, dir.file("none.prf").c_str()), 0);
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_CannotOpen, YSEV_E));
    YErrorStackClear();
    EXPECT_EQ(YProfileLoad(Find(dialog_, "W"), dir.file("p.prf").c_str()), 0);
    EXPECT_EQ(YProfileLoad(0, dir.file("p.prf").c_str()), 0);
    // Neither the window nor id 0 pushed anything onto the cleared stack, although both returned
    // 0.
    EXPECT_EQ(TopErrorCode(), 0u);
}
} // namespace
