// Table fields' cell, row and column attributes: sets, resets and gets by index with the
// values inherited from the column, row and global defaults and from a model table, the
// lines appended at count + 1, the header-relative `.field`, the errors of each kind, the
// updates queued, the single selection, hidden lines and the remap of cell references.
#include <functional>
#include <string>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "file/alloc.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield.h"
#include "object/resources/varesrc.h"

namespace {

constexpr const char* kTableCellDialog =
    "dialog D\n"
    "color Red \"red\";\n"
    "color Blue \"blue\";\n"
    "font Face \"Courier\";\n"
    "format Phone { 0: \"=(999) 999-9999\"; }\n"
    "function formatfunc Fmt();\n"
    "model tablefield M { .rowcount 3; .colcount 3; .content[1,1] \"model\";\n"
    "  .bgc[2,2] Red; .rowheight[2] 30; }\n"
    "window W {\n"
    "  tablefield T { .selstyle multiple; .rowcount 4; .colcount 3; }\n"
    "  tablefield H { .rowcount 5; .colcount 4; .rowheader 2; .colheader 1; }\n"
    "  tablefield R { .direction 2; .rowcount 3; .colcount 3; }\n"
    "  tablefield S { .selstyle single; .rowcount 3; .colcount 3; }\n"
    "  tablefield F { .formatfunc Fmt; .rowcount 2; .colcount 2; }\n"
    "  M I { }\n"
    "}\n";

// SetUp parses the script again for each test, so every test starts with the counts the script
// gives.
class TableCellTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kTableCellDialog);
        ASSERT_NE(dialog_, 0u) << Log() << ErrWin();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    static YValue Cell(int row, int col) {
        YValue v;
        v.type = DT_index;
        v.v.idx = {int16_t(row), int16_t(col)};
        return v;
    }
    // A boolean is an integer value typed DT_boolean, which is the type the boolean attributes
    // check for (see the type clashes below).
    static YValue Bool(bool on) { return YValueInt(on, DT_boolean); }
    static std::string Text(const YValue& v) {
        // A null string reads as "", and any other type prints as "<type number>" so that a type
        // mismatch shows in the failure message.
        return v.type == DT_string ? (v.v.s ? v.v.s : "") : "<" + std::to_string(v.type) + ">";
    }
    static YTablefieldPart* Part(PK_ID id) {
        // The object's record is used directly, without the lock the object calls take, so the
        // store's fields can be read and written in place.
        return &static_cast<YTablefieldRecord*>(YObjectPeek(id))->table;
    }
    // The argument is YTA_ROWS or YTA_COLS, and the result is that axis's current line count.
    static int Count(PK_ID id, int axis) { return Part(id)->store.axis[axis].count; }
    // The updates handed to the window system since the last look, as "attribute[i,j]".
    static std::vector<std::string> CellUpdates() {
        // Updates reach the headless log only once they are flushed. Clearing the log afterwards
        // means the next call returns only what was queued since this one.
        YWsiFlush();
        std::vector<std::string> text;
        for (const YiHeadlessSetval& s : YiHeadlessSetvals())
            text.push_back(std::string(YAttributeName(s.attribute)) + "[" + std::to_string(s.i) +
                           "," + std::to_string(s.j) + "]");
        YiHeadlessSetvals().clear();
        return text;
    }
    // Any named object of the dialog is found by path, which is why the font and the format are
    // looked up with it too.
    PK_ID Color(const char* name) { return Find(dialog_, name); }

    PK_ID dialog_ = 0;
};

