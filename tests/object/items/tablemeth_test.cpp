// Table methods on a 5 x 3 grid: argument checks, records moved with their lines, the
// header count, first visible line, focus and single selection kept on their lines, and the
// selection marks cleared.
#include <string>
#include <vector>

#include "../methcall.h"
#include "object/core/names.h"
#include "tablegrid.h"

namespace {

// The grid that FillAll gives the 5 x 3 fixture, since each cell holds its row digit then its
// column digit; cases whose grid is null expect this unchanged text.
constexpr const char* kFull = "11,12,13|21,22,23|31,32,33|41,42,43|51,52,53";

// Drives the table methods through a hand-built message and reports the row and column positions,
// so that each case can be checked against two strings.
class TableMethTest : public TableGridTest {
  protected:
    // Calls a method with arguments: the result (-1 after a failure) and the error.
    YTestCall Call(uint32_t method, std::vector<YValue> args) {
        // Clearing the error stack first makes YTestTopError report only this call's error, and
        // not one left behind by an earlier case.
        YErrorStackClear();
        YMessage msg;
        msg.argc = static_cast<int>(args.size());
        // The message points into the args vector, which is passed by value and so lives until the
        // method returns.
        msg.args = args.data();
        YValue result;
        msg.result = &result;
        int ok = 0;
        // Delete and clear share YTableDelete: its third argument 1 removes the lines, and 0 only
        // empties them, as the "clear: keeps the lines" case shows. Any method id not listed,
        // YMETH_move included, goes to YTableMove.
        switch (method) {
        case YMETH_insert: ok = YTableInsert(T(), &msg); break;
        case YMETH_delete: ok = YTableDelete(T(), &msg, 1); break;
        case YMETH_clear: ok = YTableDelete(T(), &msg, 0); break;
        case YMETH_exchange: ok = YTableExchange(T(), &msg); break;
        default: ok = YTableMove(T(), &msg); break;
        }
        // The result is read only when the method reports success; a failure gives -1 with
        // whatever error the method pushed.
        return {ok ? result.v.i : -1, YTestTopError()};
    }
    // Formats header, first, focus and single, for example "h1 f2 F3,2 S4,1" for the positions the
    // case loop sets up.
    std::string Positions() {
        auto s = [](unsigned a, unsigned b) { return std::to_string(a) + "," + std::to_string(b); };
        return "h" + std::to_string(Rows().header) + " f" + std::to_string(Rows().first) + " F" +
               s(Rows().focus, Cols().focus) + " S" + s(Rows().single, Cols().single);
    }
};

YValue I(int v) {
    return YValueInt(v);
}
// A boolean argument selects the axis that is not the main one: columns in the default direction,
// and rows when the direction is 2 (see TheMainAxisFollowsTheDirection).
YValue B(bool v) {
    return YValueInt(v, DT_boolean);
}
YValue S(const char* s) {
    return YValueStr(s);
}

// One table-driven case: the method, its arguments, the expected result and error, and the grid
// and positions after the call.
struct MethodCase {
    const char* what;
    uint32_t method;
    std::vector<YValue> args;
    int result;
    YErrorIndex error;
    const char* grid;      // null: unchanged
    const char* positions; // after: header 1, first 2, focus [3,2], single [4,1]
};

TEST_F(TableMethTest, MethodsCheckTheirArgumentsAndMoveTheLines) {
    const YErrorIndex ok{};
    const char* same = nullptr;
    const char* kept = "h1 f2 F3,2 S4,1";
    // Worked example "insert: 3 lines at 2": the new blank rows take 2..4 and old rows 2..5 shift
    // to 5..8. The header 1 lies before the insert point and stays, while first 2, focus 3 and
    // single 4 each gain 3. Move and exchange never change header or first; only focus and single
    // follow their lines, and a deleted single line resets single to 0,0.
    const MethodCase kCases[] = {
        {"insert: no argument", YMETH_insert, {}, -1, YE_ArgCount, same, kept},
        {"insert: a string index", YMETH_insert, {S("1")}, -1, YE_BadType, same, kept},
        {"insert: an index beyond 65535", YMETH_insert, {I(65536)}, -1, YE_BadValue, same, kept},
        {"insert: a count of 0", YMETH_insert, {I(1), I(0)}, -1, YE_BadValue, same, kept},
        {"insert: a second count", YMETH_insert, {I(1), I(1), I(1)}, -1, YE_BadType, same, kept},
        {"insert: after the boolean",
         YMETH_insert,
         {I(1), B(false), I(1)},
         -1,
         YE_ArgCount,
         same,
         kept},
        {"insert: beyond count + 1", YMETH_insert, {I(7)}, -1, YE_RangeErr, same, kept},
        {"insert: 0 appends",
         YMETH_insert,
         {I(0)},
         1,
         ok,
         "11,12,13|21,22,23|31,32,33|41,42,43|51,52,53|-,-,-",
         kept},
        {"insert: 3 lines at 2",
         YMETH_insert,
         {I(2), I(3)},
         1,
         ok,
         "11,12,13|-,-,-|-,-,-|-,-,-|21,22,23|31,32,33|41,42,43|51,52,53",
         "h1 f5 F6,2 S7,1"},
        {"insert: at 1 moves the header",
         YMETH_insert,
         {I(1)},
         1,
         ok,
         "-,-,-|11,12,13|21,22,23|31,32,33|41,42,43|51,52,53",
         "h2 f3 F4,2 S5,1"},
        {"insert: a column",
         YMETH_insert,
         {I(2), B(true)},
         1,
         ok,
         "11,-,12,13|21,-,22,23|31,-,32,33|41,-,42,43|51,-,52,53",
         "h1 f2 F3,3 S4,1"},
        {"delete: a string start", YMETH_delete, {S("x")}, -1, YE_BadType, same, kept},
        {"delete: start 0", YMETH_delete, {I(0)}, -1, YE_BadValue, same, kept},
        {"delete: start beyond the count", YMETH_delete, {I(6)}, -1, YE_RangeErr, same, kept},
        {"delete: end beyond the count", YMETH_delete, {I(4), I(3)}, -1, YE_RangeErr, same, kept},
        {"delete: count 0 to the end",
         YMETH_delete,
         {I(2), I(0)},
         1,
         ok,
         "11,12,13",
         "h1 f2 F1,2 S0,0"},
        {"delete: one row",
         YMETH_delete,
         {I(2)},
         1,
         ok,
         "11,12,13|31,32,33|41,42,43|51,52,53",
         "h1 f2 F2,2 S3,1"},
        {"delete: the focus row",
         YMETH_delete,
         {I(3), I(2)},
         1,
         ok,
         "11,12,13|21,22,23|51,52,53",
         "h1 f2 F3,2 S0,0"},
        {"delete: the header",
         YMETH_delete,
         {I(1), I(2)},
         1,
         ok,
         "31,32,33|41,42,43|51,52,53",
         "h0 f1 F1,2 S2,1"},
        {"delete: a column",
         YMETH_delete,
         {I(1), B(true)},
         1,
         ok,
         "12,13|22,23|32,33|42,43|52,53",
         "h1 f2 F3,1 S0,0"},
        {"clear: keeps the lines",
         YMETH_clear,
         {I(3)},
         1,
         ok,
         "11,12,13|21,22,23|-,-,-|41,42,43|51,52,53",
         kept},
        {"clear: beyond the count", YMETH_clear, {I(5), I(2)}, -1, YE_RangeErr, same, kept},
        {"exchange: one argument", YMETH_exchange, {I(1)}, -1, YE_ArgCount, same, kept},
        {"exchange: four",
         YMETH_exchange,
         {I(1), I(2), B(true), I(1)},
         -1,
         YE_ArgCount,
         same,
         kept},
        {"exchange: a string", YMETH_exchange, {I(1), S("2")}, -1, YE_BadType, same, kept},
        {"exchange: not a boolean", YMETH_exchange, {I(1), I(2), I(1)}, -1, YE_BadType, same, kept},
        {"exchange: line 0", YMETH_exchange, {I(0), I(2)}, -1, YE_RangeErr, same, kept},
        {"exchange: beyond", YMETH_exchange, {I(1), I(6)}, -1, YE_RangeErr, same, kept},
        {"exchange: the same line", YMETH_exchange, {I(2), I(2)}, 1, ok, same, kept},
        {"exchange: focus and single",
         YMETH_exchange,
         {I(3), I(4)},
         1,
         ok,
         "11,12,13|21,22,23|41,42,43|31,32,33|51,52,53",
         "h1 f2 F4,2 S3,1"},
        {"exchange: columns",
         YMETH_exchange,
         {I(3), I(1), B(true)},
         1,
         ok,
         "13,12,11|23,22,21|33,32,31|43,42,41|53,52,51",
         "h1 f2 F3,2 S4,3"},
        {"move: one argument", YMETH_move, {I(1)}, -1, YE_ArgCount, same, kept},
        {"move: a boolean second", YMETH_move, {I(1), B(true)}, -1, YE_ArgCount, same, kept},
        {"move: three integers", YMETH_move, {I(1), I(2), I(1), I(1)}, -1, YE_BadType, same, kept},
        {"move: count 0", YMETH_move, {I(1), I(2), I(0)}, -1, YE_BadValue, same, kept},
        {"move: target beyond", YMETH_move, {I(7), I(1)}, -1, YE_RangeErr, same, kept},
        {"move: run beyond", YMETH_move, {I(1), I(5), I(2)}, -1, YE_RangeErr, same, kept},
        {"move: onto itself", YMETH_move, {I(3), I(2)}, 1, ok, same, kept},
        {"move: up",
         YMETH_move,
         {I(1), I(4)},
         1,
         ok,
         "41,42,43|11,12,13|21,22,23|31,32,33|51,52,53",
         "h1 f2 F4,2 S1,1"},
        {"move: two to the end",
         YMETH_move,
         {I(0), I(1), I(2)},
         1,
         ok,
         "31,32,33|41,42,43|51,52,53|11,12,13|21,22,23",
         "h1 f2 F1,2 S2,1"},
        {"move: down before 5",
         YMETH_move,
         {I(5), I(2), I(2)},
         1,
         ok,
         "11,12,13|41,42,43|21,22,23|31,32,33|51,52,53",
         "h1 f2 F4,2 S2,1"},
        {"move: a column",
         YMETH_move,
         {I(1), I(3), B(true)},
         1,
         ok,
         "13,11,12|23,21,22|33,31,32|43,41,42|53,51,52",
         "h1 f2 F3,3 S4,2"},
    };
    // Each case runs on a fresh fixture: TearDown frees the previous case's records and SetUp
    // rebuilds the 5 x 3 table, so no case sees another's changes.
    for (const MethodCase& c : kCases) {
        TearDown();
        SetUp();
        FillAll();
        Rows().header = 1, Rows().first = 2, Rows().focus = 3, Cols().focus = 2;
        Rows().single = 4, Cols().single = 1;
        const YTestCall got = Call(c.method, c.args);
        EXPECT_EQ(got.result, c.result) << c.what;
        // An empty error index means no error is expected at all; otherwise the expected code
        // combines the index with the error severity.
        EXPECT_EQ(got.error, c.error ? YErrorCode(c.error, YSEV_E) : 0) << c.what;
        EXPECT_EQ(Grid(), c.grid ? c.grid : kFull) << c.what;
        EXPECT_EQ(Positions(), c.positions) << c.what;
    }
}

// 65000 rows plus 536 would make 65536, one past the limit. The call must fail as a whole, leaving
// the count and the lone record at 65000 untouched.
TEST_F(TableMethTest, InsertingBeyondTheLimitChangesNothing) {
    Size(65000, 2);
    Put(65000, 1, "last");
    const YTestCall got = Call(YMETH_insert, {I(1), I(536)});
    EXPECT_EQ(got.error, YErrorCode(YE_XXXX, YSEV_E));
    EXPECT_EQ(Rows().count, 65000);
    EXPECT_EQ(Stored(), "65000:1");
    EXPECT_EQ(Call(YMETH_insert, {I(1), I(535)}).result, 1);
    EXPECT_EQ(Rows().count, 65535);
    EXPECT_EQ(Text(65535, 1), "last");
    EXPECT_EQ(Call(YMETH_insert, {I(0)}).error, YErrorCode(YE_XXXX, YSEV_E));
    EXPECT_EQ(Rows().count, 65535);
}

// A first visible line beyond the last line names none: inserting into an empty table
// leaves it where it is, so the first line stays within the new count.
TEST_F(TableMethTest, InsertingIntoAnEmptyTableKeepsTheFirstLine) {
    Size(0, 2);
    Rows().header = 0;
    Rows().first = 1;
    Rows().focus = Rows().single = 0;
    EXPECT_EQ(Call(YMETH_insert, {I(0), I(5)}).result, 1);
    EXPECT_EQ(Rows().count, 5);
    EXPECT_EQ(Rows().first, 1);
    EXPECT_EQ(Rows().header, 0);
}

// Records exist only on rows 2 and 4, so each exchange here moves a record onto a line that had
// none.
TEST_F(TableMethTest, ExchangeAndMoveCarryRecordsToLinesWithout) {
    Put(2, 1, "two");
    Put(4, 3, "four");
    EXPECT_EQ(Call(YMETH_exchange, {I(2), I(5)}).result, 1);
    // Exchanging rows 2 and 5 moves the record from row 2 to 5; row 4 is untouched.
    EXPECT_EQ(Stored(), "4:3 5:1");
    EXPECT_EQ(Call(YMETH_exchange, {I(5), I(1)}).result, 1);
    EXPECT_EQ(Stored(), "1:1 4:3");
    EXPECT_EQ(Call(YMETH_move, {I(0), I(1)}).result, 1);
    EXPECT_EQ(Stored(), "3:3 5:1");
    EXPECT_EQ(Grid(), "-,-,-|-,-,-|-,-,four|-,-,-|two,-,-");
}

// Exchanging neighbours and a move in a table of 65,535 stored rows: every record lands where
// the lines went.
TEST_F(TableMethTest, ExchangesAndAMoveInTheLongestTableKeepEveryRecord) {
    // Records are added directly without applying defaults, and each row's column 1 holds its own
    // number, so any lost or misplaced record shows in its text.
    constexpr unsigned kRows = 65535;
    Size(kRows, 2);
    for (unsigned r = 1; r <= kRows; ++r) {
        YTableRow* row = YTableAddRow(&Store(), static_cast<uint16_t>(r), false);
        ASSERT_NE(row, nullptr);
        YTableCell* c = YTableAddCell(&Store(), row, 1);
        ASSERT_NE(c, nullptr);
        c->content = YMemStrdup(std::to_string(r).c_str());
        c->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
    }
    for (unsigned k = 1; k <= 2000; ++k) // line 1's record walks down to line 2001
        ASSERT_EQ(Call(YMETH_exchange, {I(static_cast<int>(k)), I(static_cast<int>(k + 1))}).result,
                  1);
    ASSERT_EQ(Call(YMETH_move, {I(1), I(kRows)}).result, 1);
    EXPECT_EQ(Text(1, 1), std::to_string(kRows));
    EXPECT_EQ(Text(2, 1), "2");
    EXPECT_EQ(Text(2001, 1), "2001");
    EXPECT_EQ(Text(2002, 1), "1");
    EXPECT_EQ(Text(kRows, 1), std::to_string(kRows - 1));
    // The record count is unchanged, so no record was dropped or duplicated along the way.
    EXPECT_EQ(Store().rowCount, kRows);
}

TEST_F(TableMethTest, ColumnDefaultsTravelWithTheirColumns) {
    // Row 0 is the defaults record, so this sets column 2's default.
    Put(0, 2, "dflt"); // the column default of column 2: every cell without its own text
    Put(1, 2, "own");
    // After swapping columns 2 and 3, column 3 carries both the default and row 1's own text, and
    // column 2 is empty because old column 3 had neither.
    EXPECT_EQ(Call(YMETH_exchange, {I(2), I(3), B(true)}).result, 1);
    EXPECT_EQ(Grid(), "-,-,own|-,-,dflt|-,-,dflt|-,-,dflt|-,-,dflt");
    // Deleting column 3 removes its default as well; no "dflt" remains anywhere.
    EXPECT_EQ(Call(YMETH_delete, {I(3), B(true)}).result, 1);
    EXPECT_EQ(Grid(), "-,-|-,-|-,-|-,-|-,-");
}

// Down the columns a row default moves with its row, and the cells of the row keep taking
// its values.
TEST_F(TableMethTest, RowDefaultsTravelWithTheirRows) {
    // Sets a row's default the same way Put sets a cell: it frees the old text unless the follow
    // flag is set, and clears both inherit and follow flags so the text is the row's own.
    const auto rowDefault = [&](unsigned row, const char* text) {
        YTableRow* r = YTableAddRow(&Store(), static_cast<uint16_t>(row), false);
        ASSERT_NE(r, nullptr);
        YTableCellEx* d = YTableRowDefault(&Store(), r);
        ASSERT_NE(d, nullptr);
        if (!(d->flags & YTC_FOL_CONTENT)) YMemFree(d->content);
        d->content = YMemStrdup(text);
        d->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
        YTableApplyDefaults(&Store());
    };
    // With direction 2, the boolean argument addresses rows, so the calls below exchange and move
    // rows.
    Store().direction = 2;
    rowDefault(2, "row");
    Put(2, 3, "own");
    rowDefault(5, "five");
    EXPECT_EQ(Call(YMETH_exchange, {I(2), I(4), B(true)}).result, 1);
    // Rows 2 and 4 swapped: row 4 shows the "row" default in columns 1 and 2 and its own text in
    // column 3.
    EXPECT_EQ(Grid(), "-,-,-|-,-,-|-,-,-|row,row,own|five,five,five");
    // Moves rows 4..5 before row 1; both defaults travel with their rows to 1 and 2.
    EXPECT_EQ(Call(YMETH_move, {I(1), I(4), I(2), B(true)}).result, 1);
    EXPECT_EQ(Grid(), "row,row,own|five,five,five|-,-,-|-,-,-|-,-,-");
    // Replacing row 1's default changes its defaulted cells, while the own text in column 3 stays.
    rowDefault(1, "again");
    EXPECT_EQ(Grid(), "again,again,own|five,five,five|-,-,-|-,-,-|-,-,-");
}

TEST_F(TableMethTest, TheMainAxisFollowsTheDirection) {
    FillAll();
    Store().direction = 2;
    // Without the boolean, the main axis is used, which under direction 2 is the columns.
    EXPECT_EQ(Call(YMETH_insert, {I(1)}).result, 1);
    EXPECT_EQ(Cols().count, 4);
    EXPECT_EQ(Call(YMETH_insert, {I(1), I(1), B(true)}).result, 1);
    EXPECT_EQ(Rows().count, 6);
    EXPECT_EQ(Grid(), "-,-,-,-|-,11,12,13|-,21,22,23|-,31,32,33|-,41,42,43|-,51,52,53");
}

TEST_F(TableMethTest, LineChangesClearTheSelectionMarksButClearDoesNot) {
    // All four marks start at [2,2]; the check looks at three of them being zero.
    const YiTableMark m{2, 2};
    const struct {
        uint32_t method;
        std::vector<YValue> args;
        bool cleared;
    } kCases[] = {
        {YMETH_insert, {I(1)}, true},     {YMETH_delete, {I(1)}, true},
        {YMETH_clear, {I(1)}, false},     {YMETH_exchange, {I(1), I(2)}, true},
        {YMETH_move, {I(1), I(2)}, true}, {YMETH_insert, {I(9)}, false},
    };
    for (const auto& c : kCases) {
        marks_.anchor = marks_.blockFrom = marks_.blockTo = marks_.kept = m;
        // The result is ignored here; only the marks matter.
        Call(c.method, c.args);
        EXPECT_EQ(marks_.anchor.row == 0 && marks_.kept.col == 0 && marks_.blockTo.row == 0,
                  c.cleared)
            << YMethodName(c.method);
    }
}

TEST_F(TableMethTest, TheFocusSkipsHiddenAndInsensitiveLines) {
    // Rows 3 and 4 get line records with the visible flag removed.
    for (uint16_t row : {3, 4}) {
        YTableLine* line = YTableAddLine(&Rows(), row);
        ASSERT_NE(line, nullptr);
        line->flags &= ~uint32_t{YTL_VISIBLE};
    }
    Rows().focus = 3, Cols().focus = 1;
    // Focus 3 is hidden; the next visible row forward is 5, which becomes the focus.
    EXPECT_EQ(YTableFixFocus(T(), 3, 0), 5);
    EXPECT_EQ(YTableFixFocus(T(), 4, 0), 4) << "not the focus line: nothing to do";
    EXPECT_EQ(YTableFixFocus(T(), 5, 1), 0) << "both axes at once";
    EXPECT_EQ(YTestTopError(), YErrorCode(YE_XXXX, YSEV_E));
    EXPECT_EQ(Rows().focus, 5);
    // Records now exist for rows 2 and 5, in that order, so rows[1] below is row 5.
    Put(5, 1, "x");
    Put(2, 1, "y");
    // Without the field-focusable flag and with cell [5,1] insensitive, row 5 no longer qualifies.
    P().flags &= ~uint32_t{YTF_FIELDFOCUSABLE_VALUE};
    YTableCellAt(&Store().rows[1], 0)->flags &= ~uint32_t{YTC_SENSITIVE}; // [5,1]
    EXPECT_EQ(YTableFixFocus(T(), 5, 0), 2) << "forward nothing, backward row 2";
    // With no columns, no cell can take the focus: the call returns 0 and the column focus is
    // reset to 0.
    Cols().count = 0;
    Rows().focus = 2;
    EXPECT_EQ(YTableFixFocus(T(), 2, 0), 0) << "no cell to focus";
    EXPECT_EQ(Cols().focus, 0);
}
} // namespace

