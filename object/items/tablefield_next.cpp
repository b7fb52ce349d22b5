// `.nextactive`: the first selected cell after a start cell, walking along the rows
// (`.direction` 1) or down the columns (2). Only stored records can differ from their
// neighbours, so the walk steps from one stored key to the next instead of visiting every
// cell of a grid that may hold four billion.
#include <climits>

#include "object/items/table_int.h"
#include "object/items/tablefield_int.h"
#include "object/items/tablemeth_int.h"

namespace {
constexpr unsigned kNone = UINT_MAX;

bool active(const YTableCell* c) {
    return c && (c->flags & YTC_ACTIVE);
}

// The smallest column key >= col of a row record, or kNone.
unsigned nextCol(const YTableRow* r, unsigned col) {
    if (!r || col > 0xFFFF) return kNone;
    const unsigned lo = ytable::lowerBound(r->count, static_cast<uint16_t>(col),
                                           [r](unsigned i) { return YTableCellAt(r, i)->col; });
    return lo < r->count ? YTableCellAt(r, lo)->col : kNone;
}
// The smallest row key >= row.
unsigned nextRow(const YTableStore* t, unsigned row) {
    if (row > 0xFFFF) return kNone;
    const unsigned lo = ytable::lowerBound(t->rowCount, static_cast<uint16_t>(row),
                                           [t](unsigned i) { return t->rows[i].row; });
    return lo < t->rowCount ? t->rows[lo].row : kNone;
}
unsigned minOf(unsigned a, unsigned b) {
    return a < b ? a : b;
}

// Direction 1: the first selected column >= col of a row (null: a row without a record),
// or kNone. A column that neither the row nor the column defaults store takes the global's.
unsigned alongRow(YTableStore* t, unsigned row, const YTableRow* r, unsigned col) {
    const unsigned count = t->axis[YTA_COLS].count;
    const bool global = active(&t->global);
    while (col <= count) {
        const unsigned key = minOf(nextCol(r, col), nextCol(&t->defaults, col));
        if (key != col) {
            if (global) return col;
            col = key;
            continue;
        }
        if (ytable::cellActive(t, row, col)) return col;
        ++col;
    }
    return kNone;
}

unsigned walkRows(YTableStore* t, unsigned row, unsigned col, unsigned* foundCol) {
    const unsigned count = t->axis[YTA_ROWS].count;
    unsigned bare = kNone; // the answer of every row without a record, once known
    bool bareKnown = false;
    for (; row <= count; ++row, col = 1) {
        const YTableRow* r = YTableExactRow(t, static_cast<uint16_t>(row));
        if (!r && col == 1) {
            if (!bareKnown) bare = alongRow(t, row, nullptr, 1), bareKnown = true;
            if (bare != kNone) return *foundCol = bare, row;
            const unsigned key = nextRow(t, row);
            if (key == kNone || key > count) return 0;
            row = key - 1;
            continue;
        }
        const unsigned c = alongRow(t, row, r, col);
        if (c != kNone) return *foundCol = c, row;
    }
    return 0;
}

// Direction 2: a column that no record stores follows the row defaults or the global.
bool bareColumnActive(const YTableStore* t, const YTableRow* r) {
    return r && r->rowDef ? active(r->rowDef) : active(&t->global);
}
unsigned nextKeyCol(const YTableStore* t, unsigned col) {
    unsigned key = nextCol(&t->defaults, col);
    for (unsigned i = 0; i < t->rowCount; ++i) key = minOf(key, nextCol(&t->rows[i], col));
    return key;
}
// The first selected row >= row of a column, or kNone.
unsigned downColumn(YTableStore* t, unsigned col, unsigned row, bool stored) {
    const unsigned count = t->axis[YTA_ROWS].count;
    while (row <= count) {
        const YTableRow* r = YTableExactRow(t, static_cast<uint16_t>(row));
        if (!r) {
            const bool on = stored ? ytable::cellActive(t, row, col) : active(&t->global);
            if (on) return row;
            row = nextRow(t, row);
            continue;
        }
        if (stored ? ytable::cellActive(t, row, col) : bareColumnActive(t, r)) return row;
        ++row;
    }
    return kNone;
}

unsigned walkCols(YTableStore* t, unsigned row, unsigned col, unsigned* foundCol) {
    const unsigned count = t->axis[YTA_COLS].count;
    unsigned bare = kNone;
    bool bareKnown = false;
    for (; col <= count; ++col, row = 1) {
        const bool stored = nextKeyCol(t, col) == col;
        if (!stored && row == 1) {
            if (!bareKnown) bare = downColumn(t, col, 1, false), bareKnown = true;
            if (bare != kNone) return *foundCol = col, bare;
            const unsigned key = nextKeyCol(t, col);
            if (key == kNone || key > count) return 0;
            col = key - 1;
            continue;
        }
        const unsigned r = downColumn(t, col, row, stored);
        if (r != kNone) return *foundCol = col, r;
    }
    return 0;
}
} // namespace

namespace ytablefield {
// The first selected cell at or after [row, col] (both from 1); [0,0] when none.
void nextActive(YTablefieldPart* p, unsigned row, unsigned col, unsigned* outRow,
                unsigned* outCol) {
    YTableStore* t = &p->store;
    unsigned c = 0, r = 0;
    if (p->store.direction == 2) {
        if (row > t->axis[YTA_ROWS].count) ++col, row = 1;
        r = walkCols(t, row, col, &c);
    } else {
        if (col > t->axis[YTA_COLS].count) ++row, col = 1;
        r = walkRows(t, row, col, &c);
    }
    *outRow = r;
    *outCol = r ? c : 0;
}
} // namespace ytablefield