TEST_F(TableCellTest, EachCellAttributeIsSetReadAndResetWithItsInheritance) {
    const PK_ID t = Obj("W.T");
    const PK_ID red = Color("Red");
    ASSERT_NE(red, 0u);
    const struct {
        PK_Attribute attr;
        YValue value;
        int32_t word;  // the value read back
        int32_t fresh; // what a cell without a value of its own reads
    } kCases[] = {
        {YA_sensitive, Bool(false), 0, 1},
        {YA_active, Bool(true), 1, 0},
        {YA_maxchars, YValueInt(12), 12, 0},
        {YA_maxchars, YValueInt(70000), 70000 & 0xFFFF, 0}, // the low 16 bits, unchecked
        {YA_bgc, YValueId(red, DT_color), int32_t(red), 0},
        {YA_fgc, YValueId(red, DT_color), int32_t(red), 0},
        {YA_userdata, YValueInt(77), 77, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(YAttributeName(c.attr));
        // Updates are queued only for a realized object. The first CellUpdates call empties the
        // log so that only this case's set is counted.
        Realize(t);
        CellUpdates();
        const Outcome o = Set(t, c.attr, c.value, Cell(2, 3));
        ASSERT_EQ(o.result, 1) << o.error;
        EXPECT_TRUE(o.changed);
        // A change to .active is reported as an .activeitem update at the same cell.
        const PK_Attribute notify = c.attr == YA_active ? YA_activeitem : c.attr;
        EXPECT_EQ(CellUpdates(),
                  std::vector<std::string>{std::string(YAttributeName(notify)) + "[2,3]"});
        bool inherited = true;
        EXPECT_EQ(Get(t, c.attr, &inherited, Cell(2, 3)).v.i, c.word);
        EXPECT_FALSE(inherited);
        // [2,2] has no value of its own, so it reads the table's default for the attribute and
        // reports it as inherited.
        EXPECT_EQ(Get(t, c.attr, &inherited, Cell(2, 2)).v.i, c.fresh) << "a neighbour";
        EXPECT_TRUE(inherited);
        const Outcome r = Reset(t, c.attr, Cell(2, 3));
        EXPECT_EQ(r.result, 1);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(CellUpdates(),
                  std::vector<std::string>{std::string(YAttributeName(notify)) + "[2,3]"});
        // The second reset finds no value of its own to drop, so it reports no change and queues
        // nothing.
        EXPECT_EQ(Reset(t, c.attr, Cell(2, 3)).changed, false) << "nothing left to reset";
        EXPECT_TRUE(CellUpdates().empty());
        EXPECT_EQ(Get(t, c.attr, &inherited, Cell(2, 3)).v.i, c.fresh);
        EXPECT_TRUE(inherited);
    }
}

// The cases build on each other: each case sets one default cell and reads a cell, and every value
// set stays for the cases that follow.
TEST_F(TableCellTest, DefaultCellsPassTheirValuesOnByDirection) {
    const PK_ID t = Obj("W.T"); // direction 1: column defaults
    const PK_ID r = Obj("W.R"); // direction 2: row defaults
    ASSERT_EQ(Set(t, YA_content, YValueStr("own"), Cell(1, 2)).result, 1);
    const struct {
        PK_ID id;
        int row, col; // the default cell set
        int readRow, readCol;
        const char* seen; // what the cell read shows
        bool inherited;
    } kCases[] = {
        {t, 0, 2, 3, 2, "column", true}, {t, 0, 2, 1, 2, "own", false},
        {t, 0, 2, 3, 1, "", true},       {t, 0, 0, 3, 1, "global", true},
        {t, 0, 0, 3, 2, "column", true}, {r, 0, 0, 1, 3, "global", true},
        {r, 2, 0, 2, 3, "row", true},    {r, 2, 0, 1, 3, "global", true},
        {r, 0, 3, 1, 3, "global", true}, // a column default does not count in direction 2
        {t, 3, 0, 3, 1, "global", true}, // a row default does not count in direction 1
    };
    const char* texts[] = {"", "column", "row", "global"};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col) + " -> " +
                     std::to_string(c.readRow) + "," + std::to_string(c.readCol));
        // The text names the kind of default being set: [0,0] is "global", a row index above 0 is
        // "row", and anything else is "column". For example, [0,2] sets "column".
        const char* text = c.row == 0 && c.col == 0 ? texts[3] : c.row ? texts[2] : texts[1];
        ASSERT_EQ(Set(c.id, YA_content, YValueStr(text), Cell(c.row, c.col)).result, 1);
        bool inherited = false;
        EXPECT_EQ(Text(Get(c.id, YA_content, &inherited, Cell(c.readRow, c.readCol))), c.seen);
        EXPECT_EQ(inherited, c.inherited);
    }
    // A reset cell follows its column default again; the global default change reaches it.
    ASSERT_EQ(Reset(t, YA_content, Cell(1, 2)).result, 1);
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(1, 2))), "column");
    // With the column default reset as well, [1,2] falls back to the global default.
    ASSERT_EQ(Reset(t, YA_content, Cell(0, 2)).result, 1);
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(1, 2))), "global");
}

TEST_F(TableCellTest, AModelsValuesShowThroughAndAResetTakesThemAsOwnCopies) {
    const PK_ID i = Obj("W.I");
    const PK_ID red = Color("Red");
    bool inherited = false;
    EXPECT_EQ(Text(Get(i, YA_content, &inherited, Cell(1, 1))), "model");
    // Both the colour id and the row height come straight from the model's values.
    EXPECT_EQ(Get(i, YA_bgc, nullptr, Cell(2, 2)).v.id, red);
    EXPECT_EQ(Get(i, YA_rowheight, nullptr, YValueInt(2)).v.i, 30);
    ASSERT_EQ(Set(i, YA_content, YValueStr("mine"), Cell(1, 1)).result, 1);
    ASSERT_EQ(Set(i, YA_content, YValueStr("mine"), Cell(2, 1)).result, 1);
    ASSERT_EQ(Set(i, YA_rowheight, YValueInt(9), YValueInt(2)).result, 1);
    // After the reset [1,1] shows the model's text again and counts as inherited.
    ASSERT_EQ(Reset(i, YA_content, Cell(1, 1)).result, 1);
    EXPECT_EQ(Text(Get(i, YA_content, &inherited, Cell(1, 1))), "model");
    EXPECT_TRUE(inherited);
    // The copy is the instance's own text, still the model's value: a change of the model
    // reaches it, as it reaches a cell that was never set.
    ASSERT_EQ(Set(Obj("M"), YA_content, YValueStr("changed"), Cell(1, 1)).result, 1);
    EXPECT_EQ(Text(Get(i, YA_content, nullptr, Cell(1, 1))), "changed");
    // The model has no content at [2,1], so the reset cell shows "".
    ASSERT_EQ(Reset(i, YA_content, Cell(2, 1)).result, 1);
    EXPECT_EQ(Text(Get(i, YA_content, &inherited, Cell(2, 1))), "");
    ASSERT_EQ(Reset(i, YA_rowheight, YValueInt(2)).result, 1);
    // Row 2 falls back to the model's height of 30 rather than to the table's default.
    EXPECT_EQ(Get(i, YA_rowheight, &inherited, YValueInt(2)).v.i, 30);
}

