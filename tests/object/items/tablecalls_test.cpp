// Table fields written as dialog script and driven through the object calls: methods with
// the cells they move, a method that is not the table's, vectors and contents with their
// diagnostics, the vector length, and the model's cells merged into its instances.
#include <string>
#include <vector>

#include "../methcall.h"
#include "../visfix.h"
#include "object/core/names.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"
#include "object/items/tablefield.h"
#include "tablecheck.h"

namespace {

// T is 4 rows by 2 columns with "a", "b" and "d" in column 1 at rows 1, 2 and 4, and "c" at [3,2].
// The model Grid is 3 by 2 with "m11" and "m22". Instance A sets no cell of its own, while B sets
// only [1,1].
constexpr const char* kCallsDialog = "dialog D\n"
                                     "window W {\n"
                                     "  tablefield T { .rowcount 4; .colcount 2;\n"
                                     "    .content[1,1] \"a\"; .content[2,1] \"b\";\n"
                                     "    .content[3,2] \"c\"; .content[4,1] \"d\"; }\n"
                                     "}\n"
                                     "model tablefield Grid { .rowcount 3; .colcount 2;\n"
                                     "  .content[1,1] \"m11\"; .content[2,2] \"m22\"; }\n"
                                     "window M { Grid A { } Grid B { .content[1,1] \"own\"; } }\n";

// SetUp parses the script again for each test, so every test starts from the cells the script
// writes and no test sees another's changes.
class TableCallsTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        dialog_ = Parse(kCallsDialog);
        // An ASSERT in SetUp ends the test before its body runs, and the log and error window show
        // why the parse failed.
        ASSERT_NE(dialog_, 0u) << Log() << ErrWin();
    }
    PK_ID Obj(const char* path) { return Find(dialog_, path); }
    // Row and column are narrowed to int16_t. Index 0 on either axis addresses a default cell, as
    // Pair(0, 0) does for the global default below.
    static YValue Pair(int row, int col) {
        YValue v;
        v.type = DT_index;
        v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
        return v;
    }
    // Column `col` of rows 1..count through a vector get of `.content`.
    std::string Column(PK_ID id, int col) {
        const YValue first = Pair(1, col);
        // The range runs from row 1 to the current row count in the same column, so for the
        // script's T it covers [1,col] to [4,col].
        const YValue last = Pair(Get(id, YA_rowcount).v.i, col);
        YValueList* list = nullptr;
        // A failed vector get returns the word "error" so that the comparison fails with a
        // readable value rather than reading an unset list.
        if (!YObjectGetVector(id, YA_content, &first, &last, &list, 0)) return "error";
        // The list is read as a contiguous array of YValue with one entry for each row in the
        // range.
        const auto* v = reinterpret_cast<const YValue*>(list);
        std::string out;
        for (int k = 0; k < Get(id, YA_rowcount).v.i; ++k) {
            const char* s = v[k].v.s;
            // A null or empty cell prints as "-" and the cells are joined by commas. The script's
            // column 1 therefore reads "a,b,-,d".
            out += std::string(k ? "," : "") + (s && *s ? s : "-");
        }
        return out;
    }

    PK_ID dialog_ = 0;
};

// The cases run in order on the same table, and each expected column is the state after the
// earlier cases. The exchange turns "a,b,-,d" into "d,b,-,a", the insert adds two empty rows
// before row 2, the delete removes rows 1 to 3, and the clear empties row 2.
TEST_F(TableCallsTest, MethodsMoveTheCellsOfTheScript) {
    const PK_ID t = Obj("W.T");
    const struct {
        uint32_t method;
        std::vector<YValue> args;
        int result;
        const char* column1;
    } kCases[] = {
        {YMETH_exchange, {YValueInt(1), YValueInt(4)}, 1, "d,b,-,a"},
        {YMETH_move, {YValueInt(1), YValueInt(3), YValueInt(2)}, 1, "-,a,d,b"},
        {YMETH_insert, {YValueInt(2), YValueInt(2)}, 1, "-,-,-,a,d,b"},
        {YMETH_delete, {YValueInt(1), YValueInt(3)}, 1, "a,d,b"},
        {YMETH_clear, {YValueInt(2)}, 1, "a,-,b"},
    };
    for (const auto& c : kCases) {
        const YTestCall got = YTestMethod(t, c.method, c.args);
        EXPECT_EQ(got.result, c.result) << YMethodName(c.method);
        EXPECT_EQ(Column(t, 1), c.column1) << YMethodName(c.method);
    }
    // Column 2 is checked only after all five calls: "c" had reached row 3 by then, and the delete
    // took it away.
    EXPECT_EQ(Column(t, 2), "-,-,-") << "row 3's cell went with :delete";
}

