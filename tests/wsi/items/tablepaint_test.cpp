// The table paint walk over a recording painter: regions in order, only the lines in the clip
// box, resize zones rebuilt for every shown line, selected colours, cell texts through a
// format, text placement by alignment, sunken and shadowed cells, the empty rest, and the focus
// marks drawn again after a paint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "table_fixture.h"

namespace {

// What a paint handed to the painter, in order.
struct Recorded {
    std::vector<YiTableCellPaint> cells; // each pointing to its copy of the text
    std::deque<std::string> texts;       // the walk reuses its text buffer
    std::vector<YiTableRect> grid, empty;

    YiTablePainter painter() {
        return {
            this,
            [](void* c, const YiTableRect& r) { static_cast<Recorded*>(c)->grid.push_back(r); },
            [](void* c, const YiTableCellPaint& cell) {
                auto& r = *static_cast<Recorded*>(c);
                r.texts.push_back(cell.text);
                r.cells.push_back(cell);
                r.cells.back().text = r.texts.back().c_str();
            },
            [](void* c, const YiTableRect& r) { static_cast<Recorded*>(c)->empty.push_back(r); }};
    }
};

class TablePaintTest : public TableWindowTest {
  protected:
    Recorded Paint(const YiTableRect& clip) {
        Recorded r;
        YiTablePaint(T(), &state_, clip, r.painter());
        return r;
    }
    Recorded PaintAll() { return Paint(state_.client); }
    // Where each painted cell is: "row,col".
    static std::vector<std::string> Where(const Recorded& r) {
        std::vector<std::string> out;
        for (const YiTableCellPaint& c : r.cells) out.push_back(Name(c));
        return out;
    }
    // A painted cell's name from its text, which the test sets to "row,col".
    static std::string Name(const YiTableCellPaint& c) { return c.text; }
    void Label(int rows, int cols) {
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                YTableRow* row = YTableAddRow(&Part().store, static_cast<uint16_t>(r), false);
                ASSERT_NE(row, nullptr);
                YTableCell* cell = YTableAddCell(&Part().store, row, static_cast<uint16_t>(c));
                ASSERT_NE(cell, nullptr);
                if (!(cell->flags & YTC_FOL_CONTENT)) YMemFree(cell->content);
                const std::string name = std::to_string(r) + "," + std::to_string(c);
                cell->content = YMemStrdup(name.c_str());
                cell->flags &= ~uint32_t{YTC_INH_CONTENT | YTC_FOL_CONTENT};
            }
    }
};

TEST_F(TablePaintTest, RegionsInOrderEachCellOnce) {
    Open(4, 3);
    Label(4, 3);
    Layout(400, 300);
    const Recorded r = PaintAll();
    const std::vector<std::string> expected = {
        "1,1",                                    // the corner
        "1,2", "1,3",                             // the header row
        "2,1", "3,1", "4,1",                      // the fixed column
        "2,2", "2,3", "3,2", "3,3", "4,2", "4,3", // the data
    };
    EXPECT_EQ(Where(r), expected);
    // One grid line a row and one a column in each region (corner 1 + 1, header row 1 + 2,
    // fixed column 3 + 1, data 3 + 2), each through all the region's cells; the rest of each
    // region beside and below the cells.
    EXPECT_EQ(r.grid.size(), 2u + 3u + 4u + 5u);
    const YiTableRect& d = state_.data;
    int across = 0, down = 0;
    for (const YiTableRect& g : r.grid) {
        if (g.left < d.left || g.top < d.top) continue; // another region's
        if (g.bottom - g.top == 1) {
            ++across;
            EXPECT_EQ(g.left, d.left);
            EXPECT_EQ(g.right, d.left + 2 * 50);
        } else {
            ++down;
            EXPECT_EQ(g.right - g.left, 1);
            EXPECT_EQ(g.top, d.top);
            EXPECT_EQ(g.bottom, d.top + 3 * 20);
        }
    }
    EXPECT_EQ(across, 3);
    EXPECT_EQ(down, 2);
    EXPECT_FALSE(r.empty.empty());
    for (const YiTableCellPaint& c : r.cells) {
        const bool header = c.text[0] == '1' || c.text[2] == '1';
        EXPECT_EQ(c.header, header) << c.text;
    }
}

