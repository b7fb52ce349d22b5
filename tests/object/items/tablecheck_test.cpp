// The storage checker of the table tests and the fuzz target: a sound store passes, and each
// kind of damage to one is reported.
#include <functional>
#include <string>

#include "../objtest.h"
#include "file/alloc.h"
#include "tablecheck.h"

namespace {

// Every test starts from one store that the checker must pass, so each damage case breaks exactly
// one rule and its mend must bring the store back to passing.
class TableCheckTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The counts are set before any record is added because the checker bounds every row
        // number, column number and line index by them; rows 2 and 4 and columns 1 and 3 fit
        // within 10 by 5.
        YTableInitStore(&t_);
        t_.axis[YTA_ROWS].count = 10;
        t_.axis[YTA_COLS].count = 5;
        // Rows 2 and 4 with cells 1 and 3, row 4 extended; a column default for column 3
        // with a text that cell [2,3] follows; lines 2 and 4 of both axes.
        for (uint16_t row : {2, 4}) {
            // Rows stay sorted by number, so rows[0] is row 2 and rows[1] is row 4, and the damage
            // cases index them that way.
            YTableRow* r = YTableAddRow(&t_, row, row == 4);
            ASSERT_TRUE(YTableAddCell(&t_, r, 1) && YTableAddCell(&t_, YRow(row), 3));
        }
        YTableCell* def = YTableAddCell(&t_, &t_.defaults, 3);
        ASSERT_TRUE(def);
        def->content = YMemStrdup("default");
        // With both bits cleared the default holds its text as its own, and YTablePropagate then
        // passes it to the cells of column 3 that follow it.
        def->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
        YTablePropagate(&t_, 0, 3, false);
        for (int a : {YTA_ROWS, YTA_COLS})
            for (uint16_t index : {2, 4}) ASSERT_TRUE(YTableAddLine(&t_.axis[a], index));
    }
    void TearDown() override {
        // Releases the cell records and the line records of both axes before the base fixture
        // tears down.
        YTableFreeCells(&t_, module_, true, false);
        YTableFreeAxis(module_, &t_.axis[YTA_ROWS], true);
        YTableFreeAxis(module_, &t_.axis[YTA_COLS], true);
        ObjectTest::TearDown();
    }
    YTableRow* YRow(uint16_t row) { return YTableFindRow(row, t_.rows, t_.rowCount); }

    YTableStore t_{};
};

TEST_F(TableCheckTest, ASoundStorePasses) {
    EXPECT_EQ(YTableCheck(&t_), "");
    // Cell index 1 of row 2 is column 3, the follower, whose text is the column default's.
    ASSERT_EQ(YTableCellAt(YRow(2), 1)->content, std::string("default"));
}

TEST_F(TableCheckTest, EachDamageIsReported) {
    const struct {
        const char* what;
        std::function<void(YTableStore&)> damage, mend;
        const char* report; // the start of what the checker says
    } cases[] = {
        {"rows out of order", [](YTableStore& t) { t.rows[1].row = 2; },
         [](YTableStore& t) { t.rows[1].row = 4; }, "rows out of order"},
        {"a row beyond the count", [](YTableStore& t) { t.rows[1].row = 11; },
         [](YTableStore& t) { t.rows[1].row = 4; }, "row beyond the count"},
        {"a cell beyond the columns", [](YTableStore& t) { YTableCellAt(&t.rows[0], 1)->col = 6; },
         [](YTableStore& t) { YTableCellAt(&t.rows[0], 1)->col = 3; }, "cell beyond the columns"},
        {"cells out of order", [](YTableStore& t) { YTableCellAt(&t.rows[1], 1)->col = 1; },
         [](YTableStore& t) { YTableCellAt(&t.rows[1], 1)->col = 3; }, "cells out of order"},
        {"more cells than room", [](YTableStore& t) { t.rows[0].count = t.rows[0].capacity + 1; },
         [](YTableStore& t) { t.rows[0].count = 2; }, "cell count above capacity"},
        {"more rows than room", [](YTableStore& t) { t.rowCount = t.rowCapacity + 1; },
         [](YTableStore& t) { t.rowCount = 2; }, "row count above capacity"},
        {"lines out of order", [](YTableStore& t) { t.axis[YTA_COLS].lines[1].index = 2; },
         [](YTableStore& t) { t.axis[YTA_COLS].lines[1].index = 4; }, "column lines out of order"},
        {"a header count above the count", [](YTableStore& t) { t.axis[YTA_ROWS].header = 11; },
         [](YTableStore& t) { t.axis[YTA_ROWS].header = 0; }, "row header count above"},
        {"a focus beyond the count", [](YTableStore& t) { t.axis[YTA_COLS].focus = 6; },
         [](YTableStore& t) { t.axis[YTA_COLS].focus = 0; }, "column focus beyond"},
        {"a followed text that is not the source's",
         [](YTableStore& t) { YTableCellAt(&t.rows[0], 1)->content = nullptr; },
         [](YTableStore& t) { YTablePropagate(&t, 0, 3, false); }, "cell content no longer"},
        {"a default record that lost its global default",
         [](YTableStore& t) { t.defaults.rowDef = nullptr; },
         [](YTableStore& t) { t.defaults.rowDef = &t.global; }, "the default record lost"},
        {"a direction of 3", [](YTableStore& t) { t.direction = 3; },
         [](YTableStore& t) { t.direction = 1; }, "direction"},
    };
    // Each case damages one field, expects the report to start with its text, then mends that
    // field and requires the store to pass again, so no damage carries into the next case.
    for (const auto& c : cases) {
        c.damage(t_);
        // rfind at position 0 can match only at the start, so it returns 0 exactly when the report
        // begins with the expected text; an empty report gives npos.
        EXPECT_EQ(YTableCheck(&t_).rfind(c.report, 0), 0u) << c.what << ": " << YTableCheck(&t_);
        c.mend(t_);
        ASSERT_EQ(YTableCheck(&t_), "") << "after " << c.what;
    }
}

} // namespace
