// Table fields as a class: defaults, the table-wide and axis attributes with their ranges,
// the counts with their clamping, the focus cell, the selection style, the walk to the next
// selected cell, following a model, the edit text binding with its reports at the end of
// loading, and the lines a content function is asked for.
#include <string>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "object/controls/editable.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/names.h"
#include "object/core/userdata.h"
#include "object/items/tablefield.h"

namespace {

// T is 10 by 4 with explicit counts; H is 6 by 5 with two header rows and one header column; V
// sets nothing and shows the defaults; P is not an edit text, and G sits under another window; A
// takes the model's border width of 3, while B sets its own 7.
constexpr const char* kDialog = "dialog D\n"
                                "window W {\n"
                                "  tablefield T { .rowcount 10; .colcount 4; }\n"
                                "  tablefield H { .rowcount 6; .colcount 5; .rowheader 2;\n"
                                "    .colheader 1; }\n"
                                "  tablefield V { }\n"
                                "  edittext E { }\n"
                                "  edittext F { }\n"
                                "  pushbutton P { }\n"
                                "}\n"
                                "window X { edittext G { } }\n"
                                "model tablefield Grid { .rowcount 5; .colcount 2;\n"
                                "  .borderwidth 3; .rowheader 1; }\n"
                                "window M { Grid A { } Grid B { .borderwidth 7; } }\n";

// The dialog is parsed anew for each test, so whatever one test sets leaves the next untouched.
class TablefieldTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kDialog);
        ASSERT_NE(dialog_, 0u) << Log() << ErrWin();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Reaches the table storage behind an object directly, so tests can plant or inspect state
    // without going through attribute sets.
    static YTablefieldPart& Part(PK_ID id) { return *YTablefieldPartOf(YObjectPeek(id)); }
    // Builds a DT_index value with the row as the first half and the column as the second, the
    // form that the focus, active item and cell-indexed attributes take.
    static YValue Pair(int row, int col) {
        YValue v;
        v.type = DT_index;
        v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
        return v;
    }
    static std::string Cell(const YValue& v) {
        // A value of another type is shown as its type number in angle brackets, so a wrong type
        // shows up in the failure text instead of reading as a cell.
        if (v.type != DT_index) return "<" + std::to_string(v.type) + ">";
        return "[" + std::to_string(v.v.idx.first) + "," + std::to_string(v.v.idx.second) + "]";
    }
    static YValue Enum(int value) { return YValueInt(value, DT_enum); }
    static YValue Bool(bool on) { return YValueInt(on, DT_boolean); }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search restarts one character past each hit, so overlapping occurrences are counted
        // too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    // The counts, header counts and first lines of both axes, the focus and the active item.
    static std::string State(PK_ID id) {
        const YTablefieldPart& p = Part(id);
        std::string out;
        for (int k = 0; k < 2; ++k) {
            const YTableAxis& a = p.store.axis[k];
            out += std::string(k ? " cols " : "rows ") + std::to_string(a.count) + "/" +
                   std::to_string(a.header) + "/" + std::to_string(a.first);
        }
        return out + " focus [" + std::to_string(p.store.axis[0].focus) + "," +
               std::to_string(p.store.axis[1].focus) + "]";
    }
    static std::string Joined(const std::vector<std::string>& words) {
        std::string out;
        for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
        return out;
    }
    // Marks cell [row,col] selected in its own record, as the cell setter leaves it.
    static void Select(PK_ID id, int row, int col) {
        YTableStore* t = &Part(id).store;
        // Row 0 stands for the defaults record, whose cells are the column defaults; any other row
        // gets its own record, created if missing.
        YTableRow* r = row ? YTableAddRow(t, static_cast<uint16_t>(row), false) : &t->defaults;
        ASSERT_NE(r, nullptr);
        YTableCell* c = YTableAddCell(t, r, static_cast<uint16_t>(col));
        ASSERT_NE(c, nullptr);
        // Clearing the inherit and follow bits for the active state makes YTC_ACTIVE the cell's
        // own value and not one it takes from a default.
        c->flags = (c->flags & ~uint32_t{YTC_INH_ACTIVE | YTC_FOL_ACTIVE}) | YTC_ACTIVE;
    }
    static void HideLine(PK_ID id, int axis, int index) {
        // Adding the line record, or finding the one already there, gives a place to clear the
        // visible flag; lines without a record keep whatever the axis assumes.
        YTableLine* l = YTableAddLine(&Part(id).store.axis[axis], static_cast<uint16_t>(index));
        ASSERT_NE(l, nullptr);
        l->flags &= ~uint32_t{YTL_VISIBLE};
    }

    PK_ID dialog_ = 0;
};

TEST_F(TablefieldTest, ANewTableHasTheDefaults) {
    const PK_ID v = Obj("W.V");
    const struct {
        PK_Attribute attr;
        YValue index;
        int32_t value;
        PK_Type type;
    } kCases[] = {
        {YA_direction, {}, 1, DT_integer},
        {YA_borderwidth, {}, 1, DT_integer},
        {YA_xraster, {}, 0, DT_integer},
        {YA_contentstore, {}, YEN_store_never, DT_enum},
        {YA_edittype, {}, YEN_edit_online, DT_enum},
        {YA_selstyle, {}, YEN_single, DT_enum},
        {YA_editable, {}, 1, DT_boolean},
        {YA_fieldfocusable, {}, 1, DT_boolean},
        {YA_fieldshadow, {}, 1, DT_boolean},
        {YA_hsb_optional, {}, 0, DT_boolean},
        {YA_rowheadvisible, {}, 1, DT_boolean},
        {YA_colheadshadow, {}, 0, DT_boolean},
        {YA_rowfirst, {}, 1, DT_integer},
        {YA_colcount, {}, 0, DT_integer},
        {YA_selection, Enum(YEN_sel_row), 0, DT_boolean},
        {YA_selection, Enum(YEN_sel_header), 1, DT_boolean},
        {YA_selection, Enum(YEN_sel_single), 1, DT_boolean},
        {YA_options, Enum(YEN_opt_old_colwidth), 0, DT_boolean},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(YAttributeName(c.attr));
        bool inherited = false;
        // Every case must come back marked inherited, since V sets none of these attributes.
        const YValue got = Get(v, c.attr, &inherited, c.index);
        EXPECT_EQ(got.type, c.type);
        EXPECT_EQ(got.v.i, c.value);
        EXPECT_TRUE(inherited);
    }
    // An unset focus and active item read as [0,0], the cell that is no cell.
    EXPECT_EQ(Cell(Get(v, YA_focus)), "[0,0]");
    EXPECT_EQ(Cell(Get(v, YA_activeitem)), "[0,0]");
    EXPECT_EQ(Get(v, YA_real_rowcount).v.i, 0);
    // A new store keeps the defaults record linked to its global default, one of the invariants
    // that YTableCheck checks.
    EXPECT_EQ(Part(v).store.defaults.rowDef, &Part(v).store.global);
}

