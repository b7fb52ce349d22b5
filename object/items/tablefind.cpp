// Table storage: bisection of the sorted arrays.
#include "object/items/table_int.h"

namespace {

// The record with the key, else the last lower one, else null.
template <typename T>
T* findAtOrBefore(uint16_t key, T* records, unsigned count, uint16_t T::*field) {
    // With keys 2, 5, 9: key 5 gives pos 1 and that record; key 6 gives pos 2, no match, so the
    // record keyed 5; key 1 gives pos 0 and null.
    unsigned pos = ytable::lowerBound(count, key, [&](unsigned i) { return records[i].*field; });
    if (pos < count && records[pos].*field == key) return &records[pos];
    return pos ? &records[pos - 1] : nullptr;
}

} // namespace

YTableRow* YTableFindRow(uint16_t row, YTableRow* rows, unsigned count) {
    return findAtOrBefore(row, rows, count, &YTableRow::row);
}

YTableCell* YTableFindCell(uint16_t col, YTableCell* cells, unsigned count) {
    return findAtOrBefore(col, cells, count, &YTableCell::col);
}

YTableCellEx* YTableFindCellEx(uint16_t col, YTableCellEx* cells, unsigned count) {
    // The same at-or-before rule as findAtOrBefore, applied to the extended cells.
    unsigned pos = ytable::lowerBound(count, col, [&](unsigned i) { return cells[i].col; });
    if (pos < count && cells[pos].col == col) return &cells[pos];
    return pos ? &cells[pos - 1] : nullptr;
}

YTableLine* YTableFindLine(uint16_t index, YTableLine* lines, unsigned count) {
    return findAtOrBefore(index, lines, count, &YTableLine::index);
}

YTableCell* YTableCellAt(const YTableRow* r, unsigned i) {
    // The array's element type follows the row's extended flag, so indexing must use that type's
    // size; the result is returned as the base cell.
    if (YTableRowExtended(r)) return &static_cast<YTableCellEx*>(r->cells)[i];
    return &static_cast<YTableCell*>(r->cells)[i];
}