namespace {

// A plain grid doing what the methods do, line by line.
struct PlainGrid {
    // The model's text for each cell, indexed from 0.
    std::vector<std::vector<std::string>> cells; // [row][col]
    // Kept apart from the rows so that inserting rows into a model with no rows still gives them
    // the right width.
    size_t width = 0;                            // columns, also without rows
    // Lines are 1-based as in the methods, so at - 1 is the vector index.
    void insert(int a, unsigned at, unsigned n) {
        if (a == YTA_ROWS) {
            cells.insert(cells.begin() + (at - 1), n, std::vector<std::string>(width));
        } else {
            width += n;
            for (auto& row : cells) row.insert(row.begin() + (at - 1), n, std::string());
        }
    }
    void erase(int a, unsigned s, unsigned n) {
        // The width follows column deletes, so rows inserted later get the right number of cells.
        if (a == YTA_COLS) width -= n;
        if (a == YTA_ROWS)
            cells.erase(cells.begin() + (s - 1), cells.begin() + (s - 1 + n));
        else
            for (auto& row : cells) row.erase(row.begin() + (s - 1), row.begin() + (s - 1 + n));
    }
    // Empties every cell whose line along axis a lies in [s, s+n), keeping the lines.
    void clear(int a, unsigned s, unsigned n) {
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c)
                if ((a == YTA_ROWS ? r : c) + 1 >= s && (a == YTA_ROWS ? r : c) + 1 < s + n)
                    cells[r][c].clear();
    }
    // Line k of axis a (1-based) gets the contents of line perm(k) before.
    template <typename F>
    void permute(int a, F from) {
        // Reads come from a copy, so a line is never read after it has already been overwritten.
        auto old = cells;
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t c = 0; c < cells[r].size(); ++c)
                cells[r][c] = a == YTA_ROWS ? old[from(r + 1) - 1][c] : old[r][from(c + 1) - 1];
    }
    // Same format as Grid, so the two strings compare directly.
    std::string text() const {
        std::string out;
        for (size_t r = 0; r < cells.size(); ++r) {
            if (r) out += '|';
            for (size_t c = 0; c < cells[r].size(); ++c)
                out += (c ? "," : "") + (cells[r][c].empty() ? std::string("-") : cells[r][c]);
        }
        return out;
    }
};

