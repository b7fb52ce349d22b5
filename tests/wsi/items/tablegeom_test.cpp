// Table geometry without a screen: which scroll bars the layout shows and where the regions
// lie, cell rectangles and their flags, the lines that fit, scroll bar ranges over shown and
// hidden lines, the preferred size, the raster, the selection predicate, and a table of
// 65,535 rows whose sums stay within the screen's coordinates.
#include <gtest/gtest.h>

#include "table_fixture.h"

namespace {

class TableGeomTest : public TableWindowTest {};

TEST_F(TableGeomTest, LayoutShowsTheBarsTheLinesNeed) {
    struct Case {
        const char* name;
        bool vOptional, hOptional;
        int32_t width, height;
        bool v, h;
    } const cases[] = {
        // 20 data rows (a 21-row table) and 4 data columns.
        {"everything fits", true, true, Width(4), Height(20), false, false},
        {"a fixed vertical bar shows anyway", false, true, Width(4) + 16, Height(20), true, false},
        {"a fixed horizontal bar shows anyway", true, false, Width(4), Height(20) + 16, false,
         true},
        {"rows do not fit", true, true, Width(4) + 16, Height(19), true, false},
        {"rows do not fit, then the columns do not either", true, true, Width(4) + 15, Height(19),
         true, true},
        {"columns do not fit, rows still do", true, true, Width(3), Height(20) + 16, false, true},
        // The horizontal bar takes the room the last row needed.
        {"the horizontal bar makes the rows not fit", true, true, Width(3), Height(20) + 15, true,
         true},
    };
    Open(21, 5);
    for (const Case& c : cases) {
        YTablefieldPart& p = Part();
        p.flags = c.vOptional ? p.flags | YTF_VSB_VALUE : p.flags & ~uint32_t{YTF_VSB_VALUE};
        p.flags = c.hOptional ? p.flags | YTF_HSB_VALUE : p.flags & ~uint32_t{YTF_HSB_VALUE};
        Layout(c.width, c.height);
        EXPECT_EQ(VShown(), c.v) << c.name;
        EXPECT_EQ(HShown(), c.h) << c.name;
        // The data region ends where the shown bars begin.
        EXPECT_EQ(state_.data.right, c.width - 2 - (c.v ? 16 : 0)) << c.name;
        EXPECT_EQ(state_.data.bottom, c.height - 2 - (c.h ? 16 : 0)) << c.name;
    }
}

TEST_F(TableGeomTest, RegionsAndBarRectangles) {
    Open(100, 8);
    Layout(400, 300);
    const YiTableState& s = state_;
    // Frame 2 (border 2, not sensitive); one header row of 20, one header column of 50.
    EXPECT_EQ(s.frame.left, 2);
    EXPECT_EQ(s.frame.top, 2);
    EXPECT_EQ(s.frame.right, 400 - 2 - 16);
    EXPECT_EQ(s.frame.bottom, 300 - 2 - 16);
    const auto eq = [](const YiTableRect& r, int32_t l, int32_t t, int32_t rr, int32_t b) {
        return r.left == l && r.top == t && r.right == rr && r.bottom == b;
    };
    EXPECT_TRUE(eq(s.corner, 2, 2, 52, 22));
    EXPECT_TRUE(eq(s.headRows, 52, 2, 382, 22));
    EXPECT_TRUE(eq(s.headCols, 2, 22, 52, 282));
    EXPECT_TRUE(eq(s.data, 52, 22, 382, 282));
    EXPECT_TRUE(eq(s.vbar, 382, 22, 398, 283));
    EXPECT_TRUE(eq(s.hbar, 52, 282, 383, 298));

    // A sensitive table's frame is at least 3 wide; headers taller than the window: the
    // regions end at the frame, the vertical bar moves out of sight above.
    Base().flags |= YOB_SENSITIVE_VALUE;
    Line(YTA_ROWS, 1).size = 500;
    Layout(400, 300);
    EXPECT_EQ(s.frame.left, 3);
    EXPECT_EQ(s.data.top, s.frame.bottom);
    EXPECT_EQ(s.headRows.bottom, s.frame.bottom);
    EXPECT_EQ(s.vbar.top, -16);
    EXPECT_EQ(s.vbar.bottom, -1);

    // A hidden header part takes no room; -1, -1 lays out the client kept.
    Axis(YTA_ROWS).flags &= ~uint32_t{YTAF_HEADVISIBLE};
    Layout(-1, -1);
    EXPECT_EQ(s.client.right, 400);
    EXPECT_EQ(s.data.top, s.frame.top);
    EXPECT_EQ(s.headRows.bottom, s.headRows.top);
}

TEST_F(TableGeomTest, LayoutOfEmptyAndHugeClients) {
    Open(3, 3);
    for (const auto& size : {std::pair{0, 0}, {1, 1}, {32767, 5}, {5, 32767}, {70000, 70000}}) {
        Layout(size.first, size.second);
        const YiTableState& s = state_;
        EXPECT_LE(s.frame.left, s.frame.right) << size.first;
        EXPECT_LE(s.frame.top, s.frame.bottom) << size.first;
        EXPECT_LE(s.data.left, s.data.right) << size.first;
        EXPECT_LE(s.data.top, s.data.bottom) << size.first;
        EXPECT_LE(s.client.right, YI_TCOORD);
        EXPECT_LE(s.client.bottom, YI_TCOORD);
    }
}

TEST_F(TableGeomTest, TablesWithoutDataLines) {
    struct Case {
        int rows, cols, header;
    } const cases[] = {{0, 0, 0}, {3, 3, 3}, {65535, 2, 65535}, {1, 1, 1}};
    for (const Case& c : cases) {
        Open(std::max(c.rows, 1), std::max(c.cols, 1));
        Axis(YTA_ROWS).count = static_cast<uint16_t>(c.rows);
        Axis(YTA_COLS).count = static_cast<uint16_t>(c.cols);
        Axis(YTA_ROWS).header = Axis(YTA_COLS).header = static_cast<uint16_t>(c.header);
        state_ = YiTableState{};
        Layout(400, 300);
        YiHeadlessTableCalls().clear();
        for (int axis : {YI_TROWS, YI_TCOLS}) {
            YiTableSetBar(T(), &state_, axis);
            EXPECT_EQ(YiTableFitLines(T(), &state_, 1, true, axis, true, true), 0) << c.rows;
            EXPECT_LE(Axis(axis).first, std::max<int>(Axis(axis).count, 1)) << c.rows;
        }
        for (const YiHeadlessTableCall& bar : Calls("setBar")) {
            EXPECT_EQ(bar.d, int{YI_TBAR_DISABLED}) << c.rows;
            EXPECT_LE(bar.a, bar.b) << c.rows;
        }
        // The data region shows nothing: every cell painted is a header cell, once.
        int cells = 0;
        YiTablePainter painter{&cells, [](void*, const YiTableRect&) {},
                               [](void* n, const YiTableCellPaint& cell) {
                                   ++*static_cast<int*>(n);
                                   EXPECT_TRUE(cell.header);
                               },
                               [](void*, const YiTableRect&) {}};
        YiTablePaint(T(), &state_, state_.client, painter);
        EXPECT_LE(cells, c.rows * c.cols) << c.rows;
        EXPECT_LE(YiTablePrefSize(T()) >> 16, 0xFFFEu);
    }
}

TEST_F(TableGeomTest, CellRectangles) {
    Open(30, 5);
    Layout(Width(4) + 16, Height(10) + 10); // ten whole data rows and half of the next
    Axis(YTA_ROWS).first = 5;
    Axis(YTA_COLS).first = 2;
    Line(YTA_ROWS, 7).flags &= ~uint32_t{YTL_VISIBLE};
    struct Case {
        uint16_t row, col;
        unsigned flags;
        bool shown;
        YiTableRect rect;
    } const cases[] = {
        {5, 2, 0, true, {52, 22, 101, 41}},             // the data origin
        {6, 3, 0, true, {102, 42, 151, 61}},            // one line further each way
        {8, 2, 0, true, {52, 62, 101, 81}},             // the hidden row 7 takes no room
        {1, 1, 0, true, {2, 2, 51, 21}},                // the corner
        {1, 3, 0, true, {102, 2, 151, 21}},             // a header row over scrolled columns
        {9, 1, 0, true, {2, 82, 51, 101}},              // a fixed column
        {4, 2, 0, false, {}},                           // scrolled away above
        {4, 2, YI_TCR_ORIGIN, true, {52, 22, 101, 41}}, // ... at the data origin
        {15, 2, 0, true, {52, 202, 101, 221}},          // the last whole row
        {16, 2, 0, false, {}},                          // runs past the region's end
        {16, 2, YI_TCR_CLIP, true, {52, 222, 101, 232}},
        {17, 2, YI_TCR_CLIP, false, {}}, // below the end entirely
        {0, 2, YI_TCR_ORIGIN, false, {}},
        {31, 2, YI_TCR_ORIGIN, false, {}},
        {5, 9, YI_TCR_ORIGIN, false, {}},
    };
    for (const Case& c : cases) {
        YiTableRect r{-9, -9, -9, -9};
        const bool shown = YiTableCellRect(T(), &state_, c.row, c.col, &r, nullptr, c.flags);
        EXPECT_EQ(shown, c.shown) << c.row << "," << c.col;
        if (!shown || !c.shown) continue;
        EXPECT_EQ(r.left, c.rect.left) << c.row << "," << c.col;
        EXPECT_EQ(r.top, c.rect.top) << c.row << "," << c.col;
        EXPECT_EQ(r.right, c.rect.right) << c.row << "," << c.col;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.row << "," << c.col;
    }
}

TEST_F(TableGeomTest, AHiddenLineWhereAShownOneIsNeededIsReported) {
    Open(30, 8);
    Layout(400, 300);
    Line(YTA_ROWS, 3).flags &= ~uint32_t{YTL_VISIBLE};
    YiTableRect r{};
    EXPECT_FALSE(YiTableCellRect(T(), &state_, 3, 2, &r, nullptr, YI_TCR_QUIET));
    EXPECT_EQ(Log().find("ASSERTION FAILED"), std::string::npos) << Log();
    EXPECT_FALSE(YiTableCellRect(T(), &state_, 3, 2, &r, nullptr, 0));
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itable\" line"), std::string::npos) << Log();
    // No state record: the diagnostic and a neutral answer.
    EXPECT_FALSE(YiTableCellRect(T(), nullptr, 2, 2, &r, nullptr, 0));
    EXPECT_EQ(YiTableFitLines(T(), nullptr, 2, true, YI_TROWS, true, false), 0);
    YiTableLayout(T(), nullptr, 10, 10);
    YiTableSetBar(T(), nullptr, YI_TROWS);
    EXPECT_TRUE(Calls("setBar").empty());
}

