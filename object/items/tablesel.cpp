// Table fields: selecting cells by mouse and keyboard. What a click takes (a cell, its row or
// its column) by the selection modes, blocks of cells set at once, and the three styles:
// `single` keeps one position, `multiple` and `extended` the cells' own selected states.
#include <algorithm>
#include <utility>

#include "file/error.h"
#include "object/core/enums.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

// Where a cell lies relative to the header lines: a row or column index at or below its axis's
// `header` count counts as a header.
struct Hit {
    bool headerRow, headerCol;
};

Hit hitOf(const YTablefieldPart* p, YiTableMark cell) {
    return {cell.row <= p->store.axis[YTA_ROWS].header, cell.col <= p->store.axis[YTA_COLS].header};
}

// Indexes are 1-based, so a 0 row or column (as in `noMark`) is never a table cell; both must also
// be within the axis counts.
bool inTable(const YTableStore* t, YiTableMark m) {
    return m.row && m.col && m.row <= t->axis[YTA_ROWS].count && m.col <= t->axis[YTA_COLS].count;
}

YiTableMark noMark() {
    return {0, 0};
}

// Deselects the stored cells of a block (no default is selected, so no other cell is).
bool clearStored(YTableStore* t, YiTableMark from, YiTableMark to) {
    // Only stored cells that are selected are touched, so the result says whether any state really
    // dropped. The inherited and following marks go with the state, so the cell keeps unselected
    // as its own value.
    bool changed = false;
    for (unsigned i = 0; i < t->rowCount; ++i) {
        YTableRow* r = &t->rows[i];
        if (r->row < from.row || r->row > to.row) continue;
        for (unsigned k = 0; k < r->count; ++k) {
            YTableCell* c = YTableCellAt(r, k);
            if (c->col < from.col || c->col > to.col || !(c->flags & YTC_ACTIVE)) continue;
            c->flags &= ~(YTC_ACTIVE | YTC_INH_ACTIVE | YTC_FOL_ACTIVE);
            changed = true;
        }
    }
    return changed;
}

// The range a click takes in the styles `single` and `multiple` (empty: row 0 and column 0
// of `from` both 0 stand for nothing; a 0 in one of them for the whole line).
struct Range {
    YiTableMark from, to;
    // `any` stays false when the click takes nothing, and callers then do nothing.
    bool any = false;
};

// Column 0 in both corners means the whole row; `cornersOf` later widens it to every column.
void wholeRow(Range* r, YiTableMark cell) {
    *r = {{cell.row, 0}, {cell.row, 0}, true};
}
void wholeCol(Range* r, YiTableMark cell) {
    *r = {{0, cell.col}, {0, cell.col}, true};
}

// In `sel_single` mode a non-header cell (or any cell when headers are selectable) takes just
// itself. In `multiple`, without a new anchor, it takes the block from the anchor. With a new
// anchor that result is final. Otherwise the row and column modes may replace it with a whole
// line. The line choice depends on `direction` when both modes are set.
Range clickRange(const YTablefieldPart* p, YiTableMark cell, YiTableMark anchor, bool newAnchor) {
    const bool multiple = p->selstyle == YEN_multiple;
    const bool selRow = selMode(p, YEN_sel_row), selCol = selMode(p, YEN_sel_column);
    const bool selHeader = selMode(p, YEN_sel_header), selSingle = selMode(p, YEN_sel_single);
    const Hit h = hitOf(p, cell);
    const bool haveAnchor = anchor.row && anchor.col;
    Range r;
    if (selSingle && ((!h.headerRow && !h.headerCol) || selHeader)) {
        r = {cell, cell, true};
        if (multiple && !newAnchor && !selRow && !selCol && haveAnchor) r.from = anchor;
        if (newAnchor) return r;
    }
    const unsigned dir = p->store.direction;
    // Rows are taken with row mode alone, or with both modes in direction 2. With both modes in
    // direction 1, a header column that cannot be selected falls through to the whole-row branch
    // below.
    const bool rowRule = (selRow && !selCol) || (selRow && selCol && dir == 2);
    const bool bothCols = selRow && selCol && dir == 1;
    if (bothCols && (selHeader || !h.headerCol)) {
        wholeCol(&r, cell);
    } else if (rowRule || bothCols) {
        if (!h.headerRow || selHeader) wholeRow(&r, cell);
    } else if (selCol && !selRow) {
        if (!h.headerCol || selHeader) wholeCol(&r, cell);
    }
    // A whole line in `multiple` reaches back to the anchor's line. For example, anchor (3,5) and
    // a click on row 7 give {3,0}..{7,0}, rows 3 to 7.
    const bool line = r.any && (!r.from.row || !r.from.col);
    if (line && multiple && !newAnchor && !selSingle && haveAnchor) {
        if (r.from.row) r.from.row = anchor.row;
        if (r.from.col) r.from.col = anchor.col;
    }
    return r;
}