// The table handles :insert only when its first argument is an integer. A string argument passes
// the call on, where it fails with -1 and an error, and the row count stays at 4.
TEST_F(TableCallsTest, AMethodWithoutAnIntegerFirstGoesToTheParentClass) {
    const PK_ID t = Obj("W.T");
    const YTestCall got = YTestMethod(t, YMETH_insert, {YValueStr("1")});
    EXPECT_EQ(got.result, -1);
    EXPECT_NE(got.error, 0);
    EXPECT_EQ(Get(t, YA_rowcount).v.i, 4);
}

TEST_F(TableCallsTest, VectorsThroughTheObjectCalls) {
    const PK_ID t = Obj("W.T");
    std::vector<YValue> values = {YValueStr("x"), YValueStr("y"), YValueStr("z")};
    const YValue first = Pair(1, 2);
    // Values are written from [1,2] downward with no last index, and the test expects that to make
    // the three values the whole column.
    ASSERT_EQ(YObjectSetVector(t, YA_content, &first, nullptr,
                               reinterpret_cast<YValueList*>(values.data()), 0, 3),
              1)
        << Log();
    // The row count drops from 4 to 3, so row 4 and its "d" are gone.
    EXPECT_EQ(Get(t, YA_rowcount).v.i, 3) << "the void last index cut the rows";
    EXPECT_EQ(Column(t, 2), "x,y,z");
    YVectorLenArgs args{YA_colwidth, YValueInt(0), YValue{}};
    // The query's arguments travel as the address of the struct cast to intptr_t. After the cut
    // the length it reports is expected to be 3.
    EXPECT_EQ(YObjectQuery(t, YA_VectorLen, reinterpret_cast<intptr_t>(&args)), 3);
    std::vector<YValue> bad = {YValueId(0x7FFFFFF0, DT_text)};
    const YValue one = Pair(1, 1);
    // The set still returns 1 even though the one value it carries is refused, and the refusal
    // shows only in the log.
    EXPECT_EQ(YObjectSetVector(t, YA_content, &one, &one, reinterpret_cast<YValueList*>(bad.data()),
                               0, 1),
              1);
    // The diagnostic names the attribute and the cell it was meant for.
    EXPECT_NE(Log().find("for .content[1,1]"), std::string::npos) << Log();
    EXPECT_EQ(Column(t, 1), "a,b,-") << "the refused value left the cell alone";
}

TEST_F(TableCallsTest, InstancesTakeTheModelsCellsTheyDoNotSet) {
    const PK_ID a = Obj("M.A"), b = Obj("M.B");
    // A sets nothing, so it shows the model's "m11". B's own "own" hides the model's value at
    // [1,1].
    EXPECT_EQ(Column(a, 1), "m11,-,-");
    EXPECT_EQ(Column(b, 1), "own,-,-");
    // The instance's YA_model value gives the model table's id.
    const PK_ID model = Get(a, YA_model).v.id;
    std::vector<YValue> values = {YValueStr("n1"), YValueStr("n2"), YValueStr("n3")};
    const YValue first = Pair(1, 1), last = Pair(3, 1);
    ASSERT_EQ(YObjectSetVector(model, YA_content, &first, &last,
                               reinterpret_cast<YValueList*>(values.data()), 0, 3),
              1);
    // The model's change reaches an instance only when it is propagated, so each instance is
    // propagated before it is read.
    for (const PK_ID id : {a, b}) YObjectPropagate(id, 2);
    EXPECT_EQ(Column(a, 1), "n1,n2,n3");
    // B takes the model's new rows 2 and 3 but keeps its own [1,1].
    EXPECT_EQ(Column(b, 1), "own,n2,n3");
    // Column 2 was not part of the vector set, so A still shows the script's "m22" there.
    EXPECT_EQ(Column(a, 2), "-,m22,-");
    const YValue own = Pair(1, 1);
    int changed = 0;
    // The cell index goes in as the fourth argument, and the third argument is null.
    ASSERT_EQ(YObjectResetValue(b, YA_content, nullptr, &own, &changed, 0, 0), 1) << Log();
    YObjectPropagate(b, 2);
    // After the reset and a further propagate, B's [1,1] follows the model again.
    EXPECT_EQ(Column(b, 1), "n1,n2,n3") << "a reset cell takes the model's again";
}
// A reset instance cell takes an own copy of the model's userdata, which it frees apart
// from the model's: a later change of the model's passes on to it.
TEST_F(TableCallsTest, AResetInstanceCellCopiesTheModelsUserdata) {
    const PK_ID a = Obj("M.A");
    const PK_ID model = Get(a, YA_model).v.id;
    // The userdata text stored at the cell, read from the cell records.
    auto stored = [](PK_ID id, int row, int col) -> const char* {
        YObjectLockGuard held(id);
        YTableCursor cur{};
        YTableLookupCell(&YTablefieldPartOf(held.object())->store, uint16_t(row), uint16_t(col),
                         &cur);
        return cur.ext->udType == DT_string ? cur.ext->userdata.s : nullptr;
    };
    // The same steps are checked on the global default cell [0,0] and on the data cell [1,1].
    for (const YValue cell : {Pair(0, 0), Pair(1, 1)}) {
        const int row = cell.v.idx.first, col = cell.v.idx.second;
        SCOPED_TRACE(row);
        ASSERT_EQ(Set(model, YA_userdata, YValueStr("u"), cell).result, 1);
        ASSERT_EQ(Set(a, YA_userdata, YValueStr("u"), cell).result, 1);
        // The reset drops the instance's own "u", so the cell takes the model's value.
        ASSERT_EQ(Reset(a, YA_userdata, cell).result, 1);
        ASSERT_NE(stored(a, row, col), nullptr);
        EXPECT_STREQ(stored(a, row, col), "u");
        // The two addresses are compared, not the texts, so equal texts held in separate storage
        // pass.
        EXPECT_NE(stored(a, row, col), stored(model, row, col)) << "a copy of its own";
        ASSERT_EQ(Set(model, YA_userdata, YValueStr("changed"), cell).result, 1);
        YObjectPropagate(a, 2);
        // The model's new text reaches the reset cell after a propagate, just as it would reach a
        // cell that was never set.
        EXPECT_STREQ(stored(a, row, col), "changed");
    }
}