TEST_F(TableCellTest, BadIndexesAndValuesAreRefusedWithTheirErrors) {
    // Every case runs on the same table, and each one must fail without changing either count.
    const PK_ID t = Obj("W.T"); // 4 x 3
    const PK_ID face = Color("Face");
    const YValue none{};
    const struct {
        int number; // 3 set, 4 reset, 5 get
        PK_Attribute attr;
        YValue index, value;
        YErrorIndex error;
    } kCases[] = {
        {3, YA_content, none, YValueStr("x"), YE_IndexType},
        {5, YA_content, none, none, YE_IndexType},
        {4, YA_content, none, none, YE_IndexType},
        {3, YA_content, YValueInt(1), YValueStr("x"), YE_IndexType},
        {5, YA_content, Cell(0, 1), none, YE_IndexRange},
        {5, YA_content, Cell(5, 1), none, YE_IndexRange},
        {5, YA_content, Cell(1, -1), none, YE_IndexRange},
        {3, YA_content, Cell(6, 1), YValueStr("x"), YE_IndexRange},
        {3, YA_content, Cell(1, 5), YValueStr("x"), YE_IndexRange},
        {3, YA_content, Cell(-1, 1), YValueStr("x"), YE_IndexRange},
        {4, YA_content, Cell(5, 1), none, YE_IndexRange},
        {3, YA_field, Cell(0, 1), YValueStr("x"), YE_IndexRange},
        {5, YA_fieldactive, Cell(1, 0), none, YE_IndexRange},
        {3, YA_sensitive, Cell(1, 1), YValueInt(1), YE_TypeClash},
        {3, YA_active, Cell(1, 1), YValueStr("yes"), YE_TypeClash},
        {3, YA_maxchars, Cell(1, 1), YValueStr("9"), YE_TypeClash},
        {3, YA_bgc, Cell(1, 1), YValueId(face, DT_font), YE_TypeClash},
        {3, YA_rowheight, YValueInt(1), YValueInt(65536), YE_RangeErr},
        {3, YA_rowheight, YValueInt(1), YValueInt(-1), YE_RangeErr},
        {3, YA_rowlinewidth, YValueInt(1), YValueInt(256), YE_RangeErr},
        {3, YA_rowalignment, YValueInt(1), YValueInt(2), YE_RangeErr},
        {3, YA_colalignment, YValueInt(1), YValueInt(-2), YE_RangeErr},
        {3, YA_colwidth, YValueInt(1), Bool(true), YE_TypeClash},
        {3, YA_rowvisible, YValueInt(1), YValueInt(0), YE_TypeClash},
        {3, YA_rowheight, YValueStr("1"), YValueInt(1), YE_IndexType},
        {3, YA_rowheight, YValueInt(6), YValueInt(1), YE_IndexRange},
        {3, YA_colwidth, YValueInt(-1), YValueInt(1), YE_IndexRange},
        {4, YA_rowheight, YValueInt(5), none, YE_IndexRange},
        {4, YA_rowheight, Cell(1, 1), none, YE_IndexType},
        {5, YA_rowheight, YValueInt(5), none, YE_IndexRange},
        {5, YA_rowheight, Cell(1, 1), none, YE_IndexRange},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + YAttributeName(c.attr) + " #" +
                     std::to_string(&c - kCases));
        Outcome o;
        if (c.number == 3) o = Set(t, c.attr, c.value, c.index);
        if (c.number == 4) o = Reset(t, c.attr, c.index);
        if (c.number == 5) {
            // A get does not report an outcome, so its error is taken from the top of the error
            // stack.
            Get(t, c.attr, nullptr, c.index);
            o.error = YTestTopError();
        }
        EXPECT_EQ(o.result, 0);
        EXPECT_EQ(o.error, Code(c.error));
        EXPECT_EQ(Count(t, YTA_ROWS), 4) << "the counts stay";
        EXPECT_EQ(Count(t, YTA_COLS), 3);
    }
    const Outcome tag = Set(t, YA_maxchars, YValueStr("9"), Cell(1, 1));
    // A type clash carries the tag "object/table2", while the index checks below carry
    // "object/table".
    EXPECT_EQ(tag.module, "object/table2");
    // The class's own index checks carry the class's tag.
    const auto topModule = [] {
        // The last record on the error stack is the most recent one, and an empty stack gives "".
        const YErrorRecord* records = nullptr;
        const int n = YErrorStackCount(&records);
        return n ? std::string(records[n - 1].module) : std::string();
    };
    EXPECT_EQ(Set(t, YA_content, YValueStr("x"), YValueInt(1)).module, "object/table");
    for (const YValue& index : {Cell(5, 1), YValueInt(1)}) {
        YErrorStackClear();
        Get(t, YA_content, nullptr, index);
        EXPECT_EQ(topModule(), "object/table");
    }
    YErrorStackClear();
    Get(t, YA_rowheight, nullptr, YValueInt(5));
    EXPECT_EQ(topModule(), "object/table");
}