TEST_F(TablePaintTest, OnlyTheLinesInTheClipBox) {
    Open(65535, 8);
    Label(12, 3);
    Layout(Width(7) + 16, Height(20));
    // Rows 4 and 5 (y 62..101), columns 2 and 3 (x 52..151): the data region alone.
    const Recorded r = Paint({60, 65, 140, 95});
    const std::vector<std::string> expected = {"4,2", "4,3", "5,2", "5,3"};
    EXPECT_EQ(Where(r), expected);
    // A whole paint of the full table draws only the rows shown.
    const Recorded all = PaintAll();
    EXPECT_EQ(all.cells.size(), 21u * 8u);
    for (const YiTableCellPaint& c : all.cells) EXPECT_LE(c.rect.bottom, state_.data.bottom);
}

TEST_F(TablePaintTest, ZonesForEveryShownSizeableLine) {
    Open(30, 6);
    Layout(Width(5) + 16, Height(10));
    Line(YTA_ROWS, 1).flags |= YTL_SIZEABLE; // a header row
    Line(YTA_ROWS, 3).flags |= YTL_SIZEABLE;
    Line(YTA_ROWS, 25).flags |= YTL_SIZEABLE; // scrolled out of sight
    Line(YTA_COLS, 1).flags |= YTL_SIZEABLE;  // the fixed column
    Line(YTA_COLS, 4).flags |= YTL_SIZEABLE;
    Line(YTA_COLS, 4).lineWidth = 0; // an empty zone
    const auto zones = [&](int axis) {
        std::vector<int> out;
        for (const YiTableZone& z : state_.zones[axis]) out.push_back(z.index);
        return out;
    };
    // Even a paint of one cell knows every zone; a second paint does not add them again.
    for (int pass = 0; pass < 2; ++pass) {
        Paint({60, 30, 61, 31});
        EXPECT_EQ(zones(YTA_ROWS), (std::vector<int>{1, 3}));
        EXPECT_EQ(zones(YTA_COLS), (std::vector<int>{1, 4}));
    }
    const YiTableZone& row = state_.zones[YTA_ROWS][1];
    EXPECT_EQ(row.rect.left, state_.data.left); // the data region wide
    EXPECT_EQ(row.rect.right, state_.data.right);
    EXPECT_EQ(row.rect.top, state_.data.top + 20 + 19); // below row 3's cells
    EXPECT_EQ(row.rect.bottom, row.rect.top + 1);
    const YiTableZone& header = state_.zones[YTA_ROWS][0];
    EXPECT_EQ(header.rect.left, state_.headRows.left); // the header rows' region wide
    EXPECT_EQ(header.rect.top, state_.frame.top + 19);
    const YiTableZone& col = state_.zones[YTA_COLS][1];
    EXPECT_EQ(col.rect.left, col.rect.right); // width 0
    EXPECT_EQ(col.rect.top, state_.data.top);
    EXPECT_EQ(col.rect.bottom, state_.data.bottom);
}

TEST_F(TablePaintTest, SelectedCellsSwapTheirColours) {
    Open(4, 4);
    Label(4, 4);
    Layout(400, 300);
    Base().fgc = 0x51; // made-up colour IDs: the walk only hands them on
    Base().bgc = 0x52;
    Axis(YTA_ROWS).headFgc = 0x53;
    Axis(YTA_COLS).single = 3; // single style, anchor [0,3]: the whole column
    const Recorded r = PaintAll();
    std::set<std::string> selected;
    for (const YiTableCellPaint& c : r.cells) {
        if (!c.selected) {
            EXPECT_EQ(c.bgc, 0x52u) << c.text;
            continue;
        }
        selected.insert(c.text);
        const bool headerRow = c.text[0] == '1';
        EXPECT_EQ(c.fgc, 0x52u) << c.text;
        EXPECT_EQ(c.bgc, headerRow ? 0x53u : 0x51u) << c.text;
    }
    EXPECT_EQ(selected, (std::set<std::string>{"1,3", "2,3", "3,3", "4,3"}));
    EXPECT_EQ(state_.selRow[0], 1);
    EXPECT_EQ(state_.selRow[1], 4);
    EXPECT_EQ(state_.selCol[0], 3);
    EXPECT_EQ(state_.selCol[1], 3);
    Base().fgc = Base().bgc = 0;
    Axis(YTA_ROWS).headFgc = 0;
}