TEST_F(TablefieldTest, TheTableOfSets) {
    const YValue none{};
    const char* tag = "object/table";
    const SetCase kCases[] = {
        {"W.T", YA_xraster, none, YValueInt(255), 1, {}, "", true, 255, ".xraster[0]"},
        {"W.T", YA_xraster, none, YValueInt(256), 0, YE_RangeErr, tag, false, 255, ""},
        {"W.T", YA_xraster, YValueInt(1), YValueInt(2), 0, YE_IndexType, tag, false, 255, ""},
        {"W.T", YA_borderwidth, none, YValueInt(-1), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.T", YA_borderwidth, none, YValueStr("2"), 0, YE_TypeClash, tag, false, 1, ""},
        {"W.T", YA_direction, none, YValueInt(3), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.T", YA_direction, none, YValueInt(2), 1, {}, "", true, 2, ".direction[0]"},
        {"W.T", YA_selstyle, none, Enum(293), 0, YE_RangeErr, tag, false, YEN_single, ""},
        {"W.T", YA_selstyle, none, YValueInt(291), 0, YE_TypeClash, tag, false, YEN_single, ""},
        {"W.T",
         YA_selstyle,
         none,
         Enum(YEN_extended),
         1,
         {},
         "",
         true,
         YEN_extended,
         ".selstyle[0]"},
        {"W.T", YA_contentstore, none, Enum(63), 0, YE_RangeErr, tag, false, YEN_store_never, ""},
        {"W.T",
         YA_edittype,
         none,
         Enum(YEN_edit_locking),
         1,
         {},
         "",
         true,
         YEN_edit_locking,
         ".edittype[0]"},
        {"W.T", YA_rowlookahead, none, YValueInt(65536), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.T",
         YA_collookahead,
         none,
         YValueInt(65535),
         1,
         {},
         "",
         true,
         65535,
         ".collookahead[0]"},
        {"W.T", YA_rowheadshadow, none, Bool(true), 1, {}, "", true, 1, ".rowheadshadow[0]"},
        {"W.T", YA_colheadvisible, none, YValueInt(0), 0, YE_TypeClash, tag, false, 1, ""},
        {"W.T", YA_rowfirst, none, YValueInt(11), 0, YE_RangeErr, tag, false, 1, ""},
        {"W.T", YA_rowfirst, none, YValueInt(10), 1, {}, "", true, 10, ".rowfirst[0]"},
        {"W.T", YA_rowheader, none, YValueInt(11), 0, YE_RangeErr, tag, false, 0, ""},
        {"W.T", YA_colcount, none, YValueInt(65536), 0, YE_RangeErr, tag, false, 4, ""},
        {"W.T", YA_colcount, YValueInt(1), YValueInt(3), 0, YE_IndexType, tag, false, 4, ""},
        {"W.T", YA_colcount, none, YValueInt(4), 1, {}, "", false, 4, ""},
        {"W.H", YA_rowheader, none, YValueInt(2), 1, {}, "", false, 2, ""},
        {"W.H", YA_rowfirst, none, YValueInt(7), 0, YE_RangeErr, tag, false, 3, ""},
    };
    // Every case here reads back at no index; the indexed cases below pass their own index.
    for (const SetCase& c : kCases) CheckSet(c, Obj(c.object), none);

    const PK_ID t = Obj("W.T");
    const SetCase kIndexed[] = {
        {"W.T", YA_selection, Enum(YEN_sel_area), Bool(true), 1, {}, "", true, 1, ".selection[2]"},
        {"W.T", YA_selection, Enum(49), Bool(true), 0, YE_IndexRange, tag, false, 0, ""},
        {"W.T",
         YA_options,
         Enum(YEN_opt_old_colwidth),
         YValueInt(3),
         1,
         {},
         "",
         true,
         1,
         ".options[158]"},
    };
    // Index 49 is refused outright, so its read-back goes to index 50 instead; every other case
    // reads back at the index it set.
    for (const SetCase& c : kIndexed) CheckSet(c, t, c.index.v.i == 49 ? Enum(50) : c.index);
    // The selection index must be an enum; an integer index, or no index at all for .options, is
    // refused as YE_IndexType.
    EXPECT_EQ(Set(t, YA_selection, Bool(true), YValueInt(1)).error, Code(YE_IndexType));
    EXPECT_EQ(Set(t, YA_options, Bool(true)).error, Code(YE_IndexType));
}

// Each row: sets that must succeed, then one more whose answer and aftermath are checked.
TEST_F(TablefieldTest, CountsClampWhatDependsOnThem) {
    struct Step {
        PK_Attribute attr;
        YValue value;
    };
    const struct {
        const char* what;
        std::vector<Step> before;
        Step act;
        YErrorIndex error;
        const char* state;
        const char* updates;
    } kCases[] = {
        {"a count below the header count is raised to it",
         {{YA_rowcount, YValueInt(5)}, {YA_rowheader, YValueInt(3)}},
         {YA_rowcount, YValueInt(2)},
         {},
         "rows 3/3/3 cols 0/0/1 focus [0,0]",
         ".rowfirst[0] .rowcount[0]"},
        {"the focus row moves into the rows left",
         {{YA_rowcount, YValueInt(10)}, {YA_colcount, YValueInt(3)}, {YA_focus, Pair(8, 2)}},
         {YA_rowcount, YValueInt(5)},
         {},
         "rows 5/0/1 cols 3/0/1 focus [5,2]",
         ".focus[5] .rowcount[0]"},
        {"no column left: no focus",
         {{YA_rowcount, YValueInt(4)}, {YA_colcount, YValueInt(3)}, {YA_focus, Pair(2, 2)}},
         {YA_colcount, YValueInt(0)},
         {},
         "rows 4/0/1 cols 0/0/0 focus [0,0]",
         ".colfirst[0] .focus[0] .colcount[0]"},
        {"the first line follows a lower count",
         {{YA_rowcount, YValueInt(10)}, {YA_rowfirst, YValueInt(8)}},
         {YA_rowcount, YValueInt(5)},
         {},
         "rows 5/0/5 cols 0/0/1 focus [0,0]",
         ".rowfirst[0] .rowcount[0]"},
        {"a header count moves the first line to the first data line",
         {{YA_colcount, YValueInt(6)}},
         {YA_colheader, YValueInt(2)},
         {},
         "rows 0/0/1 cols 6/2/3 focus [0,0]",
         ".colfirst[0] .colheader[0]"},
        {"the line after the last is first only when every line is a header",
         {{YA_rowcount, YValueInt(3)}, {YA_rowheader, YValueInt(3)}},
         {YA_rowfirst, YValueInt(4)},
         {},
         "rows 3/3/4 cols 0/0/1 focus [0,0]",
         ".rowfirst[0]"},
        {"and not otherwise",
         {{YA_rowcount, YValueInt(3)}, {YA_rowheader, YValueInt(2)}},
         {YA_rowfirst, YValueInt(4)},
         YE_RangeErr,
         "rows 3/2/3 cols 0/0/1 focus [0,0]",
         ""},
        {"an equal header count changes nothing",
         {{YA_rowcount, YValueInt(3)}, {YA_rowheader, YValueInt(1)}, {YA_rowfirst, YValueInt(3)}},
         {YA_rowheader, YValueInt(1)},
         {},
         "rows 3/1/3 cols 0/0/1 focus [0,0]",
         ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case parses its own dialog, so the counts, focus and header counts of one case
        // cannot shape the next.
        const PK_ID d = Parse("dialog C\nwindow W { tablefield T { } }\n");
        ASSERT_NE(d, 0u) << ErrWin();
        const PK_ID t = Find(d, "W.T");
        // The table is realized so that sets post updates at all; the first Updates() call drains
        // those of the setup steps, leaving only the act's for comparison.
        Realize(t);
        for (const Step& s : c.before) ASSERT_TRUE(Set(t, s.attr, s.value).result);
        Updates();
        const Outcome o = Set(t, c.act.attr, c.act.value);
        // A case without an error expects result 1 and error 0; one with an error expects result 0
        // and that error's code.
        EXPECT_EQ(o.result, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error ? Code(c.error) : 0);
        EXPECT_EQ(State(t), c.state);
        EXPECT_EQ(Joined(Updates()), c.updates);
    }
}

// A reset takes the model's count (or the class's) through the same clamping as a set.
TEST_F(TablefieldTest, AResetCountClampsAsASetDoes) {
    const PK_ID t = Obj("W.T"), a = Obj("M.A");
    // T's rowcount of 10 is its own, so resetting it falls back to the class's 0, and the clamp
    // then clears the first line and the focus at [9,1] along with it.
    ASSERT_TRUE(Set(t, YA_rowfirst, YValueInt(8)).result);
    ASSERT_TRUE(Set(t, YA_focus, Pair(9, 1)).result);
    ASSERT_TRUE(Reset(t, YA_rowcount).result);
    EXPECT_EQ(State(t), "rows 0/0/0 cols 4/0/1 focus [0,0]");
    bool inherited = false;
    EXPECT_EQ(Get(t, YA_rowcount, &inherited).v.i, 0);
    EXPECT_TRUE(inherited);

    // A starts with the model Grid's 5 rows and 1 header row, so its first data line is 2.
    EXPECT_EQ(State(a), "rows 5/1/2 cols 2/0/1 focus [0,0]");
    ASSERT_TRUE(Set(a, YA_rowcount, YValueInt(0)).result);
    // A count of 0 is raised to the header count of 1, the same clamp as in
    // CountsClampWhatDependsOnThem.
    EXPECT_EQ(State(a), "rows 1/1/1 cols 2/0/1 focus [0,0]") << "raised to the header count";
    ASSERT_TRUE(Reset(a, YA_rowcount).result);
    ASSERT_TRUE(Reset(a, YA_rowheader).result);
    // After both resets the count and the header are the model's again, 5 and 1.
    EXPECT_EQ(Get(a, YA_rowcount, &inherited).v.i, 5);
    EXPECT_TRUE(inherited);
    EXPECT_EQ(Get(a, YA_rowheader).v.i, 1);
}

TEST_F(TablefieldTest, TheFocusCell) {
    const PK_ID h = Obj("W.H"); // 6 x 5, two header rows, one header column
    // Column 4 is hidden; it lies within the counts, but the focus may not move onto it.
    HideLine(h, YTA_COLS, 4);
    const YValue none{};
    const struct {
        PK_Attribute attr;
        YValue index, value;
        YErrorIndex error;
        const char* focus;
    } kCases[] = {
        {YA_focus, none, Pair(0, 1), YE_IndexRange, "[0,0]"},
        {YA_focus, none, Pair(7, 1), YE_IndexRange, "[0,0]"},
        {YA_focus, none, Pair(1, 6), YE_IndexRange, "[0,0]"},
        {YA_focus, none, Pair(3, 2), {}, "[3,2]"},
        {YA_focus, Pair(4, 5), Bool(true), {}, "[4,5]"},
        {YA_focus, Pair(4, 4), Bool(false), YE_BadValue, "[4,5]"},
        {YA_focus, none, YValueStr("[1,1]"), YE_TypeClash, "[4,5]"},
        {YA_focus, YValueInt(2), Pair(1, 1), YE_IndexType, "[4,5]"},
        {YA_focus, none, Pair(2, 4), YE_FocusOnInvField, "[4,5]"},
        {YA_fieldfocus, none, Pair(1, 1), {}, "[3,2]"},
        {YA_fieldfocus, none, Pair(0, 3), YE_IndexRange, "[3,2]"},
        {YA_fieldfocus, none, Pair(4, 4), {}, "[6,5]"},
        {YA_fieldfocus, none, Pair(5, 1), YE_IndexRange, "[6,5]"},
        {YA_fieldfocus, none, Pair(-1, 2), YE_IndexRange, "[6,5]"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(YAttributeName(c.attr)) + Cell(c.value) + Cell(c.index));
        const Outcome o = Set(h, c.attr, c.value, c.index);
        EXPECT_EQ(o.result, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error ? Code(c.error) : 0);
        EXPECT_EQ(Cell(Get(h, YA_focus)), c.focus);
    }
    // Read back the same way, the focus [6,5] less two header rows and one header column gives
    // [4,4].
    EXPECT_EQ(Cell(Get(h, YA_fieldfocus)), "[4,4]");

    // The current focus is only shown again; a cell that is not sensitive takes it only
    // while every cell may.
    Realize(h);
    Updates();
    // Setting the focus it already has succeeds without a change, yet still posts the focus update
    // checked just below.
    const Outcome again = Set(h, YA_focus, Pair(6, 5));
    EXPECT_TRUE(again.result);
    EXPECT_FALSE(again.changed);
    EXPECT_EQ(Joined(Updates()), ".focus[6]");
    ASSERT_TRUE(Set(h, YA_fieldfocusable, Bool(false)).result);
    YTableStore* t = &Part(h).store;
    // The global default record's sensitive flag is cleared in the store directly, so every cell
    // without its own value becomes insensitive.
    t->global.flags &= ~uint32_t{YTC_SENSITIVE};
    EXPECT_EQ(Set(h, YA_focus, Pair(3, 3)).error, Code(YE_FocusOnInvField));
    ASSERT_TRUE(Set(h, YA_fieldfocusable, Bool(true)).result);
    EXPECT_TRUE(Set(h, YA_focus, Pair(3, 3)).result);
}

TEST_F(TablefieldTest, SelectionStyleAndActiveItem) {
    const PK_ID t = Obj("W.T");
    // Turning .multisel on switches the style to multiple; in that style .activeitem may not be
    // set, and reading it gives a void value and leaves YE_AttrGetProhib as the top error.
    ASSERT_TRUE(Set(t, YA_multisel, Bool(true)).result);
    EXPECT_EQ(Get(t, YA_selstyle).v.i, YEN_multiple);
    EXPECT_TRUE(IsOn(Get(t, YA_multisel)));
    EXPECT_EQ(Set(t, YA_activeitem, Pair(1, 1)).error, Code(YE_AttrGetProhib));
    EXPECT_EQ(Get(t, YA_activeitem).type, DT_void);
    EXPECT_EQ(YTestTopError(), Code(YE_AttrGetProhib));
    ASSERT_TRUE(Set(t, YA_selstyle, Enum(YEN_extended)).result);
    // Extended counts as multi-selection as well; turning .multisel off gives single, and an
    // integer in place of a boolean is a type clash.
    EXPECT_TRUE(IsOn(Get(t, YA_multisel)));
    ASSERT_TRUE(Set(t, YA_multisel, Bool(false)).result);
    EXPECT_EQ(Get(t, YA_selstyle).v.i, YEN_single);
    EXPECT_EQ(Set(t, YA_multisel, YValueInt(1)).error, Code(YE_TypeClash));

    // In style single the active item is what the axes keep; rows dropping below it clear it.
    Part(t).store.axis[YTA_ROWS].single = 7;
    Part(t).store.axis[YTA_COLS].single = 2;
    EXPECT_EQ(Cell(Get(t, YA_activeitem)), "[7,2]");
    EXPECT_EQ(Cell(Get(t, YA_nextactive)), "[7,2]");
    EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, Pair(1, 1))), "[0,0]");
    Realize(t);
    Updates();
    // Six rows leave row 7 outside the grid, so the active item is cleared and an update is posted
    // for it before the count's.
    ASSERT_TRUE(Set(t, YA_rowcount, YValueInt(6)).result);
    EXPECT_EQ(Cell(Get(t, YA_activeitem)), "[0,0]");
    EXPECT_EQ(Joined(Updates()), ".activeitem[0] .rowcount[0]");
}