TEST_F(TableCellTest, ASetOnePastTheCountAppendsALineAndQueuesTheCountFirst) {
    const PK_ID t = Obj("W.T");
    Realize(t);
    CellUpdates();
    // Row 5, one past the count of 4, is appended by the set.
    const Outcome o = Set(t, YA_content, YValueStr("new"), Cell(5, 1));
    ASSERT_EQ(o.result, 1);
    EXPECT_EQ(Count(t, YTA_ROWS), 5);
    // The YTAD_COUNT bit is cleared for rows, which marks the row count as the table's own.
    EXPECT_EQ(Part(t)->store.axis[YTA_ROWS].defaults & YTAD_COUNT, 0u) << "the count is own";
    // The count update is queued ahead of the cell's update.
    EXPECT_EQ(CellUpdates(), (std::vector<std::string>{".rowcount[0,0]", ".content[5,1]"}));
    // With 5 rows, row 6 would be the next to append, so row 7 is two past the count and is
    // refused.
    EXPECT_EQ(Set(t, YA_content, YValueStr("x"), Cell(7, 1)).error, Code(YE_IndexRange));
    // Column 4 is one past the column count of 3, so a line attribute appends a column in the same
    // way.
    ASSERT_EQ(Set(t, YA_colwidth, YValueInt(40), YValueInt(4)).result, 1);
    EXPECT_EQ(Count(t, YTA_COLS), 4);
    EXPECT_EQ(CellUpdates(), (std::vector<std::string>{".colcount[0,0]", ".colwidth[4,0]"}));
    // Loading queues nothing.
    ASSERT_EQ(Set(t, YA_content, YValueStr("load"), Cell(6, 1), YMODE_NOUPDATE).result, 1);
    EXPECT_TRUE(CellUpdates().empty());
    // A failed set leaves the counts and the records as they were.
    const PK_ID face = Color("Face");
    // Row 7 is one past the count of 6 here, but the type clash stops the set before any line is
    // appended.
    EXPECT_EQ(Set(t, YA_bgc, YValueId(face, DT_font), Cell(7, 1)).result, 0);
    EXPECT_EQ(Count(t, YTA_ROWS), 6);
    EXPECT_EQ(Part(t)->store.rows[Part(t)->store.rowCount - 1].row, 6);
}

TEST_F(TableCellTest, FieldAddressesTheDataAreaBelowTheHeaders) {
    const PK_ID h = Obj("W.H"); // 2 header rows, 1 header column
    // For H, data cell [1,1] is grid cell [3,2], shifted by 2 header rows and 1 header column.
    ASSERT_EQ(Set(h, YA_field, YValueStr("data"), Cell(1, 1)).result, 1);
    EXPECT_EQ(Text(Get(h, YA_content, nullptr, Cell(3, 2))), "data");
    EXPECT_EQ(Text(Get(h, YA_field, nullptr, Cell(1, 1))), "data");
    EXPECT_EQ(Text(Get(h, YA_content, nullptr, Cell(1, 1))), "");
    ASSERT_EQ(Set(h, YA_fieldactive, Bool(true), Cell(2, 3)).result, 1);
    // Data cell [2,3] lands on grid cell [4,4] by the same shift.
    EXPECT_TRUE(IsOn(Get(h, YA_active, nullptr, Cell(4, 4))));
    // The data area ends with the grid: row 4 of the data is row 6, one past the count.
    ASSERT_EQ(Set(h, YA_field, YValueStr("more"), Cell(4, 1)).result, 1);
    // Data row 4 plus 2 header rows is grid row 6, one past the count of 5, so a row is appended.
    EXPECT_EQ(Count(h, YTA_ROWS), 6);
    // Data row 6 would be grid row 8, two past the new count of 6.
    EXPECT_EQ(Set(h, YA_field, YValueStr("x"), Cell(6, 1)).error, Code(YE_IndexRange));
    ASSERT_EQ(Reset(h, YA_field, Cell(1, 1)).result, 1);
    // Resetting the data cell clears the grid cell it maps to.
    EXPECT_EQ(Text(Get(h, YA_content, nullptr, Cell(3, 2))), "");
    // An index below 1 never reaches a header cell, whatever the header counts add.
    for (const YValue& at : {Cell(-1, 1), Cell(1, -1), Cell(-2, -1)}) {
        SCOPED_TRACE(std::to_string(at.v.idx.first) + "," + std::to_string(at.v.idx.second));
        YErrorStackClear();
        Get(h, YA_field, nullptr, at);
        EXPECT_EQ(YTestTopError(), Code(YE_IndexRange));
        YErrorStackClear();
        Get(h, YA_fieldactive, nullptr, at);
        EXPECT_EQ(YTestTopError(), Code(YE_IndexRange));
        EXPECT_EQ(Set(h, YA_field, YValueStr("x"), at).error, Code(YE_IndexRange));
        EXPECT_EQ(Reset(h, YA_fieldactive, at).error, Code(YE_IndexRange));
    }
}

