// The invariants of a table field's cell storage, checked after any operation: every array
// sorted by its key with no key twice, counts within their capacities and 65,535, no record
// beyond the grid's counts, the positions of both axes within them, and every value that
// follows its source holding the source's text. Used by the table tests and the fuzz target.
#pragma once

#include <cstdint>
#include <string>

#include "object/items/table.h"
#include "object/items/table_int.h"

namespace tablecheck {

inline std::string At(const char* what, unsigned a, unsigned b = 0) {
    return std::string(what) + " " + std::to_string(a) + "/" + std::to_string(b);
}

// The cells of one row record: sorted, unique, within 1..columns, following their source.
inline std::string Cells(YTableStore* t, const YTableRow* r) {
    if (r->count > r->capacity) return At("cell count above capacity in row", r->row, r->count);
    if (r->count && !r->cells) return At("cells missing in row", r->row);
    const unsigned cols = t->axis[YTA_COLS].count;
    unsigned last = 0;
    for (unsigned i = 0; i < r->count; ++i) {
        const YTableCell* c = YTableCellAt(r, i);
        if (c->col == 0 || c->col > cols)
            return At("cell beyond the columns in row", r->row, c->col);
        if (c->col <= last) return At("cells out of order in row", r->row, c->col);
        last = c->col;
        if (YTableFollows(c->flags, YTC_INH_CONTENT, 3) &&
            c->content != ytable::sourceOf(t, r, c->col).cell->content)
            return At("cell content no longer its source's at", r->row, c->col);
    }
    return {};
}

// The line records of an axis and the positions kept on it.
inline std::string Axis(const YTableAxis* a, const char* name) {
    const std::string axis(name);
    if (a->lineCount > a->capacity) return axis + " line count above capacity";
    if (a->lineCount && !a->lines) return axis + " lines missing";
    unsigned last = 0;
    for (unsigned i = 0; i < a->lineCount; ++i) {
        const unsigned index = a->lines[i].index;
        if (index == 0 || index > a->count)
            return At((axis + " line beyond the count").c_str(), index);
        if (index <= last) return At((axis + " lines out of order").c_str(), index);
        last = index;
    }
    if (a->header > a->count)
        return At((axis + " header count above the count").c_str(), a->header);
    if (a->focus > a->count) return At((axis + " focus beyond the count").c_str(), a->focus);
    if (a->single > a->count) return At((axis + " selection beyond the count").c_str(), a->single);
    return {};
}

} // namespace tablecheck

// Empty when the storage holds its invariants, else what is wrong first.
inline std::string YTableCheck(YTableStore* t) {
    using namespace tablecheck;
    if (t->direction != 1 && t->direction != 2) return At("direction", t->direction);
    if (t->defaults.rowDef != &t->global) return "the default record lost its global default";
    if (t->rowCount > t->rowCapacity) return At("row count above capacity", t->rowCount);
    if (t->rowCount && !t->rows) return "rows missing";
    std::string fault = Axis(&t->axis[YTA_ROWS], "row");
    if (fault.empty()) fault = Axis(&t->axis[YTA_COLS], "column");
    if (fault.empty()) fault = Cells(t, &t->defaults);
    unsigned last = 0;
    for (unsigned i = 0; fault.empty() && i < t->rowCount; ++i) {
        const YTableRow* r = &t->rows[i];
        if (r->row == 0 || r->row > t->axis[YTA_ROWS].count)
            return At("row beyond the count", r->row);
        if (r->row <= last) return At("rows out of order", r->row);
        last = r->row;
        if (r->rowDef && YTableFollows(r->rowDef->flags, YTC_INH_CONTENT, 3) &&
            r->rowDef->content != t->global.content)
            return At("row default content no longer the global default's in row", r->row);
        fault = Cells(t, r);
    }
    return fault;
}
