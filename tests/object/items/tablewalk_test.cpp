// Table cells found in a traversal: the forward walk against fresh lookups on a sparse grid
// with plain and extended rows, column and row defaults, and making the missing cells of a
// range in rows that already hold some.
#include <random>
#include <string>

#include "../objtest.h"
#include "file/alloc.h"
#include "object/items/table.h"
#include "object/items/tablemeth.h"
#include "object/items/tablewalk.h"

namespace {

class TableWalkTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        YTableInitStore(&t_);
        t_.axis[YTA_ROWS].count = 40;
        t_.axis[YTA_COLS].count = 30;
    }
    void TearDown() override {
        YMemFaultConfig(-1, false);
        YTableFreeCells(&t_, module_, true, false);
        YTableFreeAxis(module_, &t_.axis[YTA_ROWS], true);
        YTableFreeAxis(module_, &t_.axis[YTA_COLS], true);
        ObjectTest::TearDown();
    }
    YTableCell* Cell(uint16_t row, uint16_t col, bool extended) {
        YTableRow* r = row ? YTableAddRow(&t_, row, extended) : &t_.defaults;
        if (extended && !YTableWidenRow(r, &t_.defaults, t_.direction)) return nullptr;
        return YTableAddCell(&t_, r, col);
    }
    // Every row record's keys and contents, as text.
    std::string Dump() const {
        std::string s;
        for (unsigned k = 0; k < t_.rowCount; ++k) {
            const YTableRow& r = t_.rows[k];
            s += std::to_string(r.row) + ":";
            for (unsigned i = 0; i < r.count; ++i) {
                const YTableCell* c = YTableCellAt(&r, i);
                s += " " + std::to_string(c->col) + (c->content ? c->content : "");
            }
            s += "\n";
        }
        return s;
    }

    YTableStore t_{};
};

// A sparse grid with gaps in rows and columns, extended rows and row defaults, first without
// and then with column defaults (some extended); every cell is walked row by row, column by column
// and in jumps, and each answer must be the one a fresh lookup gives.
TEST_F(TableWalkTest, AWalkAnswersAsFreshLookupsInEveryOrder) {
    std::mt19937 rng(47);
    auto fill = [&](bool columnDefaults) {
        for (int i = 0; i < 400; ++i) {
            const auto row = static_cast<uint16_t>(rng() % 41);
            const auto col = static_cast<uint16_t>(1 + rng() % 30);
            if (row == 0 && !columnDefaults) continue;
            ASSERT_NE(Cell(row, col, rng() % 5 == 0), nullptr);
            if (row && rng() % 9 == 0) {
                ASSERT_NE(YTableRowDefault(&t_, YTableAddRow(&t_, row, false)), nullptr);
            }
        }
    };
    auto expectSame = [&](ytable::CellWalk* w, uint16_t row, uint16_t col) {
        YTableCursor fresh{};
        YTableLookupCell(&t_, row, col, &fresh);
        const ytable::CellSource got = ytable::YTableWalkCell(&t_, w, row, col);
        ASSERT_EQ(got.cell, fresh.cell) << int(t_.direction) << " [" << row << "," << col << "]";
        ASSERT_EQ(got.ext, fresh.ext) << int(t_.direction) << " [" << row << "," << col << "]";
    };
    for (bool columnDefaults : {false, true}) {
        fill(columnDefaults);
        ASSERT_EQ(t_.defaults.count != 0, columnDefaults);
        for (uint8_t direction : {1, 2}) {
            t_.direction = direction;
            YTableApplyDefaults(&t_);
            ytable::CellWalk byRows, byCols, jumping;
            for (uint16_t row = 1; row <= 40; ++row)
                for (uint16_t col = 1; col <= 30; ++col) expectSame(&byRows, row, col);
            for (uint16_t col = 1; col <= 30; ++col)
                for (uint16_t row = 1; row <= 40; ++row) expectSame(&byCols, row, col);
            for (int i = 0; i < 2000; ++i)
                expectSame(&jumping, static_cast<uint16_t>(1 + rng() % 40),
                           static_cast<uint16_t>(1 + rng() % 30));
        }
    }
}

// Rows holding some cells of a range (at its ends, inside, beyond it, none) get exactly the
// missing ones, the rest keep their records; the row default comes with column 0 only.
TEST_F(TableWalkTest, MakingARangeAddsTheMissingCellsAndKeepsTheOthers) {
    auto text = [](YTableCell* c, const char* s) {
        c->content = YMemStrdup(s);
        c->flags &= ~(YTC_INH_CONTENT | YTC_FOL_CONTENT);
    };
    text(Cell(2, 3, false), "a");
    text(Cell(2, 9, false), "b");
    text(Cell(3, 5, false), "c");
    text(Cell(3, 20, false), "d");
    text(Cell(4, 1, true), "e");
    ASSERT_EQ(YTableEnsureCells(&t_, 1, 4, 3, 6, 0), 1);
    EXPECT_EQ(Dump(), "1: 3 4 5 6\n"
                      "2: 3a 4 5 6 9b\n"
                      "3: 3 4 5c 6 20d\n"
                      "4: 1e 3 4 5 6\n");
    for (unsigned k = 0; k < t_.rowCount; ++k) EXPECT_EQ(t_.rows[k].rowDef, nullptr);
    ASSERT_EQ(YTableEnsureCells(&t_, 2, 3, 0, 4, 0), 1);
    EXPECT_NE(t_.rows[1].rowDef, nullptr);
    EXPECT_EQ(Dump(), "1: 3 4 5 6\n"
                      "2: 1 2 3a 4 5 6 9b\n"
                      "3: 1 2 3 4 5c 6 20d\n"
                      "4: 1e 3 4 5 6\n");
    ASSERT_EQ(YTableEnsureCells(&t_, 1, 1, 0, -1, 0), 1) << "an empty column range";
    EXPECT_EQ(t_.rows[0].rowDef, nullptr);
}

// A failing allocation while a row makes room for its missing cells leaves the row as it was.
TEST_F(TableWalkTest, AFailedGrowthLeavesTheRowAsItWas) {
    Cell(1, 2, false);
    const std::string before = Dump();
    YMemFaultConfig(0, false);
    EXPECT_EQ(YTableEnsureCells(&t_, 1, 1, 1, 30, 0), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(Dump(), before);
    ASSERT_EQ(YTableEnsureCells(&t_, 1, 1, 1, 30, 0), 1);
    EXPECT_EQ(t_.rows[0].count, 30);
}

} // namespace
