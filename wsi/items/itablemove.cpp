// Focus movement of table fields: which cells take the focus, the searches for the next and
// previous one along a row or column, the edges the Home and End keys go to, and the focus
// cell itself (scrolled into view, highlighted, its editor closed, its focus event).
#include <algorithm>

#include "object/core/enums.h"
#include "object/items/tablefield.h"
#include "object/items/tablemeth.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/itableinput_int.h"
#include "wsi/items/itbledit.h"

namespace {
YTableAxis& itablemoveAxis(void* table, int axis) {
    return YTablefieldPartOf(table)->store.axis[axis];
}

bool itablemoveLineShown(const YTableAxis& a, unsigned index) {
    if (index < 1 || index > a.count) return false;
    YTableLineCursor c{};
    YTableLookupRowCol(&a, static_cast<uint16_t>(index), &c);
    return (c.line->flags & YTL_VISIBLE) != 0;
}

// Whether line `k` of `axis` crossed with line `fixed` of the other axis can take the focus.
bool itablemoveTakes(void* table, int axis, uint16_t fixed, unsigned k) {
    if (!itablemoveLineShown(itablemoveAxis(table, axis), k)) return false;
    const auto line = static_cast<uint16_t>(k);
    return axis == YI_TCOLS ? YiTableFocusable(table, fixed, line)
                            : YiTableFocusable(table, line, fixed);
}

// The header lines of an axis that exist, and its first data line shown.
unsigned itablemoveHeader(const YTableAxis& a) {
    return std::min(a.header, a.count);
}
unsigned itablemoveFirstData(const YTableAxis& a) {
    return std::max<unsigned>(a.first, itablemoveHeader(a) + 1);
}

// The next line after `from` along `axis` whose cell with line `fixed` of the other axis takes
// the focus: the header lines first, then the data lines from the first one shown (when the
// scrolled ones are skipped or the header part is hidden) or from the next; 0 for none.
uint16_t itablemoveForward(void* table, int axis, uint16_t fixed, unsigned from, bool skip) {
    const YTableAxis& a = itablemoveAxis(table, axis);
    if (!itablemoveLineShown(itablemoveAxis(table, 1 - axis), fixed)) return 0;
    const unsigned header = itablemoveHeader(a);
    const bool headShown = (a.flags & YTAF_HEADVISIBLE) != 0;
    unsigned k = from + 1;
    if (from < header && headShown)
        for (; k <= header; ++k)
            if (itablemoveTakes(table, axis, fixed, k)) return static_cast<uint16_t>(k);
    if (from <= header) k = skip || !headShown ? itablemoveFirstData(a) : header + 1;
    for (; k <= a.count; ++k)
        if (itablemoveTakes(table, axis, fixed, k)) return static_cast<uint16_t>(k);
    return 0;
}

// The previous line before `from`, down to the line after `bound` (after the header lines
// when the header part is hidden); 0 for none.
uint16_t itablemoveBackward(void* table, int axis, uint16_t fixed, unsigned from, unsigned bound) {
    const YTableAxis& a = itablemoveAxis(table, axis);
    if (!itablemoveLineShown(itablemoveAxis(table, 1 - axis), fixed)) return 0;
    if (!(a.flags & YTAF_HEADVISIBLE)) bound = std::max(bound, itablemoveHeader(a));
    for (unsigned k = std::min<unsigned>(from, a.count + 1u); k > bound + 1; --k)
        if (itablemoveTakes(table, axis, fixed, k - 1)) return static_cast<uint16_t>(k - 1);
    return 0;
}

struct ItablemoveCell {
    uint16_t row = 0, col = 0;
};

// The first focusable column of a row after `from`, or its last before `from`. The rows that
// store nothing resolve every cell alike: their answer is found once (`plain`, -1 until then),
// which keeps the walks over many rows from asking every cell of each.
uint16_t itablemoveRowEdge(void* table, uint16_t row, unsigned from, bool last, int* plain) {
    if (!itablemoveLineShown(itablemoveAxis(table, YI_TROWS), row)) return 0;
    const bool stores = YTableExactRow(&YTablefieldPartOf(table)->store, row) != nullptr;
    if (!stores && *plain >= 0) return static_cast<uint16_t>(*plain);
    const uint16_t col = last ? itablemoveBackward(table, YI_TCOLS, row, from, 0)
                              : itablemoveForward(table, YI_TCOLS, row, from, false);
    if (!stores) *plain = col;
    return col;
}

// The first (or last) focusable cell of the table, row by row (direction 1) or column by
// column: from each shown row's first (last) focusable column.
ItablemoveCell itablemoveTableEdge(void* table, bool last) {
    const bool byRow = YTablefieldPartOf(table)->store.direction == 1;
    const YTableAxis& rows = itablemoveAxis(table, YI_TROWS);
    const unsigned end = last ? itablemoveAxis(table, YI_TCOLS).count + 1u : 0;
    ItablemoveCell best;
    int plain = -1;
    for (unsigned n = 1; n <= rows.count; ++n) {
        const auto row = static_cast<uint16_t>(last ? rows.count + 1u - n : n);
        const uint16_t col = itablemoveRowEdge(table, row, end, last, &plain);
        if (!col) continue;
        if (byRow) return {row, col};
        // Column by column: the least (greatest) column, the first row reached keeps a tie.
        if (!best.row || (last ? col > best.col : col < best.col)) best = {row, col};
    }
    return best;
}

// The last line shown whole from the first data line on.
unsigned itablemoveLastShown(void* table, YiTableState* state, int axis) {
    const YTableAxis& a = itablemoveAxis(table, axis);
    const unsigned first = itablemoveFirstData(a);
    const int fit = YiTableFitLines(table, state, static_cast<uint16_t>(std::min(first, 65535u)),
                                    true, axis, false, true);
    return std::min<unsigned>(a.count, first + static_cast<unsigned>(std::max(fit, 1)) - 1);
}

// The first focusable cell among the data lines shown, row by row.
ItablemoveCell itablemoveFirstShown(void* table, YiTableState* state) {
    const unsigned firstRow = itablemoveFirstData(itablemoveAxis(table, YI_TROWS));
    const unsigned firstCol = itablemoveFirstData(itablemoveAxis(table, YI_TCOLS));
    const unsigned lastRow = itablemoveLastShown(table, state, YI_TROWS);
    const unsigned lastCol = itablemoveLastShown(table, state, YI_TCOLS);
    int plain = -1;
    for (unsigned r = firstRow; r <= lastRow; ++r) {
        const auto row = static_cast<uint16_t>(r);
        const uint16_t c = itablemoveRowEdge(table, row, firstCol - 1, false, &plain);
        if (c && c <= lastCol) return {row, c};
    }
    return {};
}

// Scrolls one axis so that line `line` shows whole (as far as it can).
void itablemoveIntoView(void* table, YiTableState* state, int axis, uint16_t line) {
    const YTableAxis& a = itablemoveAxis(table, axis);
    if (line <= itablemoveHeader(a) || line > a.count) return;
    const unsigned first = itablemoveFirstData(a);
    int lines = 0; // visible lines to move by
    if (line < first) {
        for (unsigned k = line; k < first; ++k) lines -= itablemoveLineShown(a, k) ? 1 : 0;
    } else {
        const int fit =
            YiTableFitLines(table, state, static_cast<uint16_t>(first), true, axis, false, true);
        if (line < first + static_cast<unsigned>(std::max(fit, 1))) return;
        // the first line that lets `line` show whole at the end
        const int back = YiTableFitLines(table, state, line, false, axis, false, true);
        const unsigned target = line + 1u - static_cast<unsigned>(std::max(back, 1));
        for (unsigned k = first; k < target; ++k) lines += itablemoveLineShown(a, k) ? 1 : 0;
    }
    if (lines) YiTableScrollLines(table, state, axis, lines);
}

// The cell's rectangle on the screen, told to the parent so that it scrolls it into view.
void itablemoveTellParent(void* table, YiTableState* state, uint16_t row, uint16_t col) {
    YiTableRect r{};
    if (!YiTableCellRect(table, state, row, col, &r, nullptr,
                         YI_TCR_ORIGIN | YI_TCR_CLIP | YI_TCR_QUIET))
        return;
    int32_t origin[2] = {0, 0};
    if (!YiTableSide().toClient(state->window, origin)) return;
    r = {r.left - origin[0], r.top - origin[1], r.right - origin[0], r.bottom - origin[1]};
    YiInqval(YiObjectPart(table)->parent, YA_ObjAtCoor, reinterpret_cast<intptr_t>(&r));
}

// Where the focus line `focus` of an axis goes when the lines shown changed: it stays when it
// is shown, else the first (last) line shown whose cell with line `fixed` takes the focus.
uint16_t itablemoveKeepShown(void* table, YiTableState* state, int axis, uint16_t focus,
                             uint16_t fixed) {
    if (!focus || !fixed) return 0;
    const YTableAxis& a = itablemoveAxis(table, axis);
    const unsigned first = itablemoveFirstData(a);
    const unsigned last = itablemoveLastShown(table, state, axis);
    if (focus <= itablemoveHeader(a) || (focus >= first && focus <= last)) return focus;
    if (focus < first) {
        for (unsigned k = first; k <= last; ++k)
            if (itablemoveTakes(table, axis, fixed, k)) return static_cast<uint16_t>(k);
    } else {
        for (unsigned k = last; k >= first; --k)
            if (itablemoveTakes(table, axis, fixed, k)) return static_cast<uint16_t>(k);
    }
    return focus;
}

// Line `found` of an axis (0: none) crossed with line `fixed`: with `move` the focus goes there.
uint16_t itablemoveGo(void* table, int axis, uint16_t fixed, uint16_t found, bool move) {
    if (found && move)
        YiTableGotoCell(table, axis == YI_TCOLS ? fixed : found, axis == YI_TCOLS ? found : fixed);
    return found;
}
} // namespace

