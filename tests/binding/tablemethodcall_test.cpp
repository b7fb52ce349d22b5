// Table fields driven from outside: counts lowered, indexes out of range, the methods called
// through the programming interface, and a rule that sorts 1,000 rows by one column with
// `:exchange`.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tablecall.h"

namespace {

// A count lowered drops the cells beyond it: raised again, those lines show no text. A set
// of 0 stops at the header line; a reset takes the class default 0 and the header count with
// it.
struct CountDrop {
    // The count under test, YA_rowcount or YA_colcount.
    PK_Attribute count;
    // True resets the count; false sets it to 0.
    bool reset;
    // The count read back right after the set or reset.
    int after;
    const char* grid; // once the count is back
};
// Lowers the count, checks what it reads back, then sets it again to the start's 4 rows or 3
// columns, so the caller's grid shows which cells survived.
void ExpectCountDrops(PK_ID table, const CountDrop& c) {
    SCOPED_TRACE(std::string(YAttributeName(c.count)) + (c.reset ? " reset" : " := 0"));
    // again is the count Fresh() starts with: 4 for rows, 3 for columns.
    PK_Value zero = PkInt(0), again = PkInt(c.count == YA_rowcount ? 4 : 3);
    ASSERT_EQ(c.reset ? PK_ResetValue(table, c.count, 0, 0)
                      : PK_SetValue(table, c.count, 0, &zero, 0),
              1);
    PK_Value now{};
    ASSERT_EQ(PK_GetValue(table, c.count, 0, &now, 0), 1);
    EXPECT_EQ(now.v.i, c.after);
    // Raising the count back shows dropped cells as empty texts, not their old contents.
    ASSERT_EQ(PK_SetValue(table, c.count, 0, &again, 0), 1);
}

// Set to 0, each count stays at 1: rowcount keeps row 1 (11,12,13), colcount keeps column 1, and
// every other cell comes back empty.
TEST_F(TableCallTest, ACountSetToZeroStopsAtTheHeaderAndDropsTheCells) {
    const CountDrop cases[] = {{YA_rowcount, false, 1, "4x3|11,12,13|,,|,,|,,"},
                               {YA_colcount, false, 1, "4x3|11,,|21,,|31,,|41,,"}};
    for (const CountDrop& c : cases) {
        Fresh();
        ExpectCountDrops(t_, c);
        EXPECT_EQ(Grid(t_), c.grid);
    }
}

// A reset lands on 0, so after the count is raised again every cell is empty.
TEST_F(TableCallTest, ACountResetToZeroDropsTheCells) {
    const CountDrop cases[] = {{YA_rowcount, true, 0, "4x3|,,|,,|,,|,,"},
                               {YA_colcount, true, 0, "4x3|,,|,,|,,|,,"}};
    for (const CountDrop& c : cases) {
        Fresh();
        ExpectCountDrops(t_, c);
        EXPECT_EQ(Grid(t_), c.grid);
    }
}

// `.field` addresses data cells only: a negative index must not reach back into the header
// lines or the default cells at index 0.
TEST_F(TableCallTest, NegativeFieldIndexesAreOutOfRange) {
    // A field index with column -1; the set, the get and the reset must all refuse it.
    PK_Value index = Cell(1, -1), value = PkStr("n"), back{};
    EXPECT_EQ(PK_SetValueIndex(t_, YA_field, &index, &value, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
    EXPECT_EQ(PK_GetValueIndex(t_, YA_field, &index, &back, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
    EXPECT_EQ(PK_ResetValueIndex(t_, YA_field, &index, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
    // A negative row is refused for .content as well.
    index = Cell(-1, 1);
    EXPECT_EQ(PK_SetValueIndex(t_, YA_content, &index, &value, 0), 0);
    EXPECT_EQ(TopErrorCode(), E(YE_IndexRange));
    // None of the refused calls changed a cell.
    EXPECT_EQ(Grid(t_), kTableCallStart);
}

// Each method call starts from Fresh(), and a refused call must leave the start grid. A third
// argument true turns a line method to columns, as when columns 1 and 3 are exchanged. :delete 2,2
// removes rows 2 and 3, and :delete 3,0 removes rows 3 and 4. :move 1,3 puts row 3 before row 1,
// and :move 0,1,2 moves rows 1 and 2 to the end.
TEST_F(TableCallTest, MethodsMoveTheLinesOrChangeNothing) {
    const struct {
        const char* what;
        PK_Method method;
        std::vector<PK_Value> args;
        PK_ErrorCode error;
        const char* grid;
    } cases[] = {
        {":insert before row 2",
         YMETH_insert,
         {PkInt(2)},
         0,
         "5x3|11,12,13|,,|21,22,23|31,32,33|41,42,43"},
        {":insert after the last column",
         YMETH_insert,
         {PkInt(0), PkInt(1), Bool(true)},
         0,
         "4x4|11,12,13,|21,22,23,|31,32,33,|41,42,43,"},
        {":delete two rows", YMETH_delete, {PkInt(2), PkInt(2)}, 0, "2x3|11,12,13|41,42,43"},
        {":delete up to the last row",
         YMETH_delete,
         {PkInt(3), PkInt(0)},
         0,
         "2x3|11,12,13|21,22,23"},
        {":clear a column",
         YMETH_clear,
         {PkInt(1), PkInt(1), Bool(true)},
         0,
         "4x3|,12,13|,22,23|,32,33|,42,43"},
        {":exchange the first and last row",
         YMETH_exchange,
         {PkInt(1), PkInt(4)},
         0,
         "4x3|41,42,43|21,22,23|31,32,33|11,12,13"},
        {":exchange two columns",
         YMETH_exchange,
         {PkInt(1), PkInt(3), Bool(true)},
         0,
         "4x3|13,12,11|23,22,21|33,32,31|43,42,41"},
        {":move row 3 before row 1",
         YMETH_move,
         {PkInt(1), PkInt(3)},
         0,
         "4x3|31,32,33|11,12,13|21,22,23|41,42,43"},
        {":move two rows to the end",
         YMETH_move,
         {PkInt(0), PkInt(1), PkInt(2)},
         0,
         "4x3|31,32,33|41,42,43|11,12,13|21,22,23"},
        {":insert without arguments", YMETH_insert, {}, E(YE_ArgCount), kTableCallStart},
        {":insert of a text count",
         YMETH_insert,
         {PkInt(1), PkStr("2")},
         E(YE_BadType),
         kTableCallStart},
        {":insert beyond 65,535 rows",
         YMETH_insert,
         {PkInt(1), PkInt(65535)},
         E(YE_XXXX),
         kTableCallStart},
        {":delete after the last row", YMETH_delete, {PkInt(5)}, E(YE_RangeErr), kTableCallStart},
        {":delete past the last row",
         YMETH_delete,
         {PkInt(3), PkInt(3)},
         E(YE_RangeErr),
         kTableCallStart},
        {":exchange of one row", YMETH_exchange, {PkInt(1)}, E(YE_ArgCount), kTableCallStart},
        {":exchange with row 0",
         YMETH_exchange,
         {PkInt(0), PkInt(1)},
         E(YE_RangeErr),
         kTableCallStart},
        {":move of a negative count",
         YMETH_move,
         {PkInt(1), PkInt(2), PkInt(-1)},
         E(YE_BadValue),
         kTableCallStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Copied because the call takes a non-const argument array.
        std::vector<PK_Value> args = c.args;
        PK_Value result{};
        const int ok =
            PK_CallMethod(t_, c.method, static_cast<int>(args.size()), args.data(), &result, 0);
        // Success needs a nonzero return and a result of 1; a refusal must miss at least one of
        // them.
        EXPECT_EQ(ok != 0 && result.v.i == 1, c.error == 0) << ErrWin();
        EXPECT_EQ(TopErrorCode(), c.error);
        EXPECT_EQ(Grid(t_), c.grid);
    }
}

// A rule sorts 1,000 rows by their second column: every row keeps its three cells, and the
// keys come out in order.
TEST_F(TableCallTest, ARuleSortsAThousandRowsWithExchange) {
    // A fixed seed gives the same 1,000 keys on every run.
    std::mt19937 rng(47);
    for (int r = 1; r <= 1000; ++r) {
        // Keys may repeat, so the order check below allows equal neighbours.
        const int key = static_cast<int>(rng() % 100000);
        const std::string texts[3] = {std::to_string(r), std::to_string(key),
                                      "k" + std::to_string(key)};
        // Each row holds its number, its key and k plus the key, so an exchange that split a row
        // shows as a mismatch.
        for (int c = 1; c <= 3; ++c) ASSERT_TRUE(SetText(s_, r, c, texts[c - 1])) << ErrWin();
    }
    auto* rules =
        reinterpret_cast<const YIdVector*>(YObjectQuery(Find(dialog_, "W"), YA_NamedRuleVec, 0));
    // Window W has exactly one named rule, the sort.
    ASSERT_TRUE(rules && rules->count == 1);
    PK_Value column = PkInt(2), swaps{};
    // The argument 2 selects the sort column; the result is checked as a swap count.
    ASSERT_EQ(PK_CallRule(rules->data[0], Find(dialog_, "W"), 1, &column, &swaps, 0), 1) << Log();
    EXPECT_GT(swaps.v.i, 0);
    // Sorting must neither add nor drop rows.
    EXPECT_EQ(Count(s_, YA_rowcount), 1000);
    std::vector<int> rows;
    // -1 is below every key, so the first row always passes.
    int before = -1;
    for (int r = 1; r <= 1000; ++r) {
        const std::string key = Text(s_, r, 2);
        ASSERT_EQ(Text(s_, r, 3), "k" + key) << "row " << r;
        ASSERT_LE(before, std::stoi(key)) << "row " << r;
        before = std::stoi(key);
        rows.push_back(std::stoi(Text(s_, r, 1)));
    }
    // The sorted row numbers must be exactly 1 to 1000, so the rows are only reordered.
    std::sort(rows.begin(), rows.end());
    for (int r = 0; r < 1000; ++r) ASSERT_EQ(rows[r], r + 1) << "a row was lost or doubled";
}

} // namespace
