// Table storage: a walk over cell records that steps forward from the last position found.
#include "object/items/tablewalk.h"

#include <initializer_list>

#include "object/items/table_int.h"

namespace ytable {
namespace {

// Key of cell record i of a row, without the out-of-line kind test per record.
inline uint16_t colAt(const YTableRow* r, int32_t i) {
    return YTableRowExtended(r) ? static_cast<const YTableCellEx*>(r->cells)[i].col
                                : static_cast<const YTableCell*>(r->cells)[i].col;
}

inline YTableCell* cellAt(const YTableRow* r, int32_t i) {
    return YTableRowExtended(r) ? &static_cast<YTableCellEx*>(r->cells)[i]
                                : &static_cast<YTableCell*>(r->cells)[i];
}

// The position of `key` among count sorted keys: `hint`, the one after it and the first are
// tried before the bisection.
template <typename Key>
int32_t seek(int32_t hint, int32_t count, uint16_t key, Key keyAt) {
    for (int32_t p : {hint, hint + 1, 0})
        if (p >= 0 && p < count && keyAt(p) == key) return p;
    return static_cast<int32_t>(lowerBound(static_cast<unsigned>(count), key, keyAt));
}

} // namespace

YTableRow* CellWalk::rowOf(YTableStore* t, uint16_t row) {
    const int32_t pos = seek(rowPos, t->rowCount, row, [t](unsigned i) { return t->rows[i].row; });
    if (pos >= t->rowCount || t->rows[pos].row != row) return nullptr;
    rowPos = pos;
    return &t->rows[pos];
}

YTableCell* CellWalk::own(YTableStore* t, uint16_t row, uint16_t col) {
    const YTableRow* r = rowOf(t, row);
    if (!r) return nullptr;
    const int32_t pos =
        seek(cellPos, r->count, col, [r](unsigned i) { return colAt(r, int32_t(i)); });
    if (pos >= r->count || colAt(r, pos) != col) return nullptr;
    cellPos = pos;
    return cellAt(r, pos);
}

CellSource YTableWalkCellAny(YTableStore* t, CellWalk* w, uint16_t row, uint16_t col) {
    YTableCell* own = w->own(t, row, col);
    const YTableRow* r = own ? &t->rows[w->rowPos] : w->rowOf(t, row);
    if (own && YTableRowExtended(r)) return {own, static_cast<YTableCellEx*>(own)};
    Source src{&t->global, &t->global};
    if (t->direction == 2) {
        if (r && r->rowDef) src = {r->rowDef, r->rowDef};
    } else if (const YTableRow* d = &t->defaults; d->count) {
        const auto pos = static_cast<int32_t>(
            lowerBound(d->count, col, [d](unsigned i) { return colAt(d, int32_t(i)); }));
        if (pos < d->count && colAt(d, pos) == col) {
            src.cell = cellAt(d, pos);
            if (YTableRowExtended(d)) src.ext = static_cast<YTableCellEx*>(src.cell);
        }
    }
    return {own ? own : src.cell, src.ext};
}

} // namespace ytable