TEST_F(TablePaintTest, CellTextThroughTheFormatElseTheContent) {
    Open(3, 3, ".content[2,2] \"5551234\"; .format[2,3] Phone; .content[2,3] \"5551234\";",
         "format Phone { 0: \"=999-9999\"; }\n");
    EXPECT_STREQ(YiTableCellText(T(), 2, 2), "5551234");
    EXPECT_STREQ(YiTableCellText(T(), 2, 3), "555-1234");
    EXPECT_STREQ(YiTableCellText(T(), 3, 3), "");
    EXPECT_STREQ(YiTableCellText(T(), 9, 9), "");
    const std::string longText(5000, 'x');
    Label(1, 1);
    YTableRow* row = YTableAddRow(&Part().store, 1, false);
    YTableCell* cell = YTableAddCell(&Part().store, row, 1);
    YMemFree(cell->content);
    cell->content = YMemStrdup(longText.c_str());
    EXPECT_EQ(YiTableCellText(T(), 1, 1), longText);
}

TEST_F(TablePaintTest, TextPlacement) {
    const YiTableRect cell{10, 20, 110, 60};
    struct Case {
        unsigned rowAlign, colAlign;
        YiTableRect text;
    } const cases[] = {
        {0, 0, {10, 20, 40, 30}}, {1, 0, {10, 35, 40, 45}},  {2, 0, {10, 50, 40, 60}},
        {0, 1, {45, 20, 75, 30}}, {0, 2, {80, 20, 110, 30}}, {1, 2, {80, 35, 110, 45}},
    };
    for (const Case& c : cases) {
        const YiTableRect r = YiTableTextRect(cell, 30, 10, c.rowAlign, c.colAlign);
        EXPECT_EQ(r.left, c.text.left) << c.rowAlign << c.colAlign;
        EXPECT_EQ(r.top, c.text.top) << c.rowAlign << c.colAlign;
        EXPECT_EQ(r.right, c.text.right) << c.rowAlign << c.colAlign;
        EXPECT_EQ(r.bottom, c.text.bottom) << c.rowAlign << c.colAlign;
    }
    // In a paint: alignment 2 of the column flush right, alignment 1 of the row centred. One
    // line is handed with its room to align in, unmeasured; several lines are measured and
    // placed.
    Open(3, 3);
    Label(3, 3);
    YTableCell* two = YTableAddCell(&Part().store, YTableAddRow(&Part().store, 3, false), 3);
    YMemFree(two->content);
    two->content = YMemStrdup("3,3\nab");
    Layout(400, 300);
    Line(YTA_COLS, 3).flags |= 2u << YTL_ALIGN_SHIFT;
    Line(YTA_ROWS, 2).flags |= 1u << YTL_ALIGN_SHIFT;
    Line(YTA_ROWS, 3).flags |= 1u << YTL_ALIGN_SHIFT;
    int seen = 0;
    for (const YiTableCellPaint& c : PaintAll().cells) {
        const std::string name = c.text;
        if (name != "2,3" && name != "3,3\nab") {
            EXPECT_TRUE(c.singleLine) << name;
            continue;
        }
        ++seen;
        EXPECT_EQ(c.align, 2u);
        EXPECT_EQ(c.valign, 1u);
        EXPECT_EQ(c.singleLine, name == "2,3");
        EXPECT_EQ(c.textRect.right, c.rect.right);
        EXPECT_LE(std::abs((c.textRect.top - c.rect.top) - (c.rect.bottom - c.textRect.bottom)), 1);
        if (c.singleLine) {
            EXPECT_EQ(c.textRect.left, c.rect.left);
            EXPECT_EQ(c.textRect.top, c.rect.top);
        } else {
            EXPECT_EQ(c.textRect.right - c.textRect.left, 3 * 8);
            EXPECT_EQ(c.textRect.bottom - c.textRect.top, 2 * YiHeadlessTable().lineHeight);
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(TablePaintTest, SunkenShadowedAndGrayedCells) {
    Open(3, 3);
    Label(3, 3);
    Layout(400, 300);
    Part().flags |= YTF_FIELDSHADOW_VALUE;
    Part().flags &= ~uint32_t{YTF_FIELDFOCUSABLE_VALUE}; // each cell's own flag decides
    Axis(YTA_ROWS).flags |= YTAF_HEADSHADOW;
    Base().flags |= YOB_REAL_SENSITIVE | YOB_SENSITIVE_VALUE;
    for (uint16_t r = 1; r <= 3; ++r)
        for (uint16_t c = 1; c <= 3; ++c) {
            YTableCell* cell =
                YTableAddCell(&Part().store, YTableAddRow(&Part().store, r, false), c);
            cell->flags = r == 2 && c == 2 ? cell->flags | YTC_SENSITIVE
                                           : cell->flags & ~uint32_t{YTC_SENSITIVE};
        }
    Layout(400, 300);
    for (const YiTableCellPaint& c : PaintAll().cells) {
        const std::string name = c.text;
        EXPECT_FALSE(c.grayed) << name;
        EXPECT_EQ(c.sunken, name == "2,2") << name;
        if (name == "2,2") {
            EXPECT_EQ(c.textRect.left, c.rect.left + 2);
            EXPECT_EQ(c.textRect.top, c.rect.top + 2);
        }
        // The header row's cells (not the corner's: its look is the columns') shrink by 4.
        EXPECT_EQ(c.shadow, name == "1,2" || name == "1,3") << name;
        if (c.shadow) {
            EXPECT_EQ(c.rect.right - c.rect.left, 49 - 4) << name;
        }
    }
    Base().flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    for (const YiTableCellPaint& c : PaintAll().cells) {
        EXPECT_TRUE(c.grayed);
        EXPECT_FALSE(c.sunken);
    }
}

TEST_F(TablePaintTest, TheEmptyRestBesideAndBelow) {
    Open(3, 3);
    Layout(400, 300);
    const Recorded r = PaintAll();
    // Data: columns end at 52 + 100, rows at 22 + 40.
    bool beside = false, below = false;
    for (const YiTableRect& e : r.empty) {
        beside |= e.left == 152 && e.top == state_.data.top && e.right == state_.data.right &&
                  e.bottom == 62;
        below |= e.left == state_.data.left && e.top == 62 && e.bottom == state_.data.bottom;
    }
    EXPECT_TRUE(beside);
    EXPECT_TRUE(below);
}

TEST_F(TablePaintTest, FocusMarksFollowTheFocus) {
    Open(5, 5);
    Layout(400, 300);
    Axis(YTA_ROWS).focus = 3;
    Axis(YTA_COLS).focus = 2;
    YiTableToggleFocus(T(), &state_);
    EXPECT_TRUE(Calls("toggleFocus").empty()); // no focus, nothing drawn
    state_.flags |= YITS_FOCUS;
    YiTableToggleFocus(T(), &state_);
    auto calls = Calls("toggleFocus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(calls[0].b, 1);
    YiTableRect cell{};
    ASSERT_TRUE(YiTableCellRect(T(), &state_, 3, 2, &cell, nullptr, 0));
    EXPECT_EQ(state_.focusRect.top, cell.top);
    // A paint draws over the highlight: it is drawn again, the frame stays.
    YiHeadlessTableCalls().clear();
    PaintAll();
    calls = Calls("toggleFocus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 0);
    EXPECT_EQ(calls[0].b, 1);
    // Focus lost: both taken away.
    YiHeadlessTableCalls().clear();
    state_.flags &= ~uint16_t{YITS_FOCUS};
    YiTableToggleFocus(T(), &state_);
    calls = Calls("toggleFocus");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a, 1);
    EXPECT_EQ(calls[0].b, 1);
    EXPECT_FALSE(state_.flags & (YITS_FRAMEDRAWN | YITS_CELLDRAWN));
}

} // namespace
