// Table fields: the records of lines that change places. Each sorted array of one axis (the
// line records, and the row records or every row's cells) moves only the records between
// the lines concerned, in place; keys outside them stay as they are.
#include <algorithm>
#include <utility>

#include "object/items/table_int.h"
#include "object/items/tablemeth_int.h"

namespace ytable {

namespace {

// Exchanges the records keyed i and j (i < j) of a sorted array: both there, they swap;
// one alone moves over the records between them.
template <typename Rec, typename Key>
void exchangeIn(Rec* recs, unsigned count, unsigned i, unsigned j, Key key) {
    auto keyAt = [&](unsigned p) { return key(recs[p]); };
    const unsigned pi = lowerBound(count, static_cast<uint16_t>(i), keyAt);
    const unsigned pj = lowerBound(count, static_cast<uint16_t>(j), keyAt);
    const bool hasI = pi < count && key(recs[pi]) == i;
    const bool hasJ = pj < count && key(recs[pj]) == j;
    if (hasI) key(recs[pi]) = static_cast<uint16_t>(j);
    if (hasJ) key(recs[pj]) = static_cast<uint16_t>(i);
    if (hasI && hasJ)
        std::swap(recs[pi], recs[pj]);
    else if (hasI)
        std::rotate(recs + pi, recs + pi + 1, recs + pj);
    else if (hasJ)
        std::rotate(recs + pi, recs + pj, recs + pj + 1);
}

// The records keyed [mid, hi) go before those keyed [lo, mid), which follow them.
template <typename Rec, typename Key>
void rotateIn(Rec* recs, unsigned count, unsigned lo, unsigned mid, unsigned hi, Key key) {
    auto keyAt = [&](unsigned p) { return key(recs[p]); };
    const unsigned plo = lowerBound(count, static_cast<uint16_t>(lo), keyAt);
    const unsigned pmid = lowerBound(count, static_cast<uint16_t>(mid), keyAt);
    const unsigned phi = hi > 0xFFFF ? count : lowerBound(count, static_cast<uint16_t>(hi), keyAt);
    for (unsigned p = plo; p < phi; ++p) {
        const unsigned k = key(recs[p]);
        key(recs[p]) = static_cast<uint16_t>(k >= mid ? lo + (k - mid) : k + (hi - mid));
    }
    std::rotate(recs + plo, recs + pmid, recs + phi);
}

// Applies `each(records, count, key)` to every sorted array keyed by lines of axis a.
template <typename Each>
void eachArray(YTableStore* t, int a, Each each) {
    YTableAxis* x = &t->axis[a];
    each(x->lines, x->lineCount, [](YTableLine& l) -> uint16_t& { return l.index; });
    if (a == YTA_ROWS)
        return each(t->rows, t->rowCount, [](YTableRow& r) -> uint16_t& { return r.row; });
    auto cells = [&](YTableRow* r) {
        if (YTableRowExtended(r))
            each(static_cast<YTableCellEx*>(r->cells), r->count,
                 [](YTableCellEx& c) -> uint16_t& { return c.col; });
        else
            each(static_cast<YTableCell*>(r->cells), r->count,
                 [](YTableCell& c) -> uint16_t& { return c.col; });
    };
    cells(&t->defaults);
    for (unsigned i = 0; i < t->rowCount; ++i) cells(&t->rows[i]);
}

} // namespace

void exchangeKeys(YTableStore* t, int a, unsigned i, unsigned j) {
    if (i > j) std::swap(i, j);
    eachArray(t, a, [=](auto* recs, unsigned count, auto key) {
        if (count) exchangeIn(recs, count, i, j, key);
    });
}

void rotateKeys(YTableStore* t, int a, unsigned lo, unsigned mid, unsigned hi) {
    eachArray(t, a, [=](auto* recs, unsigned count, auto key) {
        if (count) rotateIn(recs, count, lo, mid, hi, key);
    });
}

} // namespace ytable
