// Table fields: making the records of a range exist before a set writes into them. New rows
// are empty, new cells copies of their sources with every mark set, new lines copies of the
// axis default; what exists stays as it is.
#include <algorithm>

#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

bool ensureRowCells(YTableStore* t, YTableRow* r, int cfirst, int clast, bool extended) {
    if (extended && !YTableWidenRow(r, &t->defaults, t->direction)) return false;
    for (int c = cfirst; c <= clast; ++c) {
        if (c == 0) {
            if (r != &t->defaults && !YTableRowDefault(t, r)) return false;
        } else if (!YTableAddCell(t, r, static_cast<uint16_t>(c))) {
            return false;
        }
    }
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
