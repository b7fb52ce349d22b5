// Table fields after lines moved or went: the focus moved off a line that cannot hold it,
// the storage cut back to the counts, the selection marks cleared.
#include "file/error.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

// Whether line k of axis a can hold the focus: visible and, unless every cell may take the
// focus, its cell on the other axis' focus line sensitive.
bool canFocus(YTablefieldPart* p, int a, unsigned k) {
    YTableStore* t = &p->store;
    YTableLineCursor lc{};
    YTableLookupRowCol(&t->axis[a], static_cast<uint16_t>(k), &lc);
    if (!(lc.line->flags & YTL_VISIBLE)) return false;
    if (p->flags & YTF_FIELDFOCUSABLE_VALUE) return true;
    const unsigned other = t->axis[1 - a].focus;
    if (other > t->axis[1 - a].count) return false;
    YTableCursor c{};
    const auto row = static_cast<uint16_t>(a == YTA_ROWS ? k : other);
    const auto col = static_cast<uint16_t>(a == YTA_ROWS ? other : k);
    YTableLookupCell(t, row, col, &c);
    return (c.cell->flags & YTC_SENSITIVE) != 0;
}

void cutMark(YiTableMark* m, const YTableStore* t) {
    if (m->row > t->axis[YTA_ROWS].count || m->col > t->axis[YTA_COLS].count) *m = {0, 0};
}

} // namespace

int YTableFixFocus(void* table, int row, int col) {
    YTablefieldPart* p = YTablefieldPartOf(table);
    const int a = row ? YTA_ROWS : YTA_COLS;
    const int index = row ? row : col;
    YTableAxis& x = p->store.axis[a];
    if ((row != 0) == (col != 0)) return Y_RAISE(YE_XXXX, 0); // one axis at a time
    if (index != x.focus) return index;
    unsigned found = 0;
    for (unsigned k = x.focus; k <= x.count && !found; ++k)
        if (canFocus(p, a, k)) found = k;
    for (unsigned k = x.focus - 1u; k >= 1 && k < x.focus && !found; --k)
        if (canFocus(p, a, k)) found = k;
    if (found) {
        x.focus = static_cast<uint16_t>(found);
    } else {
        p->store.axis[YTA_ROWS].focus = p->store.axis[YTA_COLS].focus = 0;
    }
    return x.focus;
}

void YTableTruncate(void* table) {
    const Tab t = tabOf(table, nullptr);
    YTableStore* s = &t.store();
    for (int a : {YTA_ROWS, YTA_COLS}) {
        const unsigned count = s->axis[a].count;
        if (count < kMaxLines) dropLines(s, t.id, a, count + 1, kMaxLines);
    }
    YTableApplyDefaults(s);
    YiTablefieldData* m = YTableMarksOf(table);
    if (!m) return;
    cutMark(&m->anchor, s);
    cutMark(&m->kept, s);
    if (m->blockFrom.row > s->axis[YTA_ROWS].count || m->blockFrom.col > s->axis[YTA_COLS].count ||
        m->blockTo.row > s->axis[YTA_ROWS].count || m->blockTo.col > s->axis[YTA_COLS].count)
        m->blockFrom = m->blockTo = {0, 0};
}

void YTableClearMarks(void* table) {
    YiTablefieldData* m = YTableMarksOf(table);
    if (m) m->anchor = m->blockFrom = m->blockTo = m->kept = {0, 0};
}