TEST_F(TableMethTest, RandomMethodsAgreeWithAPlainGrid) {
    Size(8, 5);
    FillAll();
    PlainGrid plain;
    plain.width = 5;
    for (unsigned r = 1; r <= 8; ++r) {
        plain.cells.emplace_back();
        for (unsigned c = 1; c <= 5; ++c) plain.cells.back().push_back(Text(r, c));
    }
    // A fixed seed for a simple linear congruential generator makes every run repeat the same
    // steps, so a failure's step number reproduces it.
    uint32_t seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        const bool other = next(2) != 0;
        const int a = other ? YTA_COLS : YTA_ROWS;
        const unsigned count = Store().axis[a].count;
        // Indices range over 0..count+2, covering the 0 forms, the last line plus one, and lines
        // beyond it that must fail.
        const auto i = static_cast<int>(next(count + 3));
        const auto j = static_cast<int>(next(count + 3));
        const auto n = static_cast<int>(next(3) + 1);
        const uint32_t methods[] = {YMETH_insert, YMETH_delete, YMETH_clear, YMETH_exchange,
                                    YMETH_move};
        const uint32_t m = methods[next(5)];
        // Move takes target, start, count and the boolean; exchange takes two lines and the
        // boolean; insert, delete and clear take a line, a count and the boolean.
        std::vector<YValue> args = {I(i), I(j), I(n), B(other)};
        if (m == YMETH_exchange) args = {I(i), I(j), B(other)};
        if (m != YMETH_exchange && m != YMETH_move) args = {I(i), I(n), B(other)};
        // Skipped before the call, so a large insert never reaches the table.
        if (m == YMETH_insert && count + n > 12) continue; // keep the grid small
        const YTestCall got = Call(m, args);
        // Failed calls leave the model as it is; the grid comparison below then checks that the
        // table was not changed either.
        if (got.result != 1) continue;
        const unsigned ui = static_cast<unsigned>(i), uj = static_cast<unsigned>(j);
        const unsigned un = static_cast<unsigned>(n);
        switch (m) {
        // Index 0 appends, which the model places at count + 1.
        case YMETH_insert: plain.insert(a, i ? ui : count + 1, un); break;
        case YMETH_delete: plain.erase(a, ui, un); break;
        case YMETH_clear: plain.clear(a, ui, un); break;
        case YMETH_exchange:
            plain.permute(a, [&](unsigned k) { return k == ui ? uj : k == uj ? ui : k; });
            break;
        default: {
            // For example, count 5 and move {5,2,2}: order is [1,4,5] and to 5 > 2 gives before 3,
            // so the run goes in at index 2 and the result is [1,4,2,3,5], matching "move: down
            // before 5".
            const unsigned to = i ? ui : count + 1;
            std::vector<unsigned> order; // new position -> old line
            for (unsigned k = 1; k <= count; ++k)
                if (k < uj || k >= uj + un) order.push_back(k);
            const unsigned before = to > uj ? to - un : to; // `to` counted without the run
            std::vector<unsigned> run;
            for (unsigned k = 0; k < un; ++k) run.push_back(uj + k);
            // A target inside the run or just after it leaves the lines where they were, so the
            // run goes back at its own place.
            if (to < uj || to > uj + un)
                order.insert(order.begin() + (before - 1), run.begin(), run.end());
            else
                order.insert(order.begin() + (uj - 1), run.begin(), run.end());
            plain.permute(a, [&](unsigned k) { return order[k - 1]; });
        }
        }
        // Compared after every successful step, so the first step that diverges is the one
        // reported.
        ASSERT_EQ(Grid(), plain.text()) << "step " << step << " " << YMethodName(m);
        // Row records must stay strictly ascending by line, and none may lie beyond the row count.
        for (unsigned k = 1; k < Store().rowCount; ++k)
            ASSERT_LT(Store().rows[k - 1].row, Store().rows[k].row) << step;
        if (Store().rowCount) {
            ASSERT_LE(Store().rows[Store().rowCount - 1].row, Rows().count) << step;
        }
    }
}
} // namespace