bool YiTableFocusable(void* table, uint16_t row, uint16_t col) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    if (!row || !col || row > p->store.axis[YI_TROWS].count || col > p->store.axis[YI_TCOLS].count)
        return false;
    if (p->flags & YTF_FIELDFOCUSABLE_VALUE) return true;
    if (!YiTableReallySensitive(table)) return false;
    YTableCursor c{};
    YTableLookupCell(&p->store, row, col, &c);
    return (c.cell->flags & YTC_SENSITIVE) != 0;
}

uint16_t YiTableCellRight(void* table, uint16_t row, uint16_t col, bool skipScrolled, bool move) {
    return itablemoveGo(table, YI_TCOLS, row,
                        itablemoveForward(table, YI_TCOLS, row, col, skipScrolled), move);
}

uint16_t YiTableCellDown(void* table, uint16_t row, uint16_t col, bool skipScrolled, bool move) {
    return itablemoveGo(table, YI_TROWS, col,
                        itablemoveForward(table, YI_TROWS, col, row, skipScrolled), move);
}

uint16_t YiTableCellLeft(void* table, uint16_t row, uint16_t col, uint16_t bound, bool move) {
    return itablemoveGo(table, YI_TCOLS, row, itablemoveBackward(table, YI_TCOLS, row, col, bound),
                        move);
}