TEST_F(TableCellTest, TheChangedBitAndTheUpdatesOfDefaultCells) {
    const PK_ID t = Obj("W.T");
    Realize(t);
    CellUpdates();
    // Each pair sets the same value twice, so the second set changes nothing.
    const struct {
        int row, col;
        bool changed;
        bool queued;
    } kCases[] = {
        {2, 2, true, true}, {2, 2, false, false}, // a data cell: only a change counts
        {0, 2, true, true}, {0, 2, false, true},  // a default cell queues both times
        {1, 0, true, true}, {1, 0, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        const Outcome o = Set(t, YA_sensitive, Bool(false), Cell(c.row, c.col));
        ASSERT_EQ(o.result, 1);
        EXPECT_EQ(o.changed, c.changed);
        EXPECT_EQ(CellUpdates().size(), c.queued ? 1u : 0u);
    }
}

// The background at [2,2] needs an extended record in row 2, which already holds plain content at
// [2,1] and [2,3]. Those contents must survive, and the column 3 default must still reach [2,3].
TEST_F(TableCellTest, AnExtendedValueWidensThePlainRowItFallsIn) {
    const PK_ID t = Obj("W.T");
    const PK_ID red = Color("Red"), blue = Color("Blue");
    ASSERT_EQ(Set(t, YA_fgc, YValueId(blue, DT_color), Cell(0, 3)).result, 1);
    ASSERT_EQ(Set(t, YA_content, YValueStr("a"), Cell(2, 1)).result, 1);
    ASSERT_EQ(Set(t, YA_content, YValueStr("c"), Cell(2, 3)).result, 1);
    ASSERT_EQ(Set(t, YA_bgc, YValueId(red, DT_color), Cell(2, 2)).result, 1);
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(2, 1))), "a");
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(2, 3))), "c");
    bool inherited = false;
    EXPECT_EQ(Get(t, YA_fgc, &inherited, Cell(2, 3)).v.id, blue);
    EXPECT_TRUE(inherited);
    // [2,1] has no background of its own and no default gives one, so it reads id 0 as inherited.
    EXPECT_EQ(Get(t, YA_bgc, &inherited, Cell(2, 1)).v.id, 0u);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(t, YA_bgc, nullptr, Cell(2, 2)).v.id, red);
}

TEST_F(TableCellTest, FormatsAndUserdataAnswerWhatWasStored) {
    const PK_ID t = Obj("W.T");
    const PK_ID phone = Color("Phone"), red = Color("Red");
    // A format given as a string is stored on the cell as a format of its own and reads back as
    // the same string.
    ASSERT_EQ(Set(t, YA_format, YValueStr("=999"), Cell(1, 1)).result, 1);
    bool inherited = true;
    const YValue made = Get(t, YA_format, &inherited, Cell(1, 1));
    EXPECT_EQ(Text(made), "=999");
    EXPECT_FALSE(inherited);
    ASSERT_EQ(Set(t, YA_format, YValueStr("=99"), Cell(1, 1)).result, 1);
    EXPECT_EQ(Text(Get(t, YA_format, nullptr, Cell(1, 1))), "=99");
    // A named format keeps its id and comes back typed DT_format.
    ASSERT_EQ(Set(t, YA_format, YValueId(phone, DT_format), Cell(1, 2)).result, 1);
    const YValue named = Get(t, YA_format, nullptr, Cell(1, 2));
    EXPECT_EQ(named.type, DT_format);
    EXPECT_EQ(named.v.id, phone);
    // A cell under a column default's format makes its own and leaves the default's alone.
    ASSERT_EQ(Set(t, YA_format, YValueStr("=9"), Cell(0, 3)).result, 1);
    // [2,3]'s own "=8" leaves the column default's "=9" as it was, so [1,3] still reads "=9".
    ASSERT_EQ(Set(t, YA_format, YValueStr("=8"), Cell(2, 3)).result, 1);
    EXPECT_EQ(Text(Get(t, YA_format, nullptr, Cell(1, 3))), "=9");
    EXPECT_EQ(Text(Get(t, YA_format, nullptr, Cell(2, 3))), "=8");

    // With a format function the format a cell makes from a string uses it.
    const PK_ID f = Obj("W.F");
    // Under F's format function, the format the cell makes from the string has an entry whose
    // procedure is that function and whose text is the string.
    ASSERT_EQ(Set(f, YA_format, YValueStr("=99"), Cell(1, 2)).result, 1);
    YTableCursor cur{};
    YTableLookupCell(&Part(f)->store, 1, 2, &cur);
    const YFormatEntry* entry = YFormatFindEntry(cur.ext->format, 0, 0xFFFF);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->procedure.v.id, Find(dialog_, "Fmt"));
    EXPECT_STREQ(entry->format, "=99");

    const struct {
        YValue value;
        PK_Type type;
    } kData[] = {
        {YValueInt(5), DT_integer},
        {Bool(true), DT_boolean},
        {YValueStr("text"), DT_string},
        {YValueId(red, DT_color), DT_color},
        {YValueInt(YEN_single, DT_enum), DT_enum},
    };
    // Each kind of userdata replaces the previous one at [3,1] and reads back with its own type
    // and value.
    for (const auto& d : kData) {
        SCOPED_TRACE(d.type);
        ASSERT_EQ(Set(t, YA_userdata, d.value, Cell(3, 1)).result, 1);
        const YValue v = Get(t, YA_userdata, nullptr, Cell(3, 1));
        EXPECT_EQ(v.type, d.type);
        if (d.type == DT_string)
            EXPECT_EQ(Text(v), "text");
        else
            EXPECT_EQ(v.v.i, d.value.v.i);
    }
}