// The walk from a start cell to the next selected one, along the rows or down the columns;
// column defaults stand for every row that stores nothing there.
TEST_F(TablefieldTest, NextActivePerDirection) {
    const YValue none{};
    const struct {
        int direction;
        bool columnDefault; // column 2's default selected
        YValue start;
        const char* next;
    } kCases[] = {
        {1, false, none, "[2,3]"},        {1, false, Pair(2, 3), "[5,1]"},
        {1, false, Pair(5, 1), "[5,4]"},  {1, false, Pair(5, 4), "[0,0]"},
        {1, false, Pair(1, 4), "[2,3]"},  {1, false, Pair(10, 4), "[0,0]"},
        {2, false, none, "[5,1]"},        {2, false, Pair(5, 1), "[2,3]"},
        {2, false, Pair(2, 3), "[5,4]"},  {2, false, Pair(5, 4), "[0,0]"},
        {2, false, Pair(10, 1), "[2,3]"}, {1, true, none, "[1,2]"},
        {1, true, Pair(2, 3), "[3,2]"},   {1, true, Pair(5, 1), "[5,2]"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.direction) + (c.columnDefault ? " default " : " ") +
                     Cell(c.start));
        // Each case parses its own dialog with style multiple, since Select writes the selection
        // flags into the store directly and would otherwise pile up.
        const PK_ID d = Parse("dialog N\nwindow W { tablefield T { .rowcount 10;\n"
                              "  .colcount 4; .selstyle multiple; } }\n");
        ASSERT_NE(d, 0u) << ErrWin();
        const PK_ID t = Find(d, "W.T");
        ASSERT_TRUE(Set(t, YA_direction, YValueInt(c.direction)).result);
        Select(t, 2, 3);
        Select(t, 5, 1);
        Select(t, 5, 4);
        if (c.columnDefault) Select(t, 0, 2);
        EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, c.start)), c.next);
    }
}