uint16_t YiTableCellUp(void* table, uint16_t row, uint16_t col, uint16_t bound, bool move) {
    return itablemoveGo(table, YI_TROWS, col, itablemoveBackward(table, YI_TROWS, col, row, bound),
                        move);
}

bool YiTableGotoEdge(void* table, int edge) {
    const YTableAxis& rows = itablemoveAxis(table, YI_TROWS);
    const YTableAxis& cols = itablemoveAxis(table, YI_TCOLS);
    const bool alongRow = YTablefieldPartOf(table)->store.direction == 1;
    ItablemoveCell at;
    switch (edge) {
    case 0:
    case 1:
        if (alongRow) {
            at.row = rows.focus;
            at.col = edge ? itablemoveBackward(table, YI_TCOLS, at.row, cols.count + 1u, 0)
                          : itablemoveForward(table, YI_TCOLS, at.row, 0, false);
        } else {
            at.col = cols.focus;
            at.row = edge ? itablemoveBackward(table, YI_TROWS, at.col, rows.count + 1u, 0)
                          : itablemoveForward(table, YI_TROWS, at.col, 0, false);
        }
        break;
    case 2:
    case 3: at = itablemoveTableEdge(table, edge == 3); break;
    case 4:
        if (YiTableState* state = YiTableStateOf(table)) at = itablemoveFirstShown(table, state);
        break;
    default: break;
    }
    if (!at.row || !at.col) return false;
    YiTableGotoCell(table, at.row, at.col);
    return true;
}

