// Table selection on a 5 x 3 grid with one header row and one header column: what a click
// takes by the selection modes, the three styles, blocks, and the selection as exported text.
#include <cstring>
#include <string>

#include "file/alloc.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "tablegrid.h"

namespace {

// Fixture over TableGridTest whose helpers drive YTableSelectCell, YTableHeaderHit and
// YTableSelectionText and read the outcome back as strings, so each expectation compares one short
// text.
class TableSelTest : public TableGridTest {
  protected:
    void SetUp() override {
        TableGridTest::SetUp();
        // Row 1 and column 1 become headers; the header-hit cases on [1,x] and [x,1], and the "0"
        // first row and column in every Active() string, depend on this.
        Rows().header = 1, Cols().header = 1;
    }
    // Sets the modes sel_row, sel_column, sel_header, sel_single from "rchs" letters.
    void Modes(const char* on) {
        const unsigned modes[] = {YEN_sel_row, YEN_sel_column, YEN_sel_header, YEN_sel_single};
        const char letters[] = "rchs";
        // Every call writes all four modes, so a letter left out switches that mode off rather
        // than keeping its earlier value.
        for (int k = 0; k < 4; ++k)
            P().selection[modes[k] - YTF_SELFIRST] = std::strchr(on, letters[k]) != nullptr;
    }
    // The selected states by rows: '1' or '0' per cell, rows separated by '|'.
    std::string Active() {
        std::string out;
        for (unsigned r = 1; r <= Rows().count; ++r) {
            if (r > 1) out += '|';
            for (unsigned c = 1; c <= Cols().count; ++c) {
                YTableCursor cur{};
                // The lookup resolves through the default chain, so a cell without a record of its
                // own reports the state of the default it follows.
                YTableLookupCell(&Store(), static_cast<uint16_t>(r), static_cast<uint16_t>(c),
                                 &cur);
                out += (cur.cell->flags & YTC_ACTIVE) ? '1' : '0';
            }
        }
        return out;
    }
    // Click resets other_ so that Corners() shows only what YTableSelectCell writes back as the
    // block's second corner; the final false is the flag the anchor test passes as true.
    int Click(unsigned row, unsigned col, int kind, bool newAnchor, bool clearFirst = false) {
        cell_ = {static_cast<uint16_t>(row), static_cast<uint16_t>(col)};
        other_ = {};
        return YTableSelectCell(T(), &cell_, &other_, kind, newAnchor, clearFirst, false);
    }
    std::string Corners() {
        return std::to_string(cell_.row) + "," + std::to_string(cell_.col) + ".." +
               std::to_string(other_.row) + "," + std::to_string(other_.col);
    }
    std::string Export(int32_t type) {
        int32_t size = 0;
        char* text = YTableSelectionText(T(), type, 0, &size);
        // A null result, for nothing selected or a selection that is not a rectangle, reads as
        // "none".
        if (!text) return "none";
        std::string out(text);
        // The size includes the terminating NUL: "43" gives 3.
        EXPECT_EQ(size, static_cast<int32_t>(out.size() + 1));
        YMemFree(text);
        return out;
    }
    // Gives cell [row,col] (0: a default) its own selected state.
    void Mark(unsigned row, unsigned col, bool on) {
        YTableStore* t = &Store();
        // Row 0 stands for the defaults row; col 0 for the row's default, or for the global
        // default when row is 0 too.
        YTableRow* r = row ? YTableAddRow(t, static_cast<uint16_t>(row), false) : &t->defaults;
        ASSERT_NE(r, nullptr);
        YTableCell* c = !col ? (row ? YTableRowDefault(t, r) : &t->global)
                             : YTableAddCell(t, r, static_cast<uint16_t>(col));
        ASSERT_NE(c, nullptr);
        // Clearing the inherit and follow bits makes the state the cell's own; YTableApplyDefaults
        // then passes it on to the cells that follow.
        c->flags = (c->flags & ~uint32_t{YTC_INH_ACTIVE | YTC_FOL_ACTIVE | YTC_ACTIVE}) |
                   (on ? uint32_t{YTC_ACTIVE} : 0u);
        YTableApplyDefaults(t);
    }
    YiTableMark cell_{}, other_{};
};

// As the cases show, a header cell gives -1 unless 'h' is among the modes, and with both 'r' and
// 'c' the direction decides: "rc" on [3,2] gives 1 under direction 1 and 2 under direction 2.
TEST_F(TableSelTest, AClickTakesTheCellItsRowOrItsColumnByTheModes) {
    const struct {
        const char* modes;
        int direction;
        unsigned row, col;
        int expect;
    } kCases[] = {
        {"hs", 1, 3, 2, 0}, {"hs", 1, 1, 2, 0},  {"s", 1, 1, 2, -1},  {"r", 1, 3, 2, 1},
        {"rh", 1, 1, 2, 0}, {"r", 1, 1, 2, -1},  {"r", 1, 3, 1, 1},   {"rc", 1, 3, 2, 1},
        {"rc", 2, 3, 2, 2}, {"c", 1, 3, 1, -1},  {"c", 1, 3, 2, 2},   {"ch", 1, 1, 1, 0},
        {"", 1, 3, 2, -1},  {"rc", 1, 1, 2, -1}, {"rch", 2, 3, 2, 2},
    };
    for (const auto& c : kCases) {
        Modes(c.modes);
        Store().direction = static_cast<uint8_t>(c.direction);
        EXPECT_EQ(
            YTableHeaderHit(T(), {static_cast<uint16_t>(c.row), static_cast<uint16_t>(c.col)}),
            c.expect)
            << c.modes << " dir " << c.direction << " [" << c.row << "," << c.col << "]";
    }
}

TEST_F(TableSelTest, StyleSingleKeepsOnePositionAndSkipsInsensitiveCells) {
    // The default style is single; the result is 1 when the selection changed and 0 when it
    // already held.
    EXPECT_EQ(Click(3, 2, 1, true), 1);
    EXPECT_EQ(Rows().single, 3);
    EXPECT_EQ(Cols().single, 2);
    EXPECT_EQ(Click(3, 2, 1, true), 0) << "already selected";
    Put(4, 3, "x");
    // This clears the sensitive flag on the first cell of the first stored row, so the click on
    // [4,3] that follows changes nothing.
    YTableCellAt(&Store().rows[0], 0)->flags &= ~uint32_t{YTC_SENSITIVE};
    EXPECT_EQ(Click(4, 3, 1, true), 0);
    EXPECT_EQ(Rows().single, 3);
    Modes("r");
    EXPECT_EQ(Click(5, 2, 1, true), 1);
    EXPECT_EQ(Rows().single, 5);
    EXPECT_EQ(Cols().single, 0) << "a whole row";
    EXPECT_EQ(Active(), "000|000|000|000|000") << "single keeps no cell states";
    // Row 9 lies past the five rows: nothing changes, and an error with code YE_XXXX and severity
    // YSEV_E is left on the stack.
    EXPECT_EQ(Click(9, 1, 1, true), 0) << "beyond the rows";
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_XXXX, YSEV_E));
}

