// Table fields: the box around the selected cells, from the stored records alone. A selected
// default (the global default, or a column default in direction 1, a row default in
// direction 2) selects every cell of its lines that has no record of its own saying no.
#include <vector>

#include "object/items/tablemeth_int.h"

namespace ytable {

namespace {

// The first and last position along a line that is not held by a stored cell whose own
// state is not selected; `end` past the last when every one is.
struct Span {
    unsigned first, last;
};

// Down the columns: the rows of each column's first and last cell that is selected, when
// its default is; stored unselected cells at the ends of a column shorten it.
void columnSpans(YTableStore* t, std::vector<Span>* spans) {
    const unsigned rows = t->axis[YTA_ROWS].count, cols = t->axis[YTA_COLS].count;
    spans->assign(cols + 1, Span{1, rows});
    auto trim = [&](const YTableRow& r, bool fromTop) {
        for (unsigned k = 0; k < r.count; ++k) {
            const YTableCell* c = YTableCellAt(&r, k);
            if (c->col > cols || (c->flags & YTC_ACTIVE)) continue;
            Span& s = (*spans)[c->col];
            if (fromTop && s.first == r.row) ++s.first;
            if (!fromTop && s.last == r.row) --s.last;
        }
    };
    for (unsigned i = 0; i < t->rowCount && t->rows[i].row <= rows; ++i) trim(t->rows[i], true);
    for (unsigned i = t->rowCount; i-- > 0;)
        if (t->rows[i].row <= rows) trim(t->rows[i], false);
}

// Along a row: the columns of its first and last selected cell.
Span rowSpan(const YTableRow* r, unsigned cols) {
    Span s{1, cols};
    if (!r) return s;
    for (unsigned k = 0; k < r->count; ++k) {
        const YTableCell* c = YTableCellAt(r, k);
        if (c->col != s.first || (c->flags & YTC_ACTIVE)) break;
        ++s.first;
    }
    for (unsigned k = r->count; k-- > 0;) {
        const YTableCell* c = YTableCellAt(r, k);
        if (c->col > cols) continue;
        if (c->col != s.last || (c->flags & YTC_ACTIVE)) break;
        --s.last;
    }
    return s;
}

void addDefaultsByColumns(YTableStore* t, SelBox* b) {
    const unsigned cols = t->axis[YTA_COLS].count;
    std::vector<Span> spans;
    columnSpans(t, &spans);
    const YTableRow& d = t->defaults;
    unsigned k = 0;
    for (unsigned col = 1; col <= cols; ++col) {
        while (k < d.count && YTableCellAt(&d, k)->col < col) ++k;
        const YTableCell* def =
            k < d.count && YTableCellAt(&d, k)->col == col ? YTableCellAt(&d, k) : &t->global;
        const Span& s = spans[col];
        if ((def->flags & YTC_ACTIVE) && s.first <= s.last) {
            b->add(s.first, col);
            b->add(s.last, col);
        }
    }
}

void addDefaultsByRows(YTableStore* t, SelBox* b) {
    const unsigned rows = t->axis[YTA_ROWS].count, cols = t->axis[YTA_COLS].count;
    unsigned i = 0;
    for (unsigned row = 1; row <= rows; ++row) {
        while (i < t->rowCount && t->rows[i].row < row) ++i;
        const YTableRow* r = i < t->rowCount && t->rows[i].row == row ? &t->rows[i] : nullptr;
        const YTableCell* def = r && r->rowDef ? r->rowDef : &t->global;
        if (!(def->flags & YTC_ACTIVE)) continue;
        const Span s = rowSpan(r, cols);
        if (s.first > s.last) continue;
        b->add(row, s.first);
        b->add(row, s.last);
    }
}

} // namespace

SelBox selectedBox(YTableStore* t) {
    SelBox b;
    const unsigned rows = t->axis[YTA_ROWS].count, cols = t->axis[YTA_COLS].count;
    for (unsigned i = 0; i < t->rowCount && t->rows[i].row <= rows; ++i) {
        const YTableRow& r = t->rows[i];
        for (unsigned k = 0; k < r.count; ++k) {
            const YTableCell* c = YTableCellAt(&r, k);
            if (c->col <= cols && (c->flags & YTC_ACTIVE)) b.add(r.row, c->col);
        }
    }
    if (!defaultsSelected(t)) return b;
    if (t->direction == 2)
        addDefaultsByRows(t, &b);
    else
        addDefaultsByColumns(t, &b);
    return b;
}

} // namespace ytable