TEST_F(TableCellTest, RowAndColumnAttributesFollowTheirAxisDefault) {
    const PK_ID t = Obj("W.T");
    const struct {
        PK_Attribute attr;
        YValue value;
        int32_t word;  // read back
        int32_t fresh; // the axis default of a new table field
    } kCases[] = {
        {YA_rowheight, YValueInt(65535), 65535, 0}, {YA_colwidth, YValueInt(80), 80, 0},
        {YA_rowlinewidth, YValueInt(255), 255, 1},  {YA_collinewidth, YValueInt(0), 0, 1},
        {YA_rowalignment, YValueInt(-1), -1, 1},    {YA_colalignment, YValueInt(0), 0, 1},
        {YA_rowvisible, Bool(false), 0, 1},         {YA_colsizeable, Bool(true), 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(YAttributeName(c.attr));
        bool inherited = false;
        EXPECT_EQ(Get(t, c.attr, &inherited).v.i, c.fresh) << "line 0 without an index";
        EXPECT_TRUE(inherited);
        ASSERT_EQ(Set(t, c.attr, c.value, YValueInt(2)).result, 1);
        EXPECT_EQ(Get(t, c.attr, &inherited, YValueInt(2)).v.i, c.word);
        EXPECT_FALSE(inherited);
        EXPECT_EQ(Get(t, c.attr, &inherited, YValueInt(1)).v.i, c.fresh);
        EXPECT_TRUE(inherited);
        // The axis default reaches the lines that follow it, not the one set.
        ASSERT_EQ(Set(t, c.attr, c.value, YValueInt(0)).result, 1);
        ASSERT_EQ(Reset(t, c.attr, YValueInt(2)).result, 1);
        EXPECT_EQ(Get(t, c.attr, nullptr, YValueInt(1)).v.i, c.word);
        EXPECT_EQ(Get(t, c.attr, &inherited, YValueInt(2)).v.i, c.word);
        EXPECT_TRUE(inherited);
        // Later cases use other attributes, and row height is the first case, so these two sets
        // change nothing that a later case reads.
        ASSERT_EQ(Set(t, c.attr, c.value, YValueInt(3)).result, 1);
        ASSERT_EQ(Set(t, YA_rowheight, YValueInt(7), YValueInt(0)).result, 1);
    }
}

TEST_F(TableCellTest, HidingALineClearsTheMarksAndMovesTheFocusOff) {
    const PK_ID t = Obj("W.T");
    YTablefieldPart* p = Part(t);
    // The focus and the marks are written straight into the store and the marks record, so the
    // hide has something to clear.
    p->store.axis[YTA_ROWS].focus = 2;
    p->store.axis[YTA_COLS].focus = 1;
    YiTablefieldData* marks = YTableMarksOf(YObjectPeek(t));
    ASSERT_NE(marks, nullptr);
    marks->anchor = {2, 1};
    marks->blockTo = {3, 3};
    // Hiding row 2, which holds the anchor, clears both the anchor and the end of the block.
    ASSERT_EQ(Set(t, YA_rowvisible, Bool(false), YValueInt(2)).result, 1);
    EXPECT_EQ(marks->anchor.row, 0);
    EXPECT_EQ(marks->blockTo.col, 0);
    EXPECT_NE(p->store.axis[YTA_ROWS].focus, 2) << "the focus left the hidden row";
}

TEST_F(TableCellTest, InStyleSingleActiveMovesTheSelectedCell) {
    const PK_ID s = Obj("W.S");
    Realize(s);
    CellUpdates();
    // In single style, making [2,3] active moves the selection there and queues an .activeitem
    // update.
    Outcome o = Set(s, YA_active, Bool(true), Cell(2, 3));
    ASSERT_EQ(o.result, 1);
    EXPECT_TRUE(o.changed);
    EXPECT_EQ(CellUpdates(), std::vector<std::string>{".activeitem[2,3]"});
    EXPECT_TRUE(IsOn(Get(s, YA_active, nullptr, Cell(2, 3))));
    EXPECT_FALSE(IsOn(Get(s, YA_active, nullptr, Cell(1, 1))));
    // Clearing .active on the cell that is already selected reports no change.
    o = Set(s, YA_active, Bool(false), Cell(2, 3));
    EXPECT_EQ(o.result, 1);
    EXPECT_FALSE(o.changed) << "already the selected cell";
    // The selection is held apart from the cell records, so no row record was made.
    EXPECT_EQ(Part(s)->store.rowCount, 0) << "no cell record";
    // A reset of .active is refused in this style.
    EXPECT_EQ(Reset(s, YA_active, Cell(2, 3)).result, 0);
}

TEST_F(TableCellTest, ARemapMovesTheCellReferences) {
    const PK_ID t = Obj("W.T");
    const PK_ID red = Color("Red"), blue = Color("Blue");
    ASSERT_EQ(Set(t, YA_bgc, YValueId(red, DT_color), Cell(0, 1)).result, 1);
    ASSERT_EQ(Set(t, YA_fgc, YValueId(red, DT_color), Cell(2, 2)).result, 1);
    ASSERT_EQ(Set(t, YA_userdata, YValueId(red, DT_color), Cell(3, 3)).result, 1);
    // Cell [1,1] gets an extended record whose colour follows the column default's.
    ASSERT_EQ(Set(t, YA_content, YValueStr("x"), Cell(1, 1)).result, 1);
    ASSERT_EQ(Set(t, YA_maxchars, YValueInt(3), Cell(1, 2)).result, 1);
    const int before = YObjectRefCount(blue);
    int changes = 0;
    {
        YObjectLockGuard held(t);
        // The replace runs under the object's lock and returns how many references it changed.
        changes = YTableReplaceCellRefs(held.object(), true, red, blue, false);
    }
    // Four changes are counted across the column default, the follower at [1,1], [2,2] and [3,3].
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Get(t, YA_bgc, nullptr, Cell(1, 1)).v.id, blue) << "a follower too";
    EXPECT_EQ(Get(t, YA_bgc, nullptr, Cell(2, 1)).v.id, blue);
    EXPECT_EQ(Get(t, YA_fgc, nullptr, Cell(2, 2)).v.id, blue);
    EXPECT_EQ(Get(t, YA_userdata, nullptr, Cell(3, 3)).v.id, blue);
    // Blue gains three references, one fewer than the changes counted.
    EXPECT_EQ(YObjectRefCount(blue), before + 3);
}