TEST_F(TableSelTest, StyleMultipleSelectsFromTheAnchor) {
    P().selstyle = YEN_multiple;
    EXPECT_EQ(Click(2, 2, 1, true), 1);
    // Passing false for newAnchor extends from the anchor [2,2] instead of starting anew.
    EXPECT_EQ(Click(3, 3, 1, false), 1);
    EXPECT_EQ(Active(), "000|011|011|000|000") << "the block from the anchor";
    EXPECT_EQ(Corners(), "2,2..3,3");
    EXPECT_EQ(Click(3, 3, 0, true), 1) << "a toggle deselects";
    EXPECT_EQ(Active(), "000|011|010|000|000");
    Modes("r");
    EXPECT_EQ(Click(5, 2, 1, false), 1);
    // The toggle click at [3,3] made that cell the anchor, so rows 3 to 5 are taken whole while
    // row 2 keeps its two cells.
    EXPECT_EQ(Active(), "000|011|111|111|111") << "rows from the anchor's row";
}

TEST_F(TableSelTest, StyleExtendedReplacesTheLastBlock) {
    P().selstyle = YEN_extended;
    EXPECT_EQ(Click(2, 2, 1, true), 1);
    EXPECT_EQ(Click(3, 3, 1, false), 1);
    EXPECT_EQ(Active(), "000|011|011|000|000");
    EXPECT_EQ(Click(4, 2, 1, false), 1);
    // Extended style first undoes the previous block [2,2..3,3], then selects [2,2..4,2].
    EXPECT_EQ(Active(), "000|010|010|010|000") << "the block before is undone";
    EXPECT_EQ(Corners(), "2,2..4,2");
    EXPECT_EQ(Click(5, 3, 1, true, true), 1);
    EXPECT_EQ(Active(), "000|000|000|000|001") << "cleared first";
    Modes("r");
    EXPECT_EQ(Click(3, 2, 1, true, true), 1);
    EXPECT_EQ(Active(), "000|000|111|000|000") << "a data cell takes its row";
    // In row mode the block spans the whole row, header column included.
    EXPECT_EQ(Corners(), "3,1..3,3");
}

