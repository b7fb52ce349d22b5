// What the cell, row and column attribute modules share: the table's part and store, the
// kinds of attribute, the queueing of updates and the line value marks.
#pragma once

#include <cstdint>

#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield.h"

namespace ytcell {

constexpr const char* kModule = "object/table2";     // the storage's own set and reset errors
constexpr const char* kClassModule = "object/table"; // the class's index checks and gets

inline YTablefieldPart* part(void* table) {
    return YTablefieldPartOf(table);
}
inline YTableStore* store(void* table) {
    return &YTablefieldPartOf(table)->store;
}
inline PK_ID idOf(void* table) {
    return YHeader(table)->id;
}
bool singleStyle(void* table);

// A cell attribute as the storage keeps it: `.field` and `.fieldactive` become `.content`
// and `.active` with `relative` indices; `notify` is where the update goes.
struct CellAttr {
    PK_Attribute attr;
    PK_Attribute notify;
    bool relative;
    bool extended; // kept in a YTableCellEx
};
bool isCellAttr(PK_Attribute attr);
CellAttr mapCellAttr(PK_Attribute attr, PK_Attribute notify);
// The extended mark number (YTX_...) of an extended attribute.
unsigned extMark(PK_Attribute attr);
// The cell flag (YTC_INH_...) of `.active`, `.sensitive` or `.content`.
uint32_t cellMark(PK_Attribute attr);

// Row and column attributes: the axis (YTA_ROWS, YTA_COLS) or -1, and the line mark.
int lineAxis(PK_Attribute attr);
enum LineKind { kVisible = 0, kSizeable = 1, kAlignment = 2, kLineWidth = 3, kSize = 4 };
LineKind lineKind(PK_Attribute attr);
// The stored form of a line value (size, width, alignment code 0..2, or the flag bit), read
// and written as it is.
uint32_t lineStored(const YTableLine& l, LineKind kind);
void storeLine(YTableLine* l, LineKind kind, uint32_t stored);
inline PK_Attribute countAttr(int axis) {
    return axis == YTA_ROWS ? YA_rowcount : YA_colcount;
}

// The gets: a cell by its index value, a line by its integer index (none: line 0).
int getCell(void* table, YMessage* msg);
int getLine(void* table, YMessage* msg, int axis);

// Queues an update of [i,j] unless `noUpdate` or there is nothing to notify.
void queue(void* table, PK_Attribute attr, int i, int j, bool noUpdate);

// A stored object reference as a get answers it: a link stands for the object behind it.
YValue followLink(YValue v);
} // namespace ytcell

// A cell of the data area ([1,1] is the first cell after the header rows and columns) as a
// cell of the grid: false, the indexes untouched, when either index is below 1. The upper
// bounds are the caller's to check.
template <typename Int>
inline bool YTableDataCell(const YTableStore* t, Int* row, Int* col) {
    if (*row < 1 || *col < 1) return false;
    *row = static_cast<Int>(*row + t->axis[YTA_ROWS].header);
    *col = static_cast<Int>(*col + t->axis[YTA_COLS].header);
    return true;
}