// A range's corners as cells: a whole row or column spans the other axis.
void cornersOf(const YTableStore* t, const Range& r, YiTableMark* from, YiTableMark* to) {
    *from = r.from;
    *to = r.to;
    // With 10 columns, a whole row 7 ({7,0}..{7,0}) becomes {7,1}..{7,10}.
    if (!from->col) from->col = 1, to->col = t->axis[YTA_COLS].count;
    if (!from->row) from->row = 1, to->row = t->axis[YTA_ROWS].count;
}

// The `single` style keeps one position in the axes' `single` fields. A positive state moves it to
// `r.to`, and a negative state clears it only if it is at `r.to`. Zero clears it anyway. The
// result is true only when the position changes.
bool selectSingle(YTableStore* t, const Range& r, int state) {
    YTableAxis& rows = t->axis[YTA_ROWS];
    YTableAxis& cols = t->axis[YTA_COLS];
    // An insensitive cell can't be taken; line ranges (a 0 corner) skip this check.
    if (r.from.row && r.from.col && !cellSensitive(t, r.from.row, r.from.col)) return false;
    YiTableMark to = state > 0 ? r.to : noMark();
    if (state < 0 && (rows.single != r.to.row || cols.single != r.to.col)) return false;
    if (rows.single == to.row && cols.single == to.col) return false;
    rows.single = to.row;
    cols.single = to.col;
    return true;
}

} // namespace

// Returns 0 when the click takes the cell itself, 1 for its row, 2 for its column and -1 for
// nothing. A header cell goes to 0 only if headers are selectable; a data cell goes to 0 in
// `sel_single` mode.
int YTableHeaderHit(void* table, YiTableMark cell) {
    const YTablefieldPart* p = YTablefieldPartOf(table);
    const bool selRow = selMode(p, YEN_sel_row), selCol = selMode(p, YEN_sel_column);
    const bool selHeader = selMode(p, YEN_sel_header);
    const Hit h = hitOf(p, cell);
    const unsigned dir = p->store.direction;
    if ((h.headerRow || h.headerCol) ? selHeader : selMode(p, YEN_sel_single)) return 0;
    // Row mode wins unless column mode is set too and the direction isn't 1; a header row needs
    // `sel_header`.
    if (selRow && !(selCol && dir != 1) && !(h.headerRow && !selHeader)) return 1;
    if (selCol && !(selRow && dir != 2) && !(h.headerCol && !selHeader)) return 2;
    return -1;
}

// Corners are put in order in the caller's own marks. A block with a corner outside the table
// changes nothing. The result says whether any cell's state changed.
int YTableSetCellBlock(void* table, YiTableMark* from, YiTableMark* to, int state) {
    YTableStore* t = &YTablefieldPartOf(table)->store;
    if (from->row > to->row) std::swap(from->row, to->row);
    if (from->col > to->col) std::swap(from->col, to->col);
    if (!inTable(t, *from) || !inTable(t, *to)) return 0;
    // With no selected default every unrecorded cell is already unselected, so clearing needs only
    // the stored records. Otherwise each cell goes through `setCellActive`.
    if (!state && !defaultsSelected(t)) return clearStored(t, *from, *to);
    bool changed = false;
    for (unsigned r = from->row; r <= to->row; ++r)
        for (unsigned c = from->col; c <= to->col; ++c)
            changed = setCellActive(t, r, c, state != 0) || changed;
    return changed;
}