TEST_F(TableSelTest, TheAnchorCanKeepItsStateAndTheKindsTakeTheirTargets) {
    P().selstyle = YEN_extended;
    EXPECT_EQ(Click(2, 2, 1, true), 1);
    cell_ = {4, 3};
    // Kind -1 deselects the block [2,2..4,3]; the true last flag then gives the anchor [2,2] back
    // its state.
    EXPECT_EQ(YTableSelectCell(T(), &cell_, &other_, -1, false, false, true), 1);
    EXPECT_EQ(Active(), "000|010|000|000|000") << "deselected the block, the anchor restored";
    cell_ = {3, 3};
    // Kind 2 copies the anchor's state, selected, onto the block [2,2..3,3].
    EXPECT_EQ(YTableSelectCell(T(), &cell_, &other_, 2, false, false, false), 1);
    EXPECT_EQ(Active(), "000|011|011|000|000") << "the anchor's state: selected";
    EXPECT_EQ(Click(2, 3, 0, true), 1) << "toggles [2,3] off";
    EXPECT_EQ(Active(), "000|010|011|000|000");
    // The newAnchor click moved the anchor to [2,3].
    EXPECT_EQ(marks_.anchor.row, 2);
    EXPECT_EQ(marks_.anchor.col, 3);
}

TEST_F(TableSelTest, ABlockIsNormalisedAndChangesOnlyWhatDiffers) {
    YiTableMark a{4, 3}, b{2, 1};
    // The corners are swapped in place into [2,1]..[4,3]; a repeat call returns 0 because no
    // cell's state differs.
    EXPECT_EQ(YTableSetCellBlock(T(), &a, &b, 1), 1);
    EXPECT_EQ(a.row, 2);
    EXPECT_EQ(b.col, 3);
    EXPECT_EQ(YTableSetCellBlock(T(), &a, &b, 1), 0);
    YiTableMark c{3, 1}, d{3, 3};
    EXPECT_EQ(YTableSetCellBlock(T(), &c, &d, 0), 1);
    EXPECT_EQ(Active(), "000|111|000|111|000");
}

