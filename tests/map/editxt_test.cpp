// The edit text's host vocabulary on a live edit text: reads and writes through the class's
// hooks as the layer makes them (the engine value read first, a changed value written after),
// the cursor in the selection marks, lines counted from the cursor, and files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_edit.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "map_fixture.h"
#include "pk.h"

namespace editxt_test {

constexpr PK_Attribute kWidth = 23, kHeight = 27, kContent = 86, kStartsel = 87, kEndsel = 88;

const native_attr* Row(const char* name) {
    for (const native_attr& row : native_editxt.attrs)
        if (name_compare(row.name, name) == 0) return &row;
    return nullptr;
}

class EditTextTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n"
                           "    edittext Single { .xleft 4; .ytop 4; .width 80; .height 20; }\n"
                           "    edittext Multi { .multiline true; .xleft 4; .ytop 30; .width 80;"
                           " .height 60; }\n}\n"),
                  0u);
        single_ = Id("W.Single");
        multi_ = Id("W.Multi");
        ASSERT_NE(single_, 0u);
        ASSERT_NE(multi_, 0u);
    }

    // The text and cursor a case starts from.
    static void Prepare(PK_ID object, const char* text, int32_t cursor) {
        ASSERT_TRUE(EngineSet(object, kContent, pk_string(text)));
        ASSERT_TRUE(EngineSet(object, kStartsel, pk_int(cursor)));
        ASSERT_TRUE(EngineSet(object, kEndsel, pk_int(cursor)));
    }

    static int Get(PK_ID object, const char* name, int index, PK_Value* out) {
        const native_attr* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        if (!row) return -1;
        *out = row->attr ? EngineGet(object, row->attr) : pk_void();
        return native_editxt.get(object, row->attr, row->own, index, out);
    }

    static int Set(PK_ID object, const char* name, int index, PK_Value value) {
        const native_attr* row = Row(name);
        EXPECT_NE(row, nullptr) << name;
        if (!row) return -1;
        const int rc = native_editxt.set(object, row->attr, row->own, index, &value);
        if (rc == MAP_OK && row->attr) {
            EXPECT_TRUE(EngineSet(object, row->attr, value)) << name;
        }
        return rc;
    }

    static std::string Text(PK_ID object) { return EngineString(object, kContent); }
    static int32_t Cursor(PK_ID object) { return EngineGet(object, kStartsel).v.i; }

    PK_ID single_ = 0, multi_ = 0;
};

// What each read answers on a three-line text, the cursor in the middle line unless a case
// puts it elsewhere.
TEST_F(EditTextTest, ReadsMeasureTheTextAndPlaceTheCursor) {
    struct Case {
        const char* text;
        int32_t cursor;
        const char* name;
        int index;
        int32_t number;       // for integer answers
        const char* expected; // for string answers, else null
    } const cases[] = {
        {"abc\nde\nfghi", 5, "content", 0, 0, "abc\nde\nfghi"},
        {"abc\nde\n", 5, "length", 0, 7, nullptr},
        {"", -1, "length", 0, 0, nullptr},
        {"abc\nde\nfghi", 5, "vheight", 0, 3, nullptr},
        {"abc\nde\n", 5, "vheight", 0, 2, nullptr},
        {"\n", 0, "vheight", 0, 1, nullptr},
        {"", -1, "vheight", 0, 0, nullptr},
        {"abc\nde\nfghi", 5, "vwidth", 0, 4, nullptr},
        {"abcde\n\nf", 5, "vwidth", 0, 5, nullptr},
        {"abc\nde\nfghi", 5, "cx", 0, 1, nullptr},
        {"abc\nde\nfghi", 5, "cy", 0, 1, nullptr},
        {"abc\nde\nfghi", -1, "cx", 0, 4, nullptr},
        {"abc\nde\nfghi", -2, "cy", 0, 2, nullptr},
        {"abc\nde\n", -1, "cy", 0, 2, nullptr},
        {"abc\nde\n", -1, "cx", 0, 0, nullptr},
        {"abc", 50, "cx", 0, 3, nullptr}, // a mark past the end is the end
        {"abc\nde\nfghi", 5, "line", 0, 0, "de"},
        {"abc\nde\nfghi", 5, "line", 1, 0, "abc"},
        {"abc\nde\nfghi", 5, "line", 3, 0, "fghi"},
        {"abc\nde\nfghi", 5, "line", 9, 0, "fghi"}, // past the end: the last line
        {"abc\r\nde", 0, "line", 1, 0, "abc\r"},
        {"abc\nde\nfghi", 5, "maxlines", 0, 0, nullptr},
        {"abc\nde\nfghi", 5, "title", 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << "[" << c.index << "] of \"" << c.text << "\" at " << c.cursor);
        Prepare(single_, c.text, c.cursor);
        PK_Value v{};
        ASSERT_EQ(Get(single_, c.name, c.index, &v), MAP_OK) << TakeLog();
        if (c.expected) {
            ASSERT_EQ(v.type, DT_string);
            EXPECT_STREQ(v.v.s, c.expected);
        } else {
            ASSERT_EQ(v.type, DT_integer);
            EXPECT_EQ(int32_t{v.v.i}, c.number);
        }
        EXPECT_EQ(Text(single_), c.text) << "a read changes nothing";
    }
}

