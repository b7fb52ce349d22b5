// Table fields: what the whole-grid operations share. The table they work on, the updates
// they queue, the selection modes, and shifting or dropping the keys of one axis in every
// sorted array that holds them.
#include <cstring>

#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/thing.h"
#include "object/core/wsiupd.h"
#include "object/items/tablemeth_int.h"

namespace ytable {

Tab tabOf(void* object, const YMessage* msg) {
    const bool quiet = msg && (msg->mode & YMODE_NOUPDATE);
    return {object, YHeader(object)->id, YTablefieldPartOf(object), quiet};
}

void queue(const Tab& t, PK_Attribute attribute, int i, int j) {
    if (!t.quiet) YWsiQueueUpdate(t.object, attribute, i, j);
}

void queueFocus(const Tab& t) {
    queue(t, YA_CellFocus, t.axis(YTA_ROWS).focus, t.axis(YTA_COLS).focus);
}

void queueSingle(const Tab& t, PK_Attribute attribute) {
    queue(t, attribute, t.axis(YTA_ROWS).single, t.axis(YTA_COLS).single);
}

bool selMode(const YTablefieldPart* p, unsigned mode) {
    return p->selection[mode - YTF_SELFIRST] != 0;
}

namespace {

// Adds `by` to the keys of a sorted array that are at least `from` (walking down from the end).
template <typename Key>
void shiftFrom(unsigned count, unsigned from, int by, Key key) {
    for (unsigned i = count; i-- > 0;) {
        uint16_t& k = key(i);
        if (k < from) break;
        k = static_cast<uint16_t>(k + by);
    }
}

void shiftCells(YTableRow* r, unsigned from, int by) {
    shiftFrom(r->count, from, by, [r](unsigned i) -> uint16_t& { return YTableCellAt(r, i)->col; });
}

// Removes records [pos, pos + n) of an array of `size`-byte records.
void closeGap(void* array, uint16_t* count, size_t size, unsigned pos, unsigned n) {
    if (!n) return;
    char* base = static_cast<char*>(array);
    std::memmove(base + pos * size, base + (pos + n) * size, (*count - pos - n) * size);
    *count = static_cast<uint16_t>(*count - n);
}

// Positions [lo, hi) of the records keyed first..last in a sorted array.
template <typename KeyAt>
void span(unsigned count, unsigned first, unsigned last, KeyAt keyAt, unsigned* lo, unsigned* hi) {
    *lo = lowerBound(count, static_cast<uint16_t>(first), keyAt);
    *hi = *lo;
    while (*hi < count && keyAt(*hi) <= last) ++*hi;
}

void dropCells(PK_ID owner, YTableRow* r, unsigned first, unsigned last) {
    unsigned lo = 0, hi = 0;
    span(
        r->count, first, last, [r](unsigned i) { return YTableCellAt(r, i)->col; }, &lo, &hi);
    const bool ext = YTableRowExtended(r);
    for (unsigned i = lo; i < hi; ++i) releaseCell(owner, YTableCellAt(r, i), ext, true, true);
    closeGap(r->cells, &r->count, ext ? sizeof(YTableCellEx) : sizeof(YTableCell), lo, hi - lo);
}

} // namespace

void shiftKeys(YTableStore* t, int a, unsigned from, int by) {
    YTableAxis* x = &t->axis[a];
    shiftFrom(x->lineCount, from, by, [x](unsigned i) -> uint16_t& { return x->lines[i].index; });
    if (a == YTA_ROWS) {
        shiftFrom(t->rowCount, from, by, [t](unsigned i) -> uint16_t& { return t->rows[i].row; });
        return;
    }
    shiftCells(&t->defaults, from, by);
    for (unsigned i = 0; i < t->rowCount; ++i) shiftCells(&t->rows[i], from, by);
}

void dropLines(YTableStore* t, PK_ID owner, int a, unsigned first, unsigned last) {
    YTableAxis* x = &t->axis[a];
    unsigned lo = 0, hi = 0;
    span(
        x->lineCount, first, last, [x](unsigned i) { return x->lines[i].index; }, &lo, &hi);
    closeGap(x->lines, &x->lineCount, sizeof(YTableLine), lo, hi - lo);
    if (a == YTA_COLS) {
        dropCells(owner, &t->defaults, first, last);
        for (unsigned i = 0; i < t->rowCount; ++i) dropCells(owner, &t->rows[i], first, last);
        return;
    }
    span(
        t->rowCount, first, last, [t](unsigned i) { return t->rows[i].row; }, &lo, &hi);
    for (unsigned i = lo; i < hi; ++i) releaseRow(t, owner, &t->rows[i], true, true);
    closeGap(t->rows, &t->rowCount, sizeof(YTableRow), lo, hi - lo);
}

} // namespace ytable
