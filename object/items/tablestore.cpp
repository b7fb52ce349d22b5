// Table storage: creating row, cell, line and row default records, and widening a row to
// extended cells. Arrays grow geometrically; a failed allocation changes nothing.
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/items/table_int.h"

using namespace ytable;

// Opens a zeroed slot at `pos` in a sorted record array. When full, capacity doubles, with at
// least 4 and at most 0xFFFF: 0 becomes 4, 6 becomes 12 and 40000 becomes 65535. If the resize
// fails, false is returned and array, capacity and count are unchanged.
bool ytable::openGap(void** array, uint16_t* capacity, uint16_t* count, size_t size, unsigned pos) {
    Y_ASSERT(*count <= *capacity && pos <= *count && *count < 0xFFFF, kModule);
    if (*count == *capacity) {
        unsigned n = std::min(0xFFFFu, std::max(4u, *capacity * 2u));
        if (!YMemResize(array, n * size)) return false;
        *capacity = uint16_t(n);
    }
    char* base = static_cast<char*>(*array);
    // The records from `pos` on move up one place, then the freed slot is zeroed and counted.
    std::memmove(base + (pos + 1) * size, base + pos * size, (*count - pos) * size);
    std::memset(base + pos * size, 0, size);
    ++*count;
    return true;
}

// Picks the record a new cell copies. The defaults row (row 0) and unmatched cases use the global
// default. Direction 2 uses the row's own default if it has one. Direction 1 uses an exact column
// match in the defaults row, with extended fields only if that row is extended.
Source ytable::sourceOf(YTableStore* t, const YTableRow* r, uint16_t col) {
    Source s{&t->global, &t->global};
    if (r->row == 0) return s;
    if (t->direction == 2) {
        if (r->rowDef) s = {r->rowDef, r->rowDef};
        return s;
    }
    YTableRow* d = &t->defaults;
    YTableCell* found = YTableRowExtended(d)
                            ? YTableFindCellEx(col, static_cast<YTableCellEx*>(d->cells), d->count)
                            : YTableFindCell(col, static_cast<YTableCell*>(d->cells), d->count);
    if (!found || found->col != col) return s;
    s.cell = found;
    if (YTableRowExtended(d)) s.ext = static_cast<YTableCellEx*>(found);
    return s;
}

void YTableInitStore(YTableStore* t) {
    *t = YTableStore{};
    t->global.udType = DT_void;
    // The defaults row's `rowDef` points at the global cell; `YTableWidenRow` relies on this to
    // find the global default.
    t->defaults.rowDef = &t->global;
    t->direction = 1;
}

// An existing row is returned as it is, and allocation failure gives nullptr. A new row comes
// zeroed from `openGap`, with only its index and extended flag set.
YTableRow* YTableAddRow(YTableStore* t, uint16_t row, bool extended) {
    Y_ASSERT(row > 0, kModule);
    unsigned pos = lowerBound(t->rowCount, row, [t](unsigned i) { return t->rows[i].row; });
    if (pos < t->rowCount && t->rows[pos].row == row) return &t->rows[pos];
    void* rows = t->rows;
    if (!openGap(&rows, &t->rowCapacity, &t->rowCount, sizeof(YTableRow), pos)) return nullptr;
    t->rows = static_cast<YTableRow*>(rows);
    YTableRow* r = &t->rows[pos];
    r->row = row;
    r->flags = extended ? uint32_t(YTR_EXTENDED) : 0u;
    return r;
}

// The new cell is built whole from its source before the gap is opened. The source's state,
// content and extended fields are carried over with every mark set. A plain row stores only the
// `YTableCell` part. An existing cell is returned unchanged.
YTableCell* YTableAddCell(YTableStore* t, YTableRow* r, uint16_t col) {
    Y_ASSERT(col > 0 && r->count <= r->capacity, kModule);
    unsigned pos = lowerBound(r->count, col, [r](unsigned i) { return YTableCellAt(r, i)->col; });
    if (pos < r->count && YTableCellAt(r, pos)->col == col) return YTableCellAt(r, pos);
    Source src = sourceOf(t, r, col);
    YTableCellEx made = *src.ext;
    made.flags = src.cell->flags | YTC_ALL_MARKS;
    made.content = src.cell->content;
    made.col = col;
    made.xflags |= YTX_ALL_MARKS;
    size_t size = YTableRowExtended(r) ? sizeof(YTableCellEx) : sizeof(YTableCell);
    if (!openGap(&r->cells, &r->capacity, &r->count, size, pos)) return nullptr;
    YTableCell* cell = YTableCellAt(r, pos);
    if (YTableRowExtended(r))
        *static_cast<YTableCellEx*>(cell) = made;
    else
        *cell = made;
    return cell;
}

YTableLine* YTableAddLine(YTableAxis* a, uint16_t index) {
    Y_ASSERT(index > 0, kModule);
    unsigned pos = lowerBound(a->lineCount, index, [a](unsigned i) { return a->lines[i].index; });
    if (pos < a->lineCount && a->lines[pos].index == index) return &a->lines[pos];
    void* lines = a->lines;
    if (!openGap(&lines, &a->capacity, &a->lineCount, sizeof(YTableLine), pos)) return nullptr;
    a->lines = static_cast<YTableLine*>(lines);
    YTableLine* line = &a->lines[pos];
    *line = a->def;
    line->index = index;
    line->flags |= YTL_ALL_MARKS;
    return line;
}

// A row default is made on first use as a copy of the global cell. It is allocated on its own, and
// later calls return the same record.
YTableCellEx* YTableRowDefault(YTableStore* t, YTableRow* r) {
    if (r->rowDef) return r->rowDef;
    auto* cell = static_cast<YTableCellEx*>(YMemAlloc(sizeof(YTableCellEx)));
    if (!cell) return nullptr;
    *cell = t->global;
    cell->flags |= YTC_ALL_MARKS;
    cell->xflags |= YTX_ALL_MARKS;
    r->rowDef = cell;
    return cell;
}

// Converts a plain row to extended cells, keeping its capacity. Each cell's extended fields come
// from a default and its plain part from its own record. The default is the row default in
// direction 2, or the matching column default in direction 1 when the defaults row is extended,
// else the global one. If allocation fails, 0 is returned and the row is unchanged.
int YTableWidenRow(YTableRow* r, const YTableRow* defaults, uint8_t direction) {
    if (YTableRowExtended(r)) return 1;
    Y_ASSERT(r->count <= r->capacity && defaults->rowDef, kModule);
    const YTableCellEx* global = defaults->rowDef;
    YTableCellEx* wide = nullptr;
    if (r->capacity) {
        wide = static_cast<YTableCellEx*>(YMemAlloc(r->capacity * sizeof(YTableCellEx)));
        if (!wide) return 0;
    }
    const auto* plain = static_cast<const YTableCell*>(r->cells);
    bool colDefs = direction == 1 && YTableRowExtended(defaults);
    const auto* defCells = static_cast<const YTableCellEx*>(defaults->cells);
    unsigned j = 0;
    for (unsigned i = 0; i < r->count; i++) {
        const YTableCellEx* src = direction == 2 && r->rowDef ? r->rowDef : global;
        if (colDefs) {
            while (j < defaults->count && defCells[j].col < plain[i].col) j++;
            if (j < defaults->count && defCells[j].col == plain[i].col) src = &defCells[j];
        }
        wide[i] = *src;
        static_cast<YTableCell&>(wide[i]) = plain[i];
        wide[i].xflags = YTX_ALL_MARKS;
    }
    YMemFree(r->cells);
    r->cells = wide;
    r->flags |= YTR_EXTENDED;
    return 1;
}