TEST_F(TableSelTest, TheSelectionExportsAsTextWhenItIsARectangle) {
    FillAll();
    Put(3, 3, "");
    P().selstyle = YEN_multiple;
    YiTableMark a{2, 2}, b{3, 3};
    YTableSetCellBlock(T(), &a, &b, 1);
    // Fields are tab-separated and each line ends in a newline; the empty [3,3] leaves an empty
    // field.
    EXPECT_EQ(Export(YVL_TEXT), "22\t23\n32\t\n");
    EXPECT_EQ(Export(YVL_FILES), "22;23;32;;") << "a separator after the empty cell too";
    YiTableMark c{4, 2}, d{4, 2};
    YTableSetCellBlock(T(), &c, &d, 1);
    // Adding [4,2] to the 2 x 2 block forms an L, which cannot be exported.
    EXPECT_EQ(Export(YVL_TEXT), "none") << "an L shape";
    YExchange ex{};
    ex.action = 1;
    ex.flags = 1u | 1u << 3;
    ex.object = T();
    // With the selection not a rectangle, the requested record fails and the whole export returns
    // 0.
    EXPECT_EQ(YTableExport(&ex, 1), 0) << "a wanted record cannot be built";
    YTableSetCellBlock(T(), &c, &d, 0);
    EXPECT_EQ(YTableExport(&ex, 1), 1);
    ASSERT_NE(ex.list, nullptr);
    EXPECT_EQ(ex.list[0].type, YVL_TEXT);
    EXPECT_EQ(ex.list[1].type, YVL_FILES);
    // The files record "22;23;32;;" has 10 characters plus the NUL.
    EXPECT_EQ(ex.list[1].size, 11);
    YValueListFree(ex.list);
    int32_t size = 0;
    char* crlf = YTableSelectionText(T(), YVL_TEXT, 6, &size); // "\r\n" line ends
    ASSERT_NE(crlf, nullptr);
    EXPECT_STREQ(crlf, "22\t23\r\n32\t\r\n");
    // 12 characters after conversion plus the NUL give 13.
    EXPECT_EQ(size, 13) << "sized from the converted text";
    YMemFree(crlf);
    P().selstyle = YEN_single;
    // In single style only Rows().single and Cols().single count, and nothing has been set there
    // yet.
    EXPECT_EQ(Export(YVL_TEXT), "none");
    Rows().single = 4, Cols().single = 3;
    EXPECT_EQ(Export(YVL_FILES), "43");
}

// A selected default selects the cells of its lines that say nothing else of their own: the
// column defaults down the columns, the row defaults along the rows.
TEST_F(TableSelTest, ASelectedDefaultExportsTheCellsFollowingIt) {
    FillAll();
    P().selstyle = YEN_multiple;
    Mark(0, 2, true);
    Mark(1, 2, false);
    // Column 2's default is selected; the header row's own unselected [1,2] is left out, so rows 2
    // to 5 remain.
    EXPECT_EQ(Export(YVL_TEXT), "22\n32\n42\n52\n");
    Mark(5, 2, false);
    EXPECT_EQ(Export(YVL_FILES), "22;32;42;");
    Mark(0, 2, false);
    // Under direction 2 the row defaults pass their state along their rows, so the row 3 default
    // selects [3,2] and [3,3] once its header cell is excluded.
    Store().direction = 2;
    Mark(3, 0, true);
    Mark(3, 1, false);
    EXPECT_EQ(Export(YVL_TEXT), "32\t33\n");
    Mark(0, 0, true); // every row without a default of its own: not a rectangle
    EXPECT_EQ(Export(YVL_TEXT), "none");
}

// The box of a selected column default is found from the records, not cell by cell.
TEST_F(TableSelTest, ASelectedColumnOfAHugeTableExportsAtOnce) {
    Size(65535, 65535);
    Rows().header = Cols().header = 0;
    P().selstyle = YEN_multiple;
    Mark(0, 2, true);
    const std::string text = Export(YVL_TEXT);
    // No cell has text, so each of the 65535 rows exports as an empty field followed by its
    // newline.
    EXPECT_EQ(text, std::string(65535, '\n'));
}
} // namespace