// The global default cell has no source: a reset gives back its starting values (no
// content, void userdata) and frees what it held.
TEST_F(TableCallsTest, AResetGlobalDefaultCellTakesItsStartingValues) {
    const PK_ID t = Obj("W.T");
    const YValue origin = Pair(0, 0);
    // The global default is given both content and userdata, so that each reset has something to
    // free.
    ASSERT_EQ(Set(t, YA_content, YValueStr("c"), origin).result, 1);
    ASSERT_EQ(Set(t, YA_userdata, YValueStr("u"), origin).result, 1);
    ASSERT_EQ(Reset(t, YA_content, origin).result, 1);
    ASSERT_EQ(Reset(t, YA_userdata, origin).result, 1);
    const YValue text = Get(t, YA_content, nullptr, origin);
    // A null content pointer is treated as "", so the check passes whether the reset leaves no
    // string or an empty one.
    EXPECT_STREQ(text.v.s ? text.v.s : "", "");
    EXPECT_EQ(Get(t, YA_userdata, nullptr, origin).type, DT_void);
    // The lock keeps the store steady while the global cell is read straight from it.
    YObjectLockGuard held(t);
    const YTableCellEx& global = YTablefieldPartOf(held.object())->store.global;
    EXPECT_EQ(global.content, nullptr);
    EXPECT_EQ(global.udType, DT_void);
}

TEST_F(TableCallsTest, AnInstanceWithFewerLinesTakesNoModelCellsBeyondThem) {
    const PK_ID b = Obj("M.B");
    // B is cut to 1 by 1, while the model still has 3 rows and 2 columns.
    ASSERT_EQ(Set(b, YA_rowcount, YValueInt(1)).result, 1);
    ASSERT_EQ(Set(b, YA_colcount, YValueInt(1)).result, 1);
    const PK_ID model = Get(b, YA_model).v.id;
    // The model's cell [3,2] and its row 3 height both lie outside B's single line.
    ASSERT_EQ(Set(model, YA_content, YValueStr("m33"), Pair(3, 2)).result, 1);
    ASSERT_EQ(Set(model, YA_rowheight, YValueInt(20), YValueInt(3)).result, 1);
    YObjectPropagate(b, 2);
    YObjectLockGuard held(b);
    YTableStore* t = &YTablefieldPartOf(held.object())->store;
    // An empty string from YTableCheck means the store passed its checks after the propagate.
    EXPECT_EQ(YTableCheck(t), "");
    // Only one row record is allowed, because none of the model's row 3 may be copied in.
    EXPECT_EQ(t->rowCount, 1u) << "only the instance's own row 1";
}
} // namespace