TEST_F(TableGeomTest, ACellsLookComesFromItsRecord) {
    Open(5, 5);
    Layout(400, 300);
    YTableRow* row = YTableAddRow(&Part().store, 3, true);
    ASSERT_NE(row, nullptr);
    auto* cell = static_cast<YTableCellEx*>(YTableAddCell(&Part().store, row, 2));
    ASSERT_NE(cell, nullptr);
    cell->fgc = 0x77; // a made-up object ID: the rectangle only hands it on
    YiTableRect r{};
    YiTableCellLook look{1, 1, 1};
    ASSERT_TRUE(YiTableCellRect(T(), &state_, 3, 2, &r, &look, 0));
    EXPECT_EQ(look.fgc, 0x77u);
    EXPECT_EQ(look.bgc, 0u);
    EXPECT_EQ(look.font, 0u);
    cell->fgc = 0;
}

TEST_F(TableGeomTest, LinesThatFit) {
    Open(100, 5);
    Layout(Width(4) + 16, Height(10) + 5); // ten rows and a quarter
    EXPECT_EQ(YiTableFitLines(T(), &state_, 2, true, YI_TROWS, false, false), 10);
    EXPECT_EQ(YiTableFitLines(T(), &state_, 100, false, YI_TROWS, false, false), 10);
    EXPECT_EQ(YiTableFitLines(T(), &state_, 96, true, YI_TROWS, false, false), 5);
    // Stored from near the end: the first visible line moves back so the page is full.
    EXPECT_EQ(YiTableFitLines(T(), &state_, 96, true, YI_TROWS, true, false), 10);
    EXPECT_EQ(Axis(YTA_ROWS).first, 91);
    // Backward with store: the page that ends at the line.
    EXPECT_EQ(YiTableFitLines(T(), &state_, 50, false, YI_TROWS, true, false), 10);
    EXPECT_EQ(Axis(YTA_ROWS).first, 41);
    // Hidden lines are passed; they count only when asked.
    Hide(YTA_ROWS, 4, 6);
    EXPECT_EQ(YiTableFitLines(T(), &state_, 2, true, YI_TROWS, false, false), 10);
    EXPECT_EQ(YiTableFitLines(T(), &state_, 2, true, YI_TROWS, false, true), 13);
    // A line taller than the region still counts as one; a header line asks from the first
    // data line.
    Line(YTA_ROWS, 20).size = 1000;
    EXPECT_EQ(YiTableFitLines(T(), &state_, 20, true, YI_TROWS, false, false), 1);
    EXPECT_EQ(YiTableFitLines(T(), &state_, 0, true, YI_TROWS, false, false), 10);
}