// Down the columns a start in column 0 begins at column 1: the answer is always a cell.
TEST_F(TablefieldTest, NextActiveDownTheColumnsFromRowOrColumnZero) {
    const PK_ID d = Parse("dialog N\nwindow W { tablefield T { .rowcount 3; .colcount 2;\n"
                          "  .selstyle multiple; .direction 2; .active[0,0] true; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "W.T");
    // From [1,0] the walk counts as standing on [1,1] and answers [2,1]; from [3,0], past the end
    // of column 1, it moves to [1,2].
    EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, Pair(1, 0))), "[2,1]");
    EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, Pair(3, 0))), "[1,2]");
    EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, Pair(0, 1))), "[1,1]") << "row 0 is before row 1";
    EXPECT_EQ(Cell(Get(t, YA_nextactive, nullptr, Pair(0, 2))), "[1,2]");
}

// The walk skips from stored key to stored key: it must find what a lookup of every cell in
// turn finds, from every start, in both directions, whatever the defaults say.
TEST_F(TablefieldTest, NextActiveAgreesWithACellByCellWalk) {
    constexpr int kRows = 6, kCols = 4;
    const struct {
        const char* what;
        void (*layout)(PK_ID t);
    } kLayouts[] = {
        {"own cells", [](PK_ID t) { Select(t, 2, 3), Select(t, 5, 1), Select(t, 5, 4); }},
        {"a column default", [](PK_ID t) { Select(t, 4, 3), Select(t, 0, 2); }},
        {"a row default",
         [](PK_ID t) {
             YTableStore* s = &Part(t).store;
             // A row default marked active stands for every cell of row 3 that stores nothing of
             // its own.
             YTableCellEx* d = YTableRowDefault(s, YTableAddRow(s, 3, false));
             ASSERT_NE(d, nullptr);
             d->flags = (d->flags & ~uint32_t{YTC_INH_ACTIVE | YTC_FOL_ACTIVE}) | YTC_ACTIVE;
             Select(t, 6, 1);
         }},
        {"everything but two cells",
         [](PK_ID t) {
             YTableStore* s = &Part(t).store;
             // Everything is selected through the global default, and only [1,1] and [1,2] are
             // given their own active flag cleared.
             s->global.flags |= YTC_ACTIVE;
             for (int col : {1, 2}) {
                 YTableCell* c = YTableAddCell(s, YTableAddRow(s, 1, false), uint16_t(col));
                 ASSERT_NE(c, nullptr);
                 c->flags &= ~uint32_t{YTC_INH_ACTIVE | YTC_FOL_ACTIVE | YTC_ACTIVE};
             }
         }},
        {"nothing", [](PK_ID) {}},
    };
    for (int direction : {1, 2}) {
        for (const auto& l : kLayouts) {
            SCOPED_TRACE(std::string(l.what) + " direction " + std::to_string(direction));
            const PK_ID d = Parse("dialog N\nwindow W { tablefield T { .rowcount 6;\n"
                                  "  .colcount 4; .selstyle multiple; } }\n");
            ASSERT_NE(d, 0u) << ErrWin();
            const PK_ID t = Find(d, "W.T");
            ASSERT_TRUE(Set(t, YA_direction, YValueInt(direction)).result);
            l.layout(t);
            std::vector<std::pair<int, int>> order; // every cell in walking order
            // Lists every cell in visiting order: rows on the outside for direction 1, columns on
            // the outside for direction 2, always stored as (row, column).
            for (int a = 1; a <= (direction == 1 ? kRows : kCols); ++a)
                for (int b = 1; b <= (direction == 1 ? kCols : kRows); ++b)
                    order.push_back(direction == 1 ? std::pair(a, b) : std::pair(b, a));
            // Looks up each cell from position from onwards and returns the first whose resolved
            // flags have YTC_ACTIVE, or [0,0] when none is left.
            auto expected = [&](size_t from) {
                for (size_t k = from; k < order.size(); ++k) {
                    YTableCursor c{};
                    YTableLookupCell(&Part(t).store, uint16_t(order[k].first),
                                     uint16_t(order[k].second), &c);
                    if (c.cell->flags & YTC_ACTIVE)
                        return Cell(Pair(order[k].first, order[k].second));
                }
                return std::string("[0,0]");
            };
            // Without a start the walk begins before the first cell, which is expected(0); from a
            // start it answers the next selected cell after it, which is expected(k + 1).
            EXPECT_EQ(Cell(Get(t, YA_nextactive)), expected(0));
            for (size_t k = 0; k < order.size(); ++k)
                EXPECT_EQ(
                    Cell(Get(t, YA_nextactive, nullptr, Pair(order[k].first, order[k].second))),
                    expected(k + 1))
                    << "after " << Cell(Pair(order[k].first, order[k].second));
        }
    }
}