// After a load the references carry the module they were saved in; a rebase moves them, and
// the cells that follow a default take the moved reference with it.
TEST_F(TableCellTest, ARebaseReachesTheCellsFollowingADefault) {
    const PK_ID t = Obj("W.T");
    const PK_ID red = Color("Red");
    ASSERT_EQ(Set(t, YA_fgc, YValueId(red, DT_color), Cell(0, 1)).result, 1);
    // Row 1's maxchars gives [1,1] an extended record that follows column 1's foreground default.
    ASSERT_EQ(Set(t, YA_maxchars, YValueInt(3), Cell(1, 1)).result, 1);
    YTableStore* s = &Part(t)->store;
    YTableCursor cur{};
    YTableLookupCell(s, 0, 1, &cur);
    ASSERT_NE(cur.ext, nullptr);
    // The default's stored colour is rewritten with the same object number under the next module,
    // as a loaded reference might look before a rebase.
    cur.ext->fgc = YIdMake(YIdModule(red) + 1, YIdObject(red));
    // ApplyDefaults passes the rewritten id on, so [1,1] no longer reads red.
    YTableApplyDefaults(s);
    ASSERT_NE(Get(t, YA_fgc, nullptr, Cell(1, 1)).v.id, red);
    YObjectRebase(t);
    // After the rebase, both [1,1] and the plain [2,1] read red again.
    for (int row : {1, 2}) EXPECT_EQ(Get(t, YA_fgc, nullptr, Cell(row, 1)).v.id, red) << row;
}

// Every format a cell made with the format function lets go of it when the table's goes.
TEST_F(TableCellTest, DroppingTheFormatFunctionReachesEveryCellsFormat) {
    const PK_ID f = Obj("W.F");
    const PK_ID fmt = Find(dialog_, "Fmt");
    // The lambda returns the procedure id of a cell's format entry, or 0 when the entry is missing
    // or its procedure is void.
    const auto procedure = [&](int row, int col) {
        YTableCursor cur{};
        YTableLookupCell(&Part(f)->store, uint16_t(row), uint16_t(col), &cur);
        const YFormatEntry* entry = YFormatFindEntry(cur.ext->format, 0, 0xFFFF);
        return entry && entry->procedure.type != DT_void ? entry->procedure.v.id : 0;
    };
    const int cells[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (const auto& c : cells)
        ASSERT_EQ(Set(f, YA_format, YValueStr("=9"), Cell(c[0], c[1])).result, 1);
    for (const auto& c : cells) EXPECT_EQ(procedure(c[0], c[1]), fmt);
    // Resetting .formatfunc clears the table's function. Each cell's own format must then drop its
    // procedure as well.
    ASSERT_EQ(Reset(f, YA_formatfunc).result, 1);
    ASSERT_EQ(Part(f)->formatfunc, 0u);
    for (const auto& c : cells) {
        SCOPED_TRACE(std::to_string(c[0]) + "," + std::to_string(c[1]));
        EXPECT_EQ(procedure(c[0], c[1]), 0u);
    }
}

TEST_F(TableCellTest, ADeletedColourLeavesTheCellsThatHeldIt) {
    const PK_ID t = Obj("W.T");
    const PK_ID blue = Color("Blue");
    ASSERT_EQ(Set(t, YA_bgc, YValueId(blue, DT_color), Cell(0, 2)).result, 1);
    ASSERT_EQ(Set(t, YA_fgc, YValueId(blue, DT_color), Cell(3, 3)).result, 1);
    // After the delete, every cell that held blue reads id 0, whether it inherited the colour from
    // column 2's default or held it itself.
    ASSERT_EQ(YObjectDelete(blue, 0, 1, 0, 1), 1);
    EXPECT_EQ(Get(t, YA_bgc, nullptr, Cell(1, 2)).v.id, 0u);
    EXPECT_EQ(Get(t, YA_fgc, nullptr, Cell(3, 3)).v.id, 0u);
}

TEST_F(TableCellTest, TheCellEditorStoresTextInsideTheGridOnly) {
    const PK_ID t = Obj("W.T"); // 4 x 3
    const struct {
        int row, col;
        int result;
    } kCases[] = {{1, 1, 1}, {4, 3, 1}, {5, 1, 0}, {1, 4, 0}, {0, 1, 0}, {1, 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        YErrorStackClear();
        int result = 0;
        {
            YObjectLockGuard held(t);
            result = YTableSetCellText(held.object(), c.row, c.col, "typed");
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(YTestTopError(), c.result ? 0 : Code(YE_IndexRange));
    }
    // Only [4,3], the grid's last cell, is checked for the text, and the row count stays at 4.
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(4, 3))), "typed");
    EXPECT_EQ(Count(t, YTA_ROWS), 4);
}