void YiTableGotoCell(void* table, uint16_t row, uint16_t col) {
    YiTableState* state = YiTableStateOf(table);
    if (!state) {
        YiTableAssert("itable", __LINE__);
        return;
    }
    itablemoveIntoView(table, state, YI_TROWS, row);
    itablemoveIntoView(table, state, YI_TCOLS, col);
    itablemoveTellParent(table, state, row, col);
    YiTableSetFocusCell(table, row, col, true);
}

void YiTableSetFocusCell(void* table, uint16_t row, uint16_t col, bool select) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    YTableAxis& rows = p->store.axis[YI_TROWS];
    YTableAxis& cols = p->store.axis[YI_TCOLS];
    if (rows.focus == row && cols.focus == col) return;
    YiTableState* state = YiTableStateOf(table);
    if (!state || row > rows.count || col > cols.count) {
        YiTableAssert("itable", __LINE__);
        return;
    }
    yitableinput::eraseFocusCell(table, state);
    rows.focus = row;
    cols.focus = col;
    YiCellEditMessage(table, YI_CE_CLOSE, YI_CEC_FOCUSCELL, 0);
    if (state->flags & YITS_FOCUS) {
        if (row && col)
            YiQueueEventCell(YEB_FOCUS, table, row, col);
        else
            YiQueueEvent(YEB_FOCUS, table);
        YiTableToggleFocus(table, state);
    }
    if (select && row && col && p->selstyle != YEN_multiple && YiTableReallySensitive(table) &&
        YiTableFocusable(table, row, col)) {
        const bool shift = (YiNative().keyModifiers() & YI_MOD_SHIFTKEY) != 0;
        YiTableSelect(table, row, col, YiTableShownSelected(table, row, col), shift, shift);
    }
}

uint16_t YiTableFirstFocusable(void* table, YiTableState* state, int axis) {
    return itablemoveKeepShown(table, state, axis, itablemoveAxis(table, axis).focus,
                               itablemoveAxis(table, 1 - axis).focus);
}

namespace yitableinput {
void focusAfterScroll(void* table, YiTableState* state, int axis) {
    uint16_t at[2] = {itablemoveAxis(table, YI_TROWS).focus, itablemoveAxis(table, YI_TCOLS).focus};
    if (!at[0] || !at[1]) return;
    at[axis] = itablemoveKeepShown(table, state, axis, at[axis], at[1 - axis]);
    at[1 - axis] = itablemoveKeepShown(table, state, 1 - axis, at[1 - axis], at[axis]);
    YiTableSetFocusCell(table, at[0], at[1], true);
}

void eraseFocusCell(void* table, YiTableState* state) {
    if (!(state->flags & YITS_CELLDRAWN)) return;
    YiTableSide().toggleFocus(table, state, false, true);
    state->flags &= ~uint16_t{YITS_CELLDRAWN};
}

void forgetSelectionDrawn(YiTableState* state) {
    state->selRow[0] = state->selRow[1] = 0;
    state->selCol[0] = state->selCol[1] = 0;
}
} // namespace yitableinput