TEST_F(TablefieldTest, TheOldFocusableWarnsAndDerivesTheState) {
    const PK_ID t = Obj("W.T");
    const std::string warning = "accessing old attribute .focusable for";
    // Warnings are counted from this point on, so any logged before the test do not count.
    const size_t before = Count(Log(), warning);
    auto input = [&] {
        // The object's own sensitive bit, read straight from its record; the steps check it next
        // to .editable after each set.
        return (static_cast<YObjectRecord*>(YObjectPeek(t))->base.flags & YOB_SENSITIVE_VALUE) != 0;
    };
    const struct {
        PK_Attribute attr;
        bool value;
        bool input, editable;
    } kSteps[] = {
        {YA_focusable, true, true, true},
        {YA_sensitive, false, true, false},
        {YA_focusable, false, false, true},
        {YA_sensitive, true, true, true},
    };
    size_t focusableSets = 0;
    for (const auto& s : kSteps) {
        SCOPED_TRACE(std::string(YAttributeName(s.attr)) + (s.value ? " on" : " off"));
        ASSERT_TRUE(Set(t, s.attr, Bool(s.value)).result);
        focusableSets += s.attr == YA_focusable;
        EXPECT_EQ(input(), s.input);
        EXPECT_EQ(IsOn(Get(t, YA_editable)), s.editable);
    }
    EXPECT_FALSE(IsOn(Get(t, YA_focusable)));
    // One warning for each set of .focusable and one more for the get just above.
    EXPECT_EQ(Count(Log(), warning), before + focusableSets + 1) << "each set and each get";
}