TEST_F(TableGeomTest, BarRanges) {
    // One after the other on a table of 100 rows, one header row, ten rows fitting.
    struct Step {
        const char* name;
        uint16_t count, first; // set before the bar (0: left as it is)
        int minimum, maximum, position;
        unsigned arrows;
        uint16_t firstAfter;
    } const steps[] = {
        {"at the top", 0, 0, 2, 91, 2, YI_TBAR_NOUP, 2},
        {"in the middle", 0, 50, 2, 91, 50, YI_TBAR_BOTH, 50},
        {"past the last page: pulled back", 0, 95, 2, 91, 91, YI_TBAR_NODOWN, 91},
        {"the count shrinks: the last page full again", 50, 0, 2, 41, 41, YI_TBAR_NODOWN, 41},
        {"everything fits", 8, 0, 2, 2, 2, YI_TBAR_DISABLED, 2},
    };
    Open(100, 5);
    Layout(Width(4) + 16, Height(10));
    for (const Step& s : steps) {
        if (s.count) {
            Axis(YTA_ROWS).count = s.count;
            state_.flags &= ~uint16_t{YITS_LINEMARKS};
        }
        if (s.first) Axis(YTA_ROWS).first = s.first;
        YiHeadlessTableCalls().clear();
        YiTableSetBar(T(), &state_, YI_TROWS);
        const auto calls = Calls("setBar");
        ASSERT_EQ(calls.size(), 1u) << s.name;
        EXPECT_EQ(calls[0].window, 0xB0u) << s.name;
        EXPECT_EQ(calls[0].a, s.minimum) << s.name;
        EXPECT_EQ(calls[0].b, s.maximum) << s.name;
        EXPECT_EQ(calls[0].c, s.position) << s.name;
        EXPECT_EQ(calls[0].d, static_cast<int>(s.arrows)) << s.name;
        EXPECT_EQ(Axis(YTA_ROWS).first, s.firstAfter) << s.name;
    }
}

