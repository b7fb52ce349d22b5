// Table storage: finding the records of cells one after the other in a traversal that moves
// forward (row by row or column by column). The walk remembers the positions of the last cell
// and tries the next ones before it falls back to a bisection, so a whole rectangle costs a
// constant per cell instead of two searches.
#pragma once

#include <cstdint>

#include "object/items/table.h"

namespace ytable {

// Start a new walk after records were inserted into or removed from the table.
struct CellWalk {
    int32_t rowPos = 0;  // of the last row record found
    int32_t cellPos = 0; // of the last cell record found
    // The record of cell [row,col] (both at least 1), or null when it has none.
    YTableCell* own(YTableStore* t, uint16_t row, uint16_t col);
    // The row record of `row` (at least 1), or null.
    YTableRow* rowOf(YTableStore* t, uint16_t row);
};

// Cell [row,col] (both at least 1) resolved as YTableLookupCell does: the record supplying
// .active, .sensitive and .content, and the one supplying the extended values.
struct CellSource {
    const YTableCell* cell;
    const YTableCellEx* ext;
};
CellSource YTableWalkCellAny(YTableStore* t, CellWalk* w, uint16_t row, uint16_t col);
inline CellSource YTableWalkCell(YTableStore* t, CellWalk* w, uint16_t row, uint16_t col) {
    // The common step first: the next record of a plain row in a table without column
    // defaults, whose extended values all come from the global default.
    if (w->rowPos < t->rowCount && t->direction == 1 && !t->defaults.count) {
        const YTableRow* r = &t->rows[w->rowPos];
        const int32_t next = w->cellPos + 1;
        if (r->row == row && !YTableRowExtended(r) && next < r->count) {
            YTableCell* cell = &static_cast<YTableCell*>(r->cells)[next];
            if (cell->col == col) {
                w->cellPos = next;
                return {cell, &t->global};
            }
        }
    }
    return YTableWalkCellAny(t, w, row, col);
}

} // namespace ytable
