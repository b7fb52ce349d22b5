// Table storage: passing a changed default cell on to the values that still follow it.
#include "object/items/table_int.h"

using namespace ytable;

namespace {

// The extended values of `to` that follow take over from `from`.
void takeOverExt(YTableCellEx* to, const YTableCellEx* from) {
    // Followed values are shared with the source without a reference or copy, which is why the
    // merge never releases a followed value.
    uint32_t x = to->xflags;
    if (YTableFollows(x, 1u << YTX_USERDATA, 6)) {
        to->udType = from->udType;
        to->userdata = from->userdata;
    }
    if (YTableFollows(x, 1u << YTX_FORMAT, 6)) to->format = from->format;
    if (YTableFollows(x, 1u << YTX_MAXCHARS, 6)) to->maxchars = from->maxchars;
    if (YTableFollows(x, 1u << YTX_FGC, 6)) to->fgc = from->fgc;
    if (YTableFollows(x, 1u << YTX_BGC, 6)) to->bgc = from->bgc;
    if (YTableFollows(x, 1u << YTX_FONT, 6)) to->font = from->font;
}

// The values of `to` that follow take over from their source.
void takeOver(YTableCell* to, bool toExt, const Source& from, bool extended) {
    // Flags are worked on a copy and written once; the value bit is taken only where the follows
    // mark is set.
    uint32_t f = to->flags;
    if (YTableFollows(f, YTC_INH_ACTIVE, 3))
        f = (f & ~YTC_ACTIVE) | (from.cell->flags & YTC_ACTIVE);
    if (YTableFollows(f, YTC_INH_SENSITIVE, 3))
        f = (f & ~YTC_SENSITIVE) | (from.cell->flags & YTC_SENSITIVE);
    to->flags = f;
    // The content pointer is shared with the source, not duplicated.
    if (YTableFollows(f, YTC_INH_CONTENT, 3)) to->content = from.cell->content;
    // Extended values move only in an extended propagation and into an extended record.
    if (extended && toExt) takeOverExt(static_cast<YTableCellEx*>(to), from.ext);
}

// Each stored cell of the row takes over from the source sourceOf finds for its column.
void refreshRow(YTableStore* t, YTableRow* r, bool extended) {
    for (unsigned i = 0; i < r->count; i++) {
        YTableCell* cell = YTableCellAt(r, i);
        takeOver(cell, YTableRowExtended(r), sourceOf(t, r, cell->col), extended);
    }
}

} // namespace

void YTablePropagate(YTableStore* t, uint16_t row, uint16_t col, bool extended) {
    // A global change reaches the default record, every row default (from the global) and every
    // stored cell; the row default is refreshed before its row's cells, which may follow it.
    if (row == 0 && col == 0) {
        refreshRow(t, &t->defaults, extended);
        Source global{&t->global, &t->global};
        for (unsigned i = 0; i < t->rowCount; i++) {
            YTableRow* r = &t->rows[i];
            if (r->rowDef) takeOver(r->rowDef, true, global, extended);
            refreshRow(t, r, extended);
        }
    } else if (col == 0 && t->direction == 2) {
        if (YTableRow* r = YTableExactRow(t, row)) refreshRow(t, r, extended);
    } else if (row == 0 && t->direction == 1) {
        for (unsigned i = 0; i < t->rowCount; i++) {
            YTableRow* r = &t->rows[i];
            YTableCell* cell =
                YTableRowExtended(r)
                    ? YTableFindCellEx(col, static_cast<YTableCellEx*>(r->cells), r->count)
                    : YTableFindCell(col, static_cast<YTableCell*>(r->cells), r->count);
            // The search returns a neighbouring record when there is no exact one, so the column
            // is checked.
            if (cell && cell->col == col)
                takeOver(cell, YTableRowExtended(r), sourceOf(t, r, col), extended);
        }
    }
}

void YTableApplyDefaults(YTableStore* t) {
    // A full propagation from the global default down.
    YTablePropagate(t, 0, 0, true);
}