TEST_F(TableGeomTest, BarsCountOnlyShownLines) {
    Open(100, 5);
    Layout(Width(4) + 16, Height(10));
    Hide(YTA_ROWS, 5, 9);    // five rows before the ones shown
    Hide(YTA_ROWS, 97, 100); // four at the end
    Axis(YTA_ROWS).first = 20;
    YiTableSetBar(T(), &state_, YI_TROWS);
    auto calls = Calls("setBar");
    ASSERT_EQ(calls.size(), 1u);
    // Rows 87..96 make the last page: 87 - 5 hidden. Row 20 - 5 hidden.
    EXPECT_EQ(calls[0].a, 2);
    EXPECT_EQ(calls[0].b, 82);
    EXPECT_EQ(calls[0].c, 15);
    EXPECT_EQ(state_.barMax[YI_TROWS], 92); // row 100 less the eight hidden before it
    EXPECT_FALSE(state_.flags & YITS_ROWSALL);
    EXPECT_TRUE(state_.flags & YITS_ROWRANGE);
    // A hidden header row lowers the minimum too; far down the position is counted from the
    // end.
    Hide(YTA_ROWS, 1, 1);
    Axis(YTA_ROWS).first = 80;
    YiHeadlessTableCalls().clear();
    YiTableSetBar(T(), &state_, YI_TROWS);
    calls = Calls("setBar");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(calls[0].b, 81);
    EXPECT_EQ(calls[0].c, 74);
}

