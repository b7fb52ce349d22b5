// Table storage: resolving a cell or a line through the default chain, with a cache that
// walks from the previous position when the new one lies within 3 of it.
#include "file/error.h"
#include "object/items/table_int.h"

using namespace ytable;

namespace {

// Whether a cached position may be walked to the new index: both 0 or both nonzero, and at
// most 3 apart (index 0 never steps).
bool inWindow(uint16_t from, uint16_t to) {
    if ((from == 0) != (to == 0)) return false;
    int d = int(to) - int(from);
    return d >= -3 && d <= 3;
}

// Moves a lower-bound position one record at a time until it is the lower bound of `key`.
template <typename Key>
int32_t walk(int32_t pos, unsigned count, uint16_t key, Key keyAt) {
    if (pos > int32_t(count)) pos = int32_t(count);
    while (pos < int32_t(count) && keyAt(pos) < key) ++pos;
    while (pos > 0 && keyAt(pos - 1) >= key) --pos;
    return pos;
}

template <typename Key>
int32_t locate(bool step, int32_t pos, unsigned count, uint16_t key, Key keyAt) {
    return step ? walk(pos, count, key, keyAt) : int32_t(lowerBound(count, key, keyAt));
}

YTableRow* exactRow(YTableStore* t, uint16_t row, int32_t pos) {
    if (row == 0) return &t->defaults;
    if (pos < t->rowCount && t->rows[pos].row == row) return &t->rows[pos];
    return nullptr;
}

YTableCell* exactCell(const YTableRow* r, uint16_t col, int32_t pos) {
    if (!r || pos >= r->count) return nullptr;
    YTableCell* cell = YTableCellAt(r, unsigned(pos));
    return cell->col == col ? cell : nullptr;
}

} // namespace

void YTableLookupCell(YTableStore* t, uint16_t row, uint16_t col, YTableCursor* c) {
    Y_ASSERT(row <= t->axis[YTA_ROWS].count && col <= t->axis[YTA_COLS].count, kModule);
    bool rowStep = c->valid && inWindow(c->row, row);
    bool colStep = rowStep && inWindow(c->col, col);
    c->stepped = rowStep && (c->row != row || colStep);
    auto rowKey = [t](unsigned i) { return t->rows[i].row; };
    c->rowPos = row ? locate(rowStep, c->rowPos, t->rowCount, row, rowKey) : 0;
    YTableRow* r = exactRow(t, row, c->rowPos);
    if (col && r) {
        auto key = [r](unsigned i) { return YTableCellAt(r, i)->col; };
        c->cellPos = locate(colStep && c->row == row, c->cellPos, r->count, col, key);
    }
    if (col) {
        const YTableRow* d = &t->defaults;
        auto key = [d](unsigned i) { return YTableCellAt(d, i)->col; };
        c->defPos = locate(colStep, c->defPos, d->count, col, key);
    }
    YTableCell* own = col ? exactCell(r, col, c->cellPos) : nullptr;
    Source src{&t->global, &t->global};
    if (col == 0) {
        if (row && r && r->rowDef) src = {r->rowDef, r->rowDef};
        own = row == 0 || (r && r->rowDef) ? src.cell : nullptr;
    } else if (row && t->direction == 2) {
        if (r && r->rowDef) src = {r->rowDef, r->rowDef};
    } else if (row) {
        YTableCell* colDef = exactCell(&t->defaults, col, c->defPos);
        if (colDef) src.cell = colDef;
        if (colDef && YTableRowExtended(&t->defaults)) src.ext = static_cast<YTableCellEx*>(colDef);
    }
    c->valid = 1;
    c->row = row;
    c->col = col;
    c->noOwnCell = own == nullptr;
    c->cell = own ? own : src.cell;
    bool ownExt = own && (col == 0 || YTableRowExtended(r));
    c->ext = ownExt ? static_cast<YTableCellEx*>(own) : src.ext;
    c->foreignExt = !ownExt;
}

void YTableLookupRowCol(const YTableAxis* a, uint16_t index, YTableLineCursor* c) {
    Y_ASSERT(index <= a->count && a->lineCount <= a->capacity, kModule);
    bool step = c->valid && inWindow(c->index, index);
    c->stepped = step;
    auto key = [a](unsigned i) { return a->lines[i].index; };
    c->pos = index ? locate(step, c->pos, a->lineCount, index, key) : 0;
    bool own = index && c->pos < a->lineCount && a->lines[c->pos].index == index;
    c->valid = 1;
    c->index = index;
    c->noOwnRecord = !own;
    c->line = own ? &a->lines[c->pos] : &a->def;
}
