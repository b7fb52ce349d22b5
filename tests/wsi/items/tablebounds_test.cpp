// Table window steps given positions at and past the ends of the lines, as the fuzzing of
// tables hands them over: line 0 (no line), the count, one past it and the largest index. The
// searches and moves end at once with a line inside the counts or none.
#include <gtest/gtest.h>

#include <string>

#include "object/core/evservices.h"
#include "rule/event/evqueue.h"
#include "table_fixture.h"

namespace {

// A sensitive table of 100 x 8 lines (one header line each), every cell focusable, ten data
// rows and four data columns shown; the test's state hung on the table.
class TableBoundsTest : public TableWindowTest {
  protected:
    void SetUp() override {
        TableWindowTest::SetUp();
        Open(100, 8);
        YTableMarksOf(T())->state = &state_;
        Base().flags |= YOB_SENSITIVE_VALUE | YOB_REAL_SENSITIVE;
        Part().store.global.flags |= YTC_SENSITIVE;
        YTableApplyDefaults(&Part().store);
        Part().borderwidth = 3;
        Layout(Width(4) + 18, Height(10) + 18);
        YiTableSetBar(T(), &state_, YI_TROWS);
        YiTableSetBar(T(), &state_, YI_TCOLS);
        ASSERT_TRUE(YEvQueueInit());
    }
    void TearDown() override {
        if (lock_) YTableMarksOf(T())->state = nullptr;
        YEvQueueFree();
        TableWindowTest::TearDown();
    }
};

TEST_F(TableBoundsTest, SearchesFromTheEndsOfTheLinesFindALineInsideOrNone) {
    // The other axis's line is a shown one; the line searched from is at or past an end.
    struct Case {
        const char* what;
        uint16_t (*search)(void*, uint16_t, uint16_t);
        uint16_t from, bound;
        uint16_t want;
    };
    const auto left = [](void* t, uint16_t from, uint16_t bound) {
        return YiTableCellLeft(t, 2, from, bound, false);
    };
    const auto up = [](void* t, uint16_t from, uint16_t bound) {
        return YiTableCellUp(t, from, 2, bound, false);
    };
    const auto right = [](void* t, uint16_t from, uint16_t) {
        return YiTableCellRight(t, 2, from, true, false);
    };
    const auto down = [](void* t, uint16_t from, uint16_t) {
        return YiTableCellDown(t, from, 2, true, false);
    };
    const Case cases[] = {
        {"left from column 0", left, 0, 0, 0},
        {"left from column 0 with a bound", left, 0, 2, 0},
        {"left from one past the last column", left, 9, 0, 8},
        {"left from the largest index", left, 65535, 0, 8},
        {"up from row 0", up, 0, 0, 0},
        {"up from row 0 with a bound", up, 0, 1, 0},
        {"up from one past the last row", up, 101, 0, 100},
        {"up from the largest index", up, 65535, 0, 100},
        {"right from the last column", right, 8, 0, 0},
        {"right from the largest index", right, 65535, 0, 0},
        {"down from the last row", down, 100, 0, 0},
        {"down from the largest index", down, 65535, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.search(T(), c.from, c.bound), c.want) << c.what;
}

TEST_F(TableBoundsTest, AFocusCellPastTheCountsIsRefused) {
    Axis(YTA_ROWS).focus = 3;
    Axis(YTA_COLS).focus = 4;
    const uint16_t cells[][2] = {{101, 2}, {2, 9}, {65535, 65535}, {101, 0}};
    for (const auto& c : cells) {
        const std::string where = std::to_string(c[0]) + "," + std::to_string(c[1]);
        YiTableSetFocusCell(T(), c[0], c[1], true);
        YiTableGotoCell(T(), c[0], c[1]);
        EXPECT_EQ(Axis(YTA_ROWS).focus, 3) << where;
        EXPECT_EQ(Axis(YTA_COLS).focus, 4) << where;
    }
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itable\""), std::string::npos) << Log();
    YiTableSetFocusCell(T(), 100, 8, false);
    EXPECT_EQ(Axis(YTA_ROWS).focus, 100);
    EXPECT_EQ(Axis(YTA_COLS).focus, 8);
}

// Lines of no size with no grid lines show nothing: a paint of the largest table made of them
// hands over no cell, and ends at once.
TEST_F(TableBoundsTest, APaintOfLinesWithoutSizeWalksNoCell) {
    for (YTableAxis& a : Part().store.axis) {
        a.count = 65535;
        a.def.size = 0;
        a.def.lineWidth = 0;
        a.def.flags |= YTL_SIZEABLE;
    }
    state_.flags &= ~uint16_t{YITS_LINEMARKS};
    Layout(Width(4) + 18, Height(10) + 18);
    YiTableSetBar(T(), &state_, YI_TROWS);
    YiTableSetBar(T(), &state_, YI_TCOLS);
    int cells = 0;
    const YiTablePainter painter{&cells, [](void*, const YiTableRect&) {},
                                 [](void* n, const YiTableCellPaint&) { ++*static_cast<int*>(n); },
                                 [](void*, const YiTableRect&) {}};
    YiTablePaint(T(), &state_, state_.client, painter);
    EXPECT_EQ(cells, 0);
}

} // namespace
