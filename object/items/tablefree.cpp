// Table storage: releasing what the cells and lines hold.
#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/slot.h"
#include "object/items/table_int.h"

using namespace ytable;

namespace {

void dropRef(PK_ID owner, PK_ID* slot, uint32_t xflags, unsigned attribute, bool drop) {
    // Without drop the slot is left as it is. With drop the slot is always zeroed, but the object
    // is unreferenced only when YTableFollows does not report the attribute's bit in xflags.
    if (!drop) return;
    if (*slot && !YTableFollows(xflags, 1u << attribute, 6)) YObjectUnref(*slot, owner);
    *slot = 0;
}

} // namespace

void ytable::releaseCell(PK_ID owner, YTableCell* cell, bool extended, bool free, bool drop) {
    if (free) {
        // The content buffer is freed only when YTableFollows does not report YTC_INH_CONTENT; the
        // pointer is cleared either way.
        if (!YTableFollows(cell->flags, YTC_INH_CONTENT, 3)) YMemFree(cell->content);
        cell->content = nullptr;
    }
    // Plain cells hold nothing beyond the content.
    if (!extended) return;
    auto* x = static_cast<YTableCellEx*>(cell);
    dropRef(owner, &x->format, x->xflags, YTX_FORMAT, drop);
    dropRef(owner, &x->fgc, x->xflags, YTX_FGC, drop);
    dropRef(owner, &x->bgc, x->xflags, YTX_BGC, drop);
    dropRef(owner, &x->font, x->xflags, YTX_FONT, drop);
    // When userdata is followed, only its type is reset to void; its value is neither dropped nor
    // released.
    if (YTableFollows(x->xflags, 1u << YTX_USERDATA, 6)) {
        x->udType = DT_void;
        return;
    }
    if (drop) YValueDropRef(owner, &x->udType, &x->userdata);
    if (free) YValueRelease(owner, &x->udType, &x->userdata);
}

// The row's default cell, then its cells; with `free` the arrays go too. The default
// record's default cell is the global default, which stays.
void ytable::releaseRow(YTableStore* t, PK_ID owner, YTableRow* r, bool free, bool drop) {
    if (r->rowDef) releaseCell(owner, r->rowDef, true, free, drop);
    for (unsigned i = 0; i < r->count; i++)
        releaseCell(owner, YTableCellAt(r, i), YTableRowExtended(r), free, drop);
    if (!free) return;
    // The global default is skipped, so releasing the defaults record never frees it.
    if (r->rowDef != &t->global) r->rowDef = static_cast<YTableCellEx*>(YMemFree(r->rowDef));
    r->cells = YMemFree(r->cells);
    r->capacity = r->count = 0;
}

void YTableFreeCells(YTableStore* t, PK_ID owner, bool free, bool drop) {
    // The defaults record goes first, then each stored row; without free, the rows array and its
    // counts stay.
    releaseRow(t, owner, &t->defaults, free, drop);
    for (unsigned i = 0; i < t->rowCount; i++) releaseRow(t, owner, &t->rows[i], free, drop);
    if (!free) return;
    t->rows = static_cast<YTableRow*>(YMemFree(t->rows));
    t->rowCapacity = t->rowCount = 0;
}

void YTableFreeAxis(PK_ID owner, YTableAxis* a, bool free) {
    // The two modes do separate work: free releases only the line array, and otherwise only the
    // heading font and colour references are dropped and zeroed.
    if (free) {
        a->lines = static_cast<YTableLine*>(YMemFree(a->lines));
        a->capacity = a->lineCount = 0;
        return;
    }
    if (a->headFont) YObjectUnref(a->headFont, owner);
    if (a->headFgc) YObjectUnref(a->headFgc, owner);
    a->headFont = a->headFgc = 0;
}