int YTableSelectRange(void* table, YiTableMark* cell, YiTableMark* other, int newAnchor,
                      int state) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    YiTablefieldData* marks = YTableMarksOf(table);
    // The new anchor is stored before the range is worked out, because `clickRange` reads it from
    // the marks.
    if (newAnchor && marks) marks->anchor = *cell;
    const Range r = clickRange(p, *cell, marks ? marks->anchor : noMark(), newAnchor != 0);
    if (!r.any) return 0;
    if (p->selstyle == YEN_single) {
        *other = r.to;
        return selectSingle(&p->store, r, state);
    }
    // The corners are written back through `cell` and `other`, so the caller sees the whole block
    // taken.
    cornersOf(&p->store, r, cell, other);
    YiTableMark from = *cell, to = *other;
    return YTableSetCellBlock(table, &from, &to, state > 0);
}

// `kind` 0 toggles the clicked cell, 1 selects, 2 copies the anchor's state and any other kind
// deselects. Only the `extended` style is handled here. It sets the block between anchor and cell
// (or whole rows or columns) after first undoing the previous drag block. The block is remembered
// for the next call.
int YTableSelectCell(void* table, YiTableMark* cell, YiTableMark* other, int kind, int newAnchor,
                     int clearFirst, int restoreAnchor) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    YTableStore* t = &p->store;
    if (!inTable(t, *cell)) return Y_RAISE(YE_XXXX, 0);
    YiTablefieldData none{};
    // Without stored marks, the anchor and block writes go to a local record that is dropped on
    // return.
    YiTablefieldData* m = YTableMarksOf(table) ? YTableMarksOf(table) : &none;
    const bool haveAnchor = inTable(t, m->anchor);
    const bool anchorWas = haveAnchor && cellActive(t, m->anchor.row, m->anchor.col);
    bool target = kind == 1;
    if (kind == 0) target = !cellActive(t, cell->row, cell->col);
    if (kind == 2) target = anchorWas;
    if (p->selstyle != YEN_extended)
        return YTableSelectRange(table, cell, other, newAnchor, target ? 1 : -1);
    const YiTableMark a = newAnchor || !haveAnchor ? *cell : m->anchor;
    YiTableMark from = *cell, to = *cell;
    switch (YTableHeaderHit(table, *cell)) {
    case 0: from = a; break;
    // Rows run from the clicked row to the anchor's row across all columns. For example, cell row
    // 8 with anchor row 3 gives {8,1}..{3,n}, which `YTableSetCellBlock` reorders.
    case 1: from = {cell->row, 1}, to = {a.row, t->axis[YTA_COLS].count}; break;
    case 2: from = {1, cell->col}, to = {t->axis[YTA_ROWS].count, a.col}; break;
    default: return 0;
    }
    bool changed = false;
    YiTableMark all = {1, 1}, end = {t->axis[YTA_ROWS].count, t->axis[YTA_COLS].count};
    // `clearFirst` empties the whole table. Otherwise a drag from the same anchor first undoes the
    // block set by the previous call.
    if (clearFirst)
        changed = YTableSetCellBlock(table, &all, &end, 0);
    else if (!newAnchor && inTable(t, m->blockFrom))
        changed = YTableSetCellBlock(table, &m->blockFrom, &m->blockTo, 0);
    changed = YTableSetCellBlock(table, &from, &to, target) || changed;
    // A new anchor starts with no block, so the next extension has nothing to undo.
    m->blockFrom = newAnchor ? noMark() : from;
    m->blockTo = newAnchor ? noMark() : to;
    // The anchor cell gets back the state it had before this call, even if the new block covered
    // it.
    if (restoreAnchor && haveAnchor)
        changed = setCellActive(t, m->anchor.row, m->anchor.col, anchorWas) || changed;
    if (newAnchor) m->anchor = *cell;
    *cell = from;
    *other = to;
    return changed;
}
