// Stand-ins for the table's focus movement, hit test and focus marks until they are merged.
#include "object/items/tablefield.h"
#include "wsi/items/itable.h"

// A cell takes the focus only when the table is really sensitive, the lookup returns a cell and
// that cell has YTC_SENSITIVE set.
bool YiTableFocusable(void* table, uint16_t row, uint16_t col) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    YTableCursor c{};
    YTableLookupCell(&p->store, row, col, &c);
    return YiTableReallySensitive(table) && c.cell && (c.cell->flags & YTC_SENSITIVE);
}
// Only writes the row and column as the focus of each axis in the store; nothing is redrawn or
// scrolled here.
void YiTableGotoCell(void* table, uint16_t row, uint16_t col) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    p->store.axis[YTA_ROWS].focus = row;
    p->store.axis[YTA_COLS].focus = col;
}
// Always false: no point maps to a cell, and the mark and rectangle outputs are left untouched.
bool YiTablePointToCell(void*, YiTableState*, int32_t, int32_t, YiTableMark*, YiTableRect*) {
    return false;
}
// Each of these four moves returns 0 whatever it is given.
uint16_t YiTableCellRight(void*, uint16_t, uint16_t, bool, bool) {
    return 0;
}
uint16_t YiTableCellDown(void*, uint16_t, uint16_t, bool, bool) {
    return 0;
}
uint16_t YiTableCellLeft(void*, uint16_t, uint16_t, uint16_t, bool) {
    return 0;
}
uint16_t YiTableCellUp(void*, uint16_t, uint16_t, uint16_t, bool) {
    return 0;
}
void YiTableToggleFocus(void*, YiTableState*) {}