// Sets with the n-th heap request failing, for n = 0, 1, ... until none fails: a set that
// failed left the counts, the stored rows and every cell's value as they were.
TEST_F(TableCellTest, ASetThatRunsOutOfMemoryChangesNothing) {
    const PK_ID t = Obj("W.T"); // 4 x 3
    const PK_ID red = Color("Red");
    ASSERT_EQ(Set(t, YA_content, YValueStr("a"), Cell(2, 1)).result, 1);
    ASSERT_EQ(Set(t, YA_content, YValueStr("c"), Cell(2, 3)).result, 1);
    // The snapshot records both counts, the number of stored row records and each cell's content
    // and background.
    const auto grid = [&] {
        std::string text = std::to_string(Count(t, YTA_ROWS)) + "x" +
                           std::to_string(Count(t, YTA_COLS)) + " rows " +
                           std::to_string(Part(t)->store.rowCount) + ":";
        for (int r = 1; r <= Count(t, YTA_ROWS); ++r)
            for (int c = 1; c <= Count(t, YTA_COLS); ++c)
                text += " " + Text(Get(t, YA_content, nullptr, Cell(r, c))) + "/" +
                        std::to_string(Get(t, YA_bgc, nullptr, Cell(r, c)).v.id);
        return text;
    };
    // The step runs with fault n set for n = 0 up to 49. A run that hits no fault must succeed and
    // ends the loop, and a run that hits one must fail and leave the snapshot unchanged.
    const auto everyFailure = [&](const std::function<bool()>& step) {
        const std::string before = grid();
        for (long n = 0; n < 50; ++n) {
            SCOPED_TRACE(n);
            YMemFaultConfig(n, false);
            const bool ok = step();
            const bool failed = YMemFaultCount() > 0;
            // Injection is turned off before the checks, so the snapshot's own reads are not
            // failed.
            YMemFaultConfig(-1, false);
            if (!failed) {
                EXPECT_TRUE(ok);
                return;
            }
            EXPECT_FALSE(ok);
            EXPECT_EQ(grid(), before);
        }
        ADD_FAILURE() << "never ran without a failure";
    };
    // The background needs an extended record in row 2 among plain cells, and that row's content
    // must survive.
    everyFailure([&] { return Set(t, YA_bgc, YValueId(red, DT_color), Cell(2, 2)).result == 1; });
    EXPECT_EQ(Text(Get(t, YA_content, nullptr, Cell(2, 3))), "c");
    // Row 5 is one past the count of 4, so a successful run appends it.
    everyFailure([&] { return Set(t, YA_content, YValueStr("new"), Cell(5, 3)).result == 1; });
    EXPECT_EQ(Count(t, YTA_ROWS), 5);
    // Column 4 is one past the column count of 3.
    everyFailure([&] { return Set(t, YA_maxchars, YValueInt(4), Cell(1, 4)).result == 1; });
    EXPECT_EQ(Count(t, YTA_COLS), 4);
    // Row default [6,0] is one past the 5 rows, so it appends row 6. The row height at 7 then
    // appends row 7.
    everyFailure([&] { return Set(t, YA_font, YValueId(0, DT_font), Cell(6, 0)).result == 1; });
    everyFailure([&] { return Set(t, YA_rowheight, YValueInt(3), YValueInt(7)).result == 1; });
    EXPECT_EQ(Count(t, YTA_ROWS), 7);
}

// A format string under a format function takes two steps: a failure in either leaves the
// cell's format, and the objects of the dialog, as they were.
TEST_F(TableCellTest, AFormatSetThatRunsOutOfMemoryChangesNothing) {
    const PK_ID f = Obj("W.F"); // with a format function
    const auto objects = [&] {
        // The count of live slots 1..4096 in the dialog's module shows whether a failed step left
        // an object behind.
        int n = 0;
        for (unsigned k = 1; k <= 4096; ++k)
            n += YSlotLiveEntry(YIdMake(YIdModule(dialog_), k)) != nullptr;
        return n;
    };
    const auto state = [&] {
        return Text(Get(f, YA_format, nullptr, Cell(1, 1))) + "|" +
               Text(Get(f, YA_format, nullptr, Cell(2, 2))) + " objects " +
               std::to_string(objects());
    };
    ASSERT_EQ(Set(f, YA_format, YValueStr("=9"), Cell(1, 1)).result, 1);
    for (const YValue& cell : {Cell(1, 1), Cell(2, 2)}) { // its own format, and none yet
        const std::string before = state();
        bool done = false;
        for (long n = 0; n < 50 && !done; ++n) {
            SCOPED_TRACE(n);
            YMemFaultConfig(n, false);
            const bool ok = Set(f, YA_format, YValueStr("=99"), cell).result == 1;
            done = YMemFaultCount() == 0;
            YMemFaultConfig(-1, false);
            // A run succeeds exactly when no fault was hit. A failed run must leave both formats
            // and the object count as they were.
            EXPECT_EQ(ok, done);
            if (!done) {
                EXPECT_EQ(state(), before);
            }
        }
        EXPECT_TRUE(done) << "never ran without a failure";
        EXPECT_EQ(Text(Get(f, YA_format, nullptr, cell)), "=99");
    }
}

} // namespace
