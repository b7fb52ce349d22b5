// Table fields: making the records of a range exist before a set writes into them. New rows
// are empty, new cells copies of their sources with every mark set, new lines copies of the
// axis default; what exists stays as it is.
#include <algorithm>

#include "file/alloc.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

uint16_t colAt(const YTableRow* r, unsigned i) {
    return YTableRowExtended(r) ? static_cast<const YTableCellEx*>(r->cells)[i].col
                                : static_cast<const YTableCell*>(r->cells)[i].col;
}

// Cells cfirst..clast (at least 1) of the row missing a record. Keys are sorted and unique,
// so the records in the range are the span between two bisections.
unsigned missingCells(const YTableRow* r, int cfirst, int clast) {
    auto key = [r](unsigned i) { return colAt(r, i); };
    const unsigned from = lowerBound(r->count, static_cast<uint16_t>(cfirst), key);
    unsigned to = lowerBound(r->count, static_cast<uint16_t>(clast), key);
    if (to < r->count && colAt(r, to) == clast) ++to;
    return static_cast<unsigned>(clast - cfirst + 1) - (to - from);
}

// Room for n more cell records at once, so that a row filled cell after cell grows once.
bool reserveCells(YTableRow* r, unsigned n) {
    const unsigned want = std::min(0xFFFFu, unsigned{r->count} + n);
    if (want <= r->capacity) return true;
    const size_t size = YTableRowExtended(r) ? sizeof(YTableCellEx) : sizeof(YTableCell);
    if (!YMemResize(&r->cells, want * size)) return false;
    r->capacity = static_cast<uint16_t>(want);
    return true;
}

bool ensureRowCells(YTableStore* t, YTableRow* r, int cfirst, int clast, bool extended) {
    if (extended && !YTableWidenRow(r, &t->defaults, t->direction)) return false;
    if (cfirst == 0 && clast >= 0 && r != &t->defaults && !YTableRowDefault(t, r)) return false;
    const int first = std::max(cfirst, 1);
    if (first > clast) return true;
    const unsigned missing = missingCells(r, first, clast);
    if (!missing) return true;
    if (missing > 1 && !reserveCells(r, missing)) return false;
    for (int c = first; c <= clast; ++c)
        if (!YTableAddCell(t, r, static_cast<uint16_t>(c))) return false;
    return true;
}

} // namespace

int YTableEnsureCells(YTableStore* t, int first, int last, int cfirst, int clast, int extended) {
    for (int row = std::max(first, 1); row <= last; ++row)
        if (!YTableAddRow(t, static_cast<uint16_t>(row), extended != 0)) return 0;
    if (first == 0 && !ensureRowCells(t, &t->defaults, cfirst, clast, extended != 0)) return 0;
    if (last < 1) return 1;
    const auto from = static_cast<uint16_t>(std::max(first, 1));
    unsigned pos = lowerBound(t->rowCount, from, [t](unsigned i) { return t->rows[i].row; });
    for (; pos < t->rowCount && t->rows[pos].row <= last; ++pos)
        if (!ensureRowCells(t, &t->rows[pos], cfirst, clast, extended != 0)) return 0;
    return 1;
}

int YTableEnsureLines(YTableAxis* a, int first, int last) {
    for (int i = std::max(first, 1); i <= last; ++i)
        if (!YTableAddLine(a, static_cast<uint16_t>(i))) return 0;
    return 1;
}