TEST_F(TableGeomTest, AFullSixteenBitTableLaysOutAndScrolls) {
    Open(65535, 3);
    Layout(Width(2) + 16, Height(10));
    YiTableSetBar(T(), &state_, YI_TROWS);
    auto calls = Calls("setBar");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 2);
    EXPECT_EQ(calls[0].b, 65526);
    // Scrolled to the end: the last row is drawn at the bottom of the data region.
    Axis(YTA_ROWS).first = 65535;
    YiTableSetBar(T(), &state_, YI_TROWS);
    EXPECT_EQ(Axis(YTA_ROWS).first, 65526);
    YiTableRect r{};
    ASSERT_TRUE(YiTableCellRect(T(), &state_, 65535, 2, &r, nullptr, 0));
    EXPECT_EQ(r.bottom + 1, state_.data.bottom);
    // Every data row as tall as it can be: sums far beyond 32 bits of 16-bit coordinates.
    Line(YTA_ROWS, 1);
    Axis(YTA_ROWS).def.size = 65535;
    Axis(YTA_ROWS).def.lineWidth = 255;
    state_.flags &= ~uint16_t{YITS_LINEMARKS};
    Layout(Width(2) + 16, Height(10));
    YiTableSetBar(T(), &state_, YI_TROWS);
    ASSERT_TRUE(YiTableCellRect(T(), &state_, Axis(YTA_ROWS).first, 2, &r, nullptr, YI_TCR_CLIP));
    EXPECT_LE(r.bottom, YI_TCOORD);
    EXPECT_EQ(YiTablePrefSize(T()) >> 16, 0xFFFEu);
    // In raster mode a line's size times a large raster stays within the coordinates.
    Plain().flags |= YPL_SIZERASTER_VALUE;
    Part().yraster = 255;
    Part().xraster = 255;
    EXPECT_EQ(YiTableLineSize(T(), YI_TROWS, 5), YI_TCOORD);
    EXPECT_EQ(YiTableLineRoom(T(), YI_TROWS, 5), YI_TCOORD + 255);
}

TEST_F(TableGeomTest, RasterAndRasterSizes) {
    Open(5, 5);
    Part().flags &= ~uint32_t{YTF_FIELDSHADOW_VALUE};
    Part().xraster = 7;
    Part().yraster = 11;
    EXPECT_EQ(YiTableRaster(T()), (11u << 16) | 7u);
    // One stored dimension replaces the inherited one.
    Part().yraster = 0;
    const auto parent = static_cast<uint32_t>(YiInqval(Find(dialog_, "W"), YA_Raster, 0));
    EXPECT_EQ(YiTableRaster(T()), (parent & 0xFFFF0000u) | 7u);
    // Raster mode: units times the raster, + 4 with `.fieldshadow`, + 4 with a header shadow
    // on either axis; the grid line after it.
    Part().yraster = 11;
    Plain().flags |= YPL_SIZERASTER_VALUE;
    Line(YTA_ROWS, 2).size = 2;
    EXPECT_EQ(YiTableLineSize(T(), YI_TROWS, 2), 22);
    Part().flags |= YTF_FIELDSHADOW_VALUE;
    EXPECT_EQ(YiTableLineSize(T(), YI_TROWS, 2), 26);
    Axis(YTA_COLS).flags |= YTAF_HEADSHADOW;
    EXPECT_EQ(YiTableLineSize(T(), YI_TROWS, 2), 30);
    EXPECT_EQ(YiTableLineRoom(T(), YI_TROWS, 2), 31);
    Line(YTA_ROWS, 2).flags &= ~uint32_t{YTL_VISIBLE};
    EXPECT_EQ(YiTableLineRoom(T(), YI_TROWS, 2), 0);
    EXPECT_EQ(YiTableLineRoom(T(), YI_TROWS, 6), 0); // past the count
}

