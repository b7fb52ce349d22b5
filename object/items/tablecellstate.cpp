// Table fields: the selected and sensitive states of single cells as the selection, the
// focus and the vectors read and write them.
#include "object/items/tablemeth_int.h"

namespace ytable {

namespace {
// Reads the flags of whatever record YTableLookupCell resolves for the cell.
uint32_t cellFlags(YTableStore* t, unsigned row, unsigned col) {
    YTableCursor c{};
    YTableLookupCell(t, static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
    return c.cell->flags;
}
} // namespace

bool cellActive(YTableStore* t, unsigned row, unsigned col) {
    return (cellFlags(t, row, col) & YTC_ACTIVE) != 0;
}

bool cellSensitive(YTableStore* t, unsigned row, unsigned col) {
    return (cellFlags(t, row, col) & YTC_SENSITIVE) != 0;
}

bool setCellActive(YTableStore* t, unsigned row, unsigned col, bool on) {
    // False both when the cell is already in that state and when a record cannot be added. Row 0
    // uses the defaults row.
    if (cellActive(t, row, col) == on) return false;
    YTableRow* r = row ? YTableAddRow(t, static_cast<uint16_t>(row), false) : &t->defaults;
    YTableCell* cell = r ? YTableAddCell(t, r, static_cast<uint16_t>(col)) : nullptr;
    if (!cell) return false;
    // Clearing both inherited marks makes the state the cell's own.
    cell->flags = (cell->flags & ~(YTC_INH_ACTIVE | YTC_FOL_ACTIVE | YTC_ACTIVE)) |
                  (on ? uint32_t{YTC_ACTIVE} : 0u);
    return true;
}

// True when the global default, any column default or any row default is selected.
bool defaultsSelected(const YTableStore* t) {
    if (t->global.flags & YTC_ACTIVE) return true;
    for (unsigned i = 0; i < t->defaults.count; ++i)
        if (YTableCellAt(&t->defaults, i)->flags & YTC_ACTIVE) return true;
    for (unsigned i = 0; i < t->rowCount; ++i)
        if (t->rows[i].rowDef && (t->rows[i].rowDef->flags & YTC_ACTIVE)) return true;
    return false;
}

bool singleSelected(const YTableStore* t, unsigned row, unsigned col) {
    const unsigned r = t->axis[YTA_ROWS].single, c = t->axis[YTA_COLS].single;
    // A single selection uses each axis's `single` index, where 0 means the whole axis. For
    // example r = 2, c = 0 selects every cell of row 2. Row 0 and column 0 are never selected this
    // way.
    if (!row || !col || (!r && !c)) return false;
    return (r == row || !r) && (c == col || !c);
}

} // namespace ytable