// Each write: the text and the cursor it leaves (-1: the end of the text).
TEST_F(EditTextTest, WritesEditTheTextAndMoveTheCursor) {
    struct Case {
        bool multiline;
        const char* text;
        int32_t cursor;
        const char* name;
        int index;
        int rc;
        const char* after;
        int32_t cursor_after;
        PK_Value value; // last: the engine's value is packed
    } const cases[] = {
        {false, "abc", 1, "content", 0, MAP_OK, "x\ny", -1, pk_string("x\ny")},
        // The cursor keeps its line for cx and its column for cy; the column is cut to the
        // line, and a line past the end is the last.
        {false, "abc\nde\nfghi", 5, "cx", 0, MAP_OK, "abc\nde\nfghi", 6, pk_int(2)},
        {false, "abc\nde\nfghi", 5, "cx", 0, MAP_OK, "abc\nde\nfghi", 6, pk_int(9)},
        {false, "abc\nde\nfghi", 5, "cx", 0, MAP_OK, "abc\nde\nfghi", 4, pk_int(0)},
        {false, "abc\nde\nfghi", 2, "cy", 0, MAP_OK, "abc\nde\nfghi", 6, pk_int(1)},
        {false, "abc\nde\nfghi", 2, "cy", 0, MAP_OK, "abc\nde\nfghi", 9, pk_int(2)},
        {false, "abc\nde\nfghi", 2, "cy", 0, MAP_OK, "abc\nde\nfghi", 9, pk_int(40)},
        {false, "abc\nde\nfghi", 5, "cx", 0, MAP_BAD, "abc\nde\nfghi", 5, pk_int(-1)},
        {false, "abc\nde\nfghi", 5, "cy", 0, MAP_BAD, "abc\nde\nfghi", 5, pk_int(-1)},
        // add: carriage returns dropped, a newline after it in a multi-line text.
        {true, "a\n", 0, "add", 0, MAP_OK, "a\nb\n", -1, pk_string("b\r")},
        {true, "", 0, "add", 0, MAP_OK, "b\n", -1, pk_string("b")},
        {false, "a", 0, "add", 0, MAP_OK, "ab", -1, pk_string("b")},
        // ins at the cursor, the cursor behind what came in; a negative mark is the end.
        {false, "abc", 1, "ins", 0, MAP_OK, "aXYbc", 3, pk_string("X\rY")},
        {false, "abc", -1, "ins", 0, MAP_OK, "abcZ", 4, pk_string("Z")},
        {false, "abc", 0, "ins", 0, MAP_OK, "abc", 0, pk_string("")},
        // line: the named line (the cursor's without an index) replaced, its newline kept.
        {false, "abc\nde\nfghi", 5, "line", 0, MAP_OK, "abc\nX\nfghi", -1, pk_string("X\r")},
        {false, "abc\nde\nfghi", 0, "line", 3, MAP_OK, "abc\nde\nY", -1, pk_string("Y")},
        {false, "abc\nde\nfghi", 0, "line", 9, MAP_OK, "abc\nde\nY", -1, pk_string("Y")},
        {false, "abc\nde\nfghi", 0, "line", -1, MAP_BAD, "abc\nde\nfghi", 0, pk_string("Y")},
        // delln: from the start of the cursor's line, whole lines with their newlines.
        {false, "abc\nde\nfghi", 5, "delln", 0, MAP_OK, "abc\nfghi", -1, pk_int(1)},
        {false, "abc\nde\nfghi", 5, "delln", 0, MAP_OK, "abc\n", -1, pk_int(2)},
        {false, "abc\nde\nfghi", 5, "delln", 0, MAP_OK, "abc\n", -1, pk_int(INT32_MAX)},
        {false, "abc\nde\nfghi", 5, "delln", 0, MAP_OK, "abc\nde\nfghi", 5, pk_int(0)},
        {false, "abc\nde\nfghi", 5, "delln", 0, MAP_OK, "abc\nde\nfghi", 5, pk_int(-3)},
        {false, "abc\nde\nfghi", 1, "clear", 0, MAP_OK, "", -1, pk_void()},
        {false, "abc\nde", 5, "home", 0, MAP_OK, "abc\nde", 0, pk_void()},
        {false, "abc\nde", 1, "end", 0, MAP_OK, "abc\nde", 6, pk_void()},
        // Taken and dropped, and what a host may not write.
        {false, "abc", 1, "maxlines", 0, MAP_OK, "abc", 1, pk_int(5)},
        {false, "abc", 1, "title", 0, MAP_OK, "abc", 1, pk_string("t")},
        {false, "abc", 1, "length", 0, MAP_BAD, "abc", 1, pk_int(1)},
        {false, "abc", 1, "vheight", 0, MAP_BAD, "abc", 1, pk_int(1)},
        {false, "abc", 1, "vwidth", 0, MAP_BAD, "abc", 1, pk_int(1)},
        {false, "abc", 1, "delch", 0, MAP_BAD, "abc", 1, pk_int(1)},
        {false, "abc", 1, "deleol", 0, MAP_BAD, "abc", 1, pk_void()},
        {false, "abc", 1, "deleot", 0, MAP_BAD, "abc", 1, pk_void()},
        {false, "abc", 1, "bol", 0, MAP_BAD, "abc", 1, pk_void()},
        {false, "abc", 1, "eol", 0, MAP_BAD, "abc", 1, pk_void()},
        {false, "abc", 1, "insertfile", 0, MAP_BAD, "abc", 1, pk_string("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << "[" << c.index << "] on \"" << c.text << "\" at " << c.cursor);
        const PK_ID object = c.multiline ? multi_ : single_;
        Prepare(object, c.text, c.cursor);
        TakeLog();
        EXPECT_EQ(Set(object, c.name, c.index, c.value), c.rc);
        EXPECT_EQ(Text(object), c.after);
        EXPECT_EQ(Cursor(object), c.cursor_after);
        EXPECT_EQ(int32_t{EngineGet(object, kEndsel).v.i}, c.cursor_after)
            << "no selection is left";
        if (c.rc == MAP_BAD) {
            EXPECT_EQ(TakeLog(), "") << "11 is answered without a report";
        }
    }
}

// The size rows are the engine's: the hook adjusts the value the layer then writes.
TEST_F(EditTextTest, WidthGrowsByOneAndALowHeightBecomesNone) {
    struct Case {
        PK_Attribute attr;
        int32_t in, out;
    } const cases[] = {
        {kWidth, 80, 81}, {kWidth, 0, 1},   {kWidth, INT32_MAX, INT32_MAX},
        {kHeight, 3, 0},  {kHeight, -5, 0}, {kHeight, 4, 4},
        {21, -1, -1},     {kContent, 7, 7}, // other engine rows are left alone
    };
    for (const Case& c : cases) {
        PK_Value v = pk_int(c.in);
        EXPECT_EQ(native_editxt.set(single_, c.attr, 0, 0, &v), MAP_OK);
        EXPECT_EQ(int32_t{v.v.i}, c.out) << c.attr << " " << c.in;
    }
    PK_Value v = pk_int(7);
    EXPECT_EQ(native_editxt.get(single_, kWidth, 0, 0, &v), MAP_OK);
    EXPECT_EQ(int32_t{v.v.i}, 7) << "a read of an engine row keeps the engine's value";
}

// file reads bytes as they are into the text; writefile writes the text; a file that cannot
// be had is 2 with its report, and the text stays.
TEST_F(EditTextTest, FileAndWritefileCarryTheWholeText) {
    dir_.write("in.txt", "one\r\ntwo\n");
    std::string probe;
    TakeLog();
    if (text_file_read("probe", dir_.file("in.txt").c_str(), &probe) != MAP_OK && TakeLog().empty())
        GTEST_SKIP() << "the text file helpers are not linked in";
    Prepare(multi_, "old", 1);
    EXPECT_EQ(Set(multi_, "file", 0, pk_string(dir_.file("in.txt").c_str())), MAP_OK) << TakeLog();
    EXPECT_EQ(Text(multi_), "one\r\ntwo\n");
    EXPECT_EQ(Cursor(multi_), -1);

    Prepare(multi_, "a\nb\n", 0);
    EXPECT_EQ(Set(multi_, "writefile", 0, pk_string(dir_.file("out.txt").c_str())), MAP_OK)
        << TakeLog();
    EXPECT_EQ(dir_.read("out.txt"), TextMode("a\nb\n"));
    EXPECT_EQ(Text(multi_), "a\nb\n");

    TakeLog();
    EXPECT_EQ(Set(multi_, "file", 0, pk_string(dir_.file("missing.txt").c_str())), MAP_NOLOAD);
    EXPECT_NE(TakeLog().find("(map/c_editxt:"), std::string::npos);
    EXPECT_EQ(Text(multi_), "a\nb\n");
    EXPECT_EQ(Set(multi_, "writefile", 0, pk_string(dir_.file("no/such/dir/x").c_str())),
              MAP_NOLOAD);
    EXPECT_NE(TakeLog().find("(map/c_editxt:"), std::string::npos);

    PK_Value v{};
    EXPECT_EQ(Get(multi_, "file", 0, &v), MAP_BAD);
    EXPECT_EQ(Get(multi_, "writefile", 0, &v), MAP_BAD);
}

// A failed engine call is 1 with the hook's report; nothing is half done.
TEST_F(EditTextTest, EngineFailuresAreReportedWithTheModule) {
    Prepare(single_, "abc", 1);
    // The engine keeps selection marks up to 65533: a cursor past that cannot be set.
    const std::string longText(70000, 'x');
    ASSERT_TRUE(EngineSet(single_, kContent, pk_string(longText.c_str())));
    EXPECT_EQ(Set(single_, "end", 0, pk_void()), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to set startsel, (map/c_editxt:"), std::string::npos);

    PK_Value v{};
    EXPECT_EQ(native_editxt.get(0x7FFF7FFF, 0, Row("length")->own, 0, &v), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to get content, (map/c_editxt:"), std::string::npos);
    EXPECT_EQ(native_editxt.get(single_, 0, 99, 0, &v), MAP_BAD) << "an unknown case";
}

} // namespace editxt_test