TEST_F(TableGeomTest, PreferredSize) {
    Open(3, 2); // rows 20 each, columns 50 each with their grid lines
    struct Case {
        const char* name;
        uint8_t border;
        bool sensitive, vOptional, hOptional;
        int8_t xauto, yauto;
        uint16_t width, height;
        uint32_t w, h;
    } const cases[] = {
        {"not sensitive: at least 2", 0, false, false, false, 1, 1, 0, 0, 2 + 16 + 100,
         2 + 16 + 60},
        {"sensitive: at least 6", 2, true, false, false, 1, 1, 0, 0, 6 + 16 + 100, 6 + 16 + 60},
        {"twice the border", 5, true, false, false, 1, 1, 0, 0, 10 + 16 + 100, 10 + 16 + 60},
        {"optional bars of an automatic size", 0, false, true, true, 1, 1, 0, 0, 2 + 100, 2 + 60},
        {"optional bars of a set size", 0, false, true, true, 1, 1, 30, 30, 2 + 16 + 100,
         2 + 16 + 60},
        {"optional bars, not automatic", 0, false, true, true, 0, 0, 0, 0, 2 + 16 + 100,
         2 + 16 + 60},
    };
    for (const Case& c : cases) {
        Part().borderwidth = c.border;
        Base().flags = c.sensitive ? Base().flags | YOB_SENSITIVE_VALUE
                                   : Base().flags & ~uint32_t{YOB_SENSITIVE_VALUE};
        uint32_t& f = Part().flags;
        f = c.vOptional ? f | YTF_VSB_VALUE : f & ~uint32_t{YTF_VSB_VALUE};
        f = c.hOptional ? f | YTF_HSB_VALUE : f & ~uint32_t{YTF_HSB_VALUE};
        Plain().xauto = c.xauto;
        Plain().yauto = c.yauto;
        Plain().width = c.width;
        Plain().height = c.height;
        const uint32_t size = YiTablePrefSize(T());
        EXPECT_EQ(size & 0xFFFF, c.w) << c.name;
        EXPECT_EQ(size >> 16, c.h) << c.name;
    }
    // Hidden lines take no room; the header lines only while their part is shown.
    Line(YTA_COLS, 2).flags &= ~uint32_t{YTL_VISIBLE};
    Axis(YTA_ROWS).flags &= ~uint32_t{YTAF_HEADVISIBLE};
    const uint32_t size = YiTablePrefSize(T());
    EXPECT_EQ(size & 0xFFFF, 2u + 16 + 50);
    EXPECT_EQ(size >> 16, 2u + 16 + 40);
}

TEST_F(TableGeomTest, SelectionPredicate) {
    Open(4, 4);
    struct Case {
        uint16_t anchorRow, anchorCol;
        const char* shown; // rows 1..4 of columns 1..4, 'x' selected
    } const cases[] = {
        {0, 3, "..x...x...x...x."},
        {2, 0, "....xxxx........"},
        {2, 3, "......x........."},
        {0, 0, "................"},
    };
    for (const Case& c : cases) {
        Axis(YTA_ROWS).single = c.anchorRow;
        Axis(YTA_COLS).single = c.anchorCol;
        std::string shown;
        for (uint16_t r = 1; r <= 4; ++r)
            for (uint16_t col = 1; col <= 4; ++col)
                shown += YiTableShownSelected(T(), r, col) ? 'x' : '.';
        EXPECT_EQ(shown, c.shown) << c.anchorRow << "," << c.anchorCol;
    }
    // Multiple and extended: the cell's own selected flag; the anchors do not matter.
    Part().selstyle = YEN_multiple;
    YTableRow* row = YTableAddRow(&Part().store, 3, false);
    ASSERT_NE(row, nullptr);
    YTableCell* cell = YTableAddCell(&Part().store, row, 4);
    ASSERT_NE(cell, nullptr);
    cell->flags |= YTC_ACTIVE;
    EXPECT_TRUE(YiTableShownSelected(T(), 3, 4));
    EXPECT_FALSE(YiTableShownSelected(T(), 2, 3));
    Part().selstyle = YEN_extended;
    EXPECT_TRUE(YiTableShownSelected(T(), 3, 4));
    EXPECT_FALSE(YiTableShownSelected(T(), 5, 4)); // past the count
}

} // namespace