// An instance follows its model's table-wide and axis values until it sets its own.
TEST_F(TablefieldTest, InstancesFollowTheirModel) {
    const PK_ID a = Obj("M.A"), b = Obj("M.B");
    // A and B are instances of the model Grid, and their model is reached through .model.
    const PK_ID model = Get(a, YA_model).v.id;
    ASSERT_NE(model, 0u);
    EXPECT_EQ(Get(a, YA_borderwidth).v.i, 3);
    EXPECT_EQ(Get(b, YA_borderwidth).v.i, 7);
    ASSERT_TRUE(Set(model, YA_borderwidth, YValueInt(4)).result);
    ASSERT_TRUE(Set(model, YA_rowcount, YValueInt(8)).result);
    ASSERT_TRUE(Set(model, YA_colheadshadow, Bool(true)).result);
    ASSERT_TRUE(Set(model, YA_direction, YValueInt(2)).result);
    ASSERT_TRUE(Set(model, YA_selection, Bool(true), Enum(YEN_sel_row)).result);
    // B gives itself its own row selection before propagation, so it must keep false while A takes
    // the model's true.
    ASSERT_TRUE(Set(b, YA_selection, Bool(false), Enum(YEN_sel_row)).result);
    // Pushes the model's current values out to each instance before they are read.
    for (const PK_ID id : {a, b}) YObjectPropagate(id, 2);
    const struct {
        PK_Attribute attr;
        YValue index;
        int32_t a, b;
    } kCases[] = {
        {YA_borderwidth, {}, 4, 7},
        {YA_rowcount, {}, 8, 8},
        {YA_colheadshadow, {}, 1, 1},
        {YA_direction, {}, 2, 2},
        {YA_selection, Enum(YEN_sel_row), 1, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(YAttributeName(c.attr));
        EXPECT_EQ(Get(a, c.attr, nullptr, c.index).v.i, c.a);
        EXPECT_EQ(Get(b, c.attr, nullptr, c.index).v.i, c.b);
    }
    EXPECT_EQ(Part(a).store.direction, 2);
    // The copy returns 0, and B's own border width of 7 is left as it was.
    EXPECT_EQ(YObjectCopyPart(b, a), 0) << "a copy is answered 0 and copies nothing";
    EXPECT_EQ(Get(b, YA_borderwidth).v.i, 7);
}

// A model's lines deleted under its header: the instance's count and header both come from
// the model again, though the count's clamp lowers the header on the way.
TEST_F(TablefieldTest, AnInstanceKeepsFollowingTheHeaderItsCountClamps) {
    const PK_ID d = Parse("dialog U\nmodel tablefield G { .rowcount 10; .colcount 2;\n"
                          "  .rowheader 4; }\nwindow N { G A { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID a = Find(d, "N.A");
    const PK_ID model = Get(a, YA_model).v.id;
    // Deletes lines of the model so that, as the asserts show, its header count falls to 0 and A's
    // count later reads 2.
    ASSERT_EQ(YTestMethod(model, YMETH_delete, {YValueInt(1), YValueInt(8)}).error, 0);
    ASSERT_EQ(Get(model, YA_rowheader).v.i, 0);
    YObjectPropagate(a, 2);
    EXPECT_EQ(Get(a, YA_rowcount).v.i, 2);
    const YValue header = Get(a, YA_rowheader);
    EXPECT_EQ(header.v.i, 0);
    // The clamp on A's count lowers the header, yet the header stays marked as taken from the
    // model and does not become A's own value.
    EXPECT_TRUE(header.flags & YV_INHERITED);
}

TEST_F(TablefieldTest, BindingTheEditText) {
    const PK_ID t = Obj("W.T"), h = Obj("W.H"), e = Obj("W.E"), f = Obj("W.F");
    // The edit text's record names the table it serves, or 0.
    auto owner = [](PK_ID id) {
        return static_cast<YEditableRecord*>(YObjectPeek(id))->editable.cellOwner;
    };
    const struct {
        PK_ID table;
        PK_ID edittext;
        YErrorIndex error;
    } kCases[] = {
        {t, Obj("W.P"), YE_BadValue}, // not an edit text
        {t, Obj("X.G"), YE_BadValue}, // under another parent
        {t, e, {}},
        {h, e, YE_BadValue}, // bound to another table
        {t, f, {}},
        {h, e, {}},
        {t, 0, {}},
    };
    for (const auto& c : kCases) {
        const Outcome o = Set(c.table, YA_edittext, YValueId(c.edittext, DT_object));
        EXPECT_EQ(o.result, c.error ? 0 : 1);
        EXPECT_EQ(o.error, c.error ? Code(c.error) : 0);
    }
    EXPECT_EQ(Get(t, YA_edittext).v.id, 0u);
    EXPECT_EQ(Get(h, YA_edittext).v.id, e);
    EXPECT_EQ(owner(e), h);
    EXPECT_EQ(owner(f), 0u) << "unbound again";
    const PK_ID w = Obj("W");
    // After binding, the edit text's child position is one past its table's within the window.
    EXPECT_EQ(YObjectChildNumber(w, e, nullptr), YObjectChildNumber(w, h, nullptr) + 1)
        << "an edit text moves right behind its table";
}

// Names of edit texts that cannot be bound are reported where they were written, and the
// loading goes on.
TEST_F(TablefieldTest, FinishReportsWhatItCannotBind) {
    const struct {
        const char* script;
        const char* message;
    } kCases[] = {
        {"dialog N\nwindow W { tablefield T { .edittext Nowhere; } }\n",
         "cannot resolve label 'Nowhere' for parent"},
        {"dialog N\nwindow W { tablefield T { .edittext B; } pushbutton B { } }\n",
         ".edittext: pushbutton N.W.B is not an edittext"},
        {"dialog N\nwindow W { tablefield S { .edittext E; } tablefield T { .edittext E; }\n"
         "  edittext E { } }\n",
         ".edittext: edittext N.W.E is used by another tablefield"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.script);
        // The error window's length before the parse is noted, so the message is looked for only
        // in text this parse added.
        const size_t before = ErrWin().size();
        const PK_ID d = Parse(c.script);
        EXPECT_NE(d, 0u) << "the load goes on";
        EXPECT_NE(ErrWin().find(c.message, before), std::string::npos) << ErrWin();
        if (d) {
            // A name that cannot be bound leaves .edittext at 0.
            EXPECT_EQ(Get(Find(d, "W.T"), YA_edittext).v.id, 0u);
        }
    }
    // A second name before the end of loading replaces the first.
    const PK_ID d = Parse("dialog O\nwindow W { tablefield T { .edittext F; .edittext E; }\n"
                          "  edittext E { } edittext F { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(Get(Find(d, "W.T"), YA_edittext).v.id, Find(d, "W.E"));
}

// The lines a content function is asked for: from the first gap among the stored lines to
// the last, the lines after the last stored one up to the real last line counting as one.
TEST_F(TablefieldTest, ContentRangeGaps) {
    const struct {
        std::vector<uint16_t> stored;
        uint16_t first, last;
        const char* range;
    } kCases[] = {
        {{}, 1, 5, "1-5"},         {{1, 2, 3, 4, 5}, 1, 5, "none"}, {{1, 2, 4, 5}, 1, 5, "3-3"},
        {{1, 3, 5}, 1, 6, "2-6"},  {{2, 3}, 1, 3, "1-1"},           {{1, 2}, 1, 5, "3-5"},
        {{1, 9}, 1, 5, "2-5"},     {{1, 2}, 4, 6, "4-6"},           {{}, 1, 0, "none"},
        {{4, 5, 6}, 4, 6, "none"},
    };
    for (int axis : {YTA_ROWS, YTA_COLS}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::to_string(axis) + " " + std::to_string(c.first) + ".." +
                         std::to_string(c.last) + " -> " + c.range);
            YTableStore t;
            YTableInitStore(&t);
            // The count is raised to the highest stored line so every record stays within it,
            // while realLast remains c.last.
            t.axis[axis].count = t.axis[axis].realLast = c.last;
            t.axis[axis].first = c.first;
            // The other axis needs a count of 1 so that column records in the defaults record have
            // a row to lie in.
            t.axis[1 - axis].count = 1;
            for (uint16_t k : c.stored) {
                t.axis[axis].count = std::max(t.axis[axis].count, k);
                if (axis == YTA_ROWS)
                    ASSERT_NE(YTableAddRow(&t, k, false), nullptr);
                else
                    ASSERT_NE(YTableAddCell(&t, &t.defaults, k), nullptr);
            }
            uint16_t from = 0, to = 0;
            const bool any = YTableContentRange(&t, axis, &from, &to);
            EXPECT_EQ(any ? std::to_string(from) + "-" + std::to_string(to) : "none", c.range);
            YTableFreeCells(&t, 0, true, false);
        }
    }
}

// `.SetupEvent` names the content function with the lines to load along `.direction`; a
// function of another kind is refused with a message.
TEST_F(TablefieldTest, TheContentFunctionIsSetUpForMissingLines) {
    const PK_ID d = Parse("dialog F\nfunction contentfunc Cnt();\nfunction callback Cb();\n"
                          "window W { tablefield T { .rowcount 20; .colcount 2;\n"
                          "  .contentfunc Cnt; } tablefield U { .rowcount 20;\n"
                          "  .contentfunc Cb; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "W.T"), u = Find(d, "W.U");
    // Builds an event record with the given bits, asks the object to set up the event and returns
    // the content function it chose, 0 when none was chosen.
    auto setup = [](PK_ID id, uint32_t bits, PK_ContentArgs* args) {
        YEventRecord record;
        record.bits = bits;
        record.id = id;
        PK_ID callback = 0, content = 0;
        PK_CallBackArgs callbackArgs{};
        YSetupEventRequest request{&record, &callback, &content, &callbackArgs, args};
        YObjectQuery(id, YA_SetupEvent, reinterpret_cast<intptr_t>(&request));
        return content;
    };
    // The real last row is set directly to 12, below the count of 20.
    for (const PK_ID id : {t, u}) Part(id).store.axis[YTA_ROWS].realLast = 12;
    // With rows 1 and 5 stored, the first gap is row 2, and everything up to the real last row is
    // loaded as one range: 2 to 12.
    ASSERT_NE(YTableAddRow(&Part(t).store, 1, false), nullptr);
    ASSERT_NE(YTableAddRow(&Part(t).store, 5, false), nullptr);
    PK_ContentArgs args{};
    EXPECT_EQ(setup(t, 512, &args), 0u) << "columns are not what a table of rows loads";
    EXPECT_EQ(setup(t, 256, &args), Find(d, "Cnt"));
    EXPECT_EQ(args.object, t);
    EXPECT_EQ(args.loadFirst, 2);
    EXPECT_EQ(args.loadLast, 12);
    EXPECT_EQ(args.count, 20);
    const size_t before = Count(Log(), "not usable as contentfunc");
    // U's .contentfunc names a callback, so no content function is returned and one message is
    // logged.
    EXPECT_EQ(setup(u, 256, &args), 0u);
    EXPECT_EQ(Count(Log(), "not usable as contentfunc"), before + 1);
}

} // namespace

namespace {
// Names held as `.userdata` of cells that do not resolve are reported and the load goes on;
// those that resolve become the objects.
TEST_F(TablefieldTest, UnresolvedCellUserdataIsReportedAndTheLoadGoesOn) {
    const size_t before = ErrWin().size();
    const PK_ID d = Parse("dialog U\nwindow W { tablefield T { .rowcount 2; .colcount 2;\n"
                          "  .userdata[1,1] Nowhere; .userdata[2,2] P; }\n"
                          "  pushbutton P { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_NE(ErrWin().find("cannot resolve label 'Nowhere'", before), std::string::npos)
        << ErrWin();
    const PK_ID t = Find(d, "W.T");
    // The name that did not resolve leaves the cell's user data void, and the load still succeeds.
    EXPECT_EQ(Get(t, YA_userdata, nullptr, Pair(1, 1)).type, DT_void);
    const YValue p = Get(t, YA_userdata, nullptr, Pair(2, 2));
    EXPECT_TRUE(YTypeIsObject(p.type));
    EXPECT_EQ(p.v.id, Find(d, "W.P"));
}

// A cell created after its column default took a name still pending follows it: the default
// resolves the name once and the follower takes the object.
TEST_F(TablefieldTest, CellsFollowingAPendingUserdataTakeTheObject) {
    // Cell [1,1] is created by .maxchars after column 1's default has taken the name P, so it
    // follows the default for its user data.
    const PK_ID d = Parse("dialog U\nwindow W { tablefield T { .rowcount 2; .colcount 2;\n"
                          "  .userdata[0,1] P; .maxchars[1,1] 3; }\n"
                          "  pushbutton P { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "W.T");
    for (int row : {1, 2}) {
        // Row 2 stores nothing in column 1 and reads the default; row 1 reads its own cell
        // following the default; both must give P.
        const YValue p = Get(t, YA_userdata, nullptr, Pair(row, 1));
        EXPECT_TRUE(YTypeIsObject(p.type)) << row;
        EXPECT_EQ(p.v.id, Find(d, "W.P")) << row;
    }
    // The cell's own .maxchars survives alongside the user data it follows.
    EXPECT_EQ(Get(t, YA_maxchars, nullptr, Pair(1, 1)).v.i, 3);
}

// In style single, `.activeitem` selects its cell.
TEST_F(TablefieldTest, ActiveItemSelectsItsCell) {
    const PK_ID t = Obj("W.T");
    // In the default single style the set is accepted, and the selected cell then shows in .active
    // and as the first answer of .nextactive.
    ASSERT_TRUE(Set(t, YA_activeitem, Pair(3, 2)).result);
    EXPECT_EQ(Cell(Get(t, YA_activeitem)), "[3,2]");
    EXPECT_TRUE(IsOn(Get(t, YA_active, nullptr, Pair(3, 2))));
    EXPECT_EQ(Cell(Get(t, YA_nextactive)), "[3,2]");
}
} // namespace

namespace {
// The formats the cells made with the table's format function follow a new one.
TEST_F(TablefieldTest, CellFormatsFollowTheFormatFunction) {
    const PK_ID d = Parse("dialog G\nfunction formatfunc Fa();\nfunction formatfunc Fb();\n"
                          "window W { tablefield T { .rowcount 1; .colcount 1;\n"
                          "  .formatfunc Fa; .format[1,1] \"###\"; } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID t = Find(d, "W.T");
    auto cellFunction = [&] {
        YTableCursor c{};
        YTableLookupCell(&Part(t).store, 1, 1, &c);
        // The format object of cell [1,1], reached through the lookup's extended record, is asked
        // for its format function at index 0.
        return Get(c.ext->format, YA_formatfunc, nullptr, YValueInt(0)).v.id;
    };
    EXPECT_EQ(cellFunction(), Find(d, "Fa"));
    Realize(t);
    Updates();
    // Setting a new format function updates the cell's format as well, posting both updates.
    ASSERT_TRUE(Set(t, YA_formatfunc, YValueId(Find(d, "Fb"), DT_function)).result);
    EXPECT_EQ(cellFunction(), Find(d, "Fb"));
    EXPECT_EQ(Joined(Updates()), ".formatfunc[0] .format[0]");
}
} // namespace

namespace {
// A table that goes lets its edit text go: the edit text no longer names it and can serve
// another table.
TEST_F(TablefieldTest, ADeletedTableReleasesItsEditText) {
    const PK_ID t = Obj("W.T"), h = Obj("W.H"), e = Obj("W.E");
    ASSERT_TRUE(Set(t, YA_edittext, YValueId(e, DT_object)).result);
    // Deleting the table must clear the edit text's owner, or H's later bind of E would be refused
    // as used by another table.
    ASSERT_TRUE(YObjectDelete(t, 0, 1, 0, 1));
    EXPECT_FALSE(YObjectIsLive(t));
    ASSERT_TRUE(YObjectIsLive(e));
    EXPECT_EQ(static_cast<YEditableRecord*>(YObjectPeek(e))->editable.cellOwner, 0u);
    EXPECT_TRUE(Set(h, YA_edittext, YValueId(e, DT_object)).result);
}
} // namespace

namespace {
// The class hands `.VectorLen` to the table's own count and the rest to its parent.
TEST_F(TablefieldTest, TheVectorLengthIsTheTables) {
    const PK_ID t = Obj("W.T"); // 10 x 4
    YVectorLenArgs widths{YA_colwidth, YValueInt(0), YValueInt(4)};
    // Column widths from 0 to 4 inclusive are 5 entries, so the length counts both ends.
    EXPECT_EQ(YObjectQuery(t, YA_VectorLen, reinterpret_cast<intptr_t>(&widths)), 5);
    EXPECT_EQ(widths.itemType, DT_integer);
    YVectorLenArgs cells{YA_content, Pair(2, 1), Pair(3, 4)};
    // Cells from [2,1] to [3,4] span 2 rows of 4 columns each, so the length is 8.
    EXPECT_EQ(YObjectQuery(t, YA_VectorLen, reinterpret_cast<intptr_t>(&cells)), 8);
}
} // namespace
