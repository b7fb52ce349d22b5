// Table fields: the remap of the object references held by the cells (formats, colours,
// fonts, user data), and of the references inside the formats cells made for themselves.
// A value that follows its source holds the same reference without counting it: the walk
// replaces it too, and only own values move their references.
#include "object/core/assign.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/items/tablecell_int.h"

namespace {

struct Remap {
    void* table;
    bool replace, dropDying;
    PK_ID oldId, newId;
    const YMessage* msg;
    int count = 0;
};

struct RefSlot {
    PK_Attribute attr;
    unsigned mark;
    PK_ID YTableCellEx::*slot;
};
constexpr RefSlot kRefs[] = {{YA_format, YTX_FORMAT, &YTableCellEx::format},
                             {YA_fgc, YTX_FGC, &YTableCellEx::fgc},
                             {YA_bgc, YTX_BGC, &YTableCellEx::bgc},
                             {YA_font, YTX_FONT, &YTableCellEx::font}};

// A format the cell made for itself: its own, no link, no parent.
bool madeFormat(const YTableCellEx* x) {
    const PK_ID f = x->format;
    return f && !(x->xflags & (1u << YTX_FORMAT)) && YObjectIsLive(f) &&
           YObjectClassRaw(f) != &YLinkClassRec && !YObjectQuery(f, YA_parent, 0);
}

void remapRef(Remap* m, YTableCellEx* x, const RefSlot& r, int row, int col) {
    PK_ID* slot = &(x->*r.slot);
    const bool own = !YTableFollows(x->xflags, 1u << r.mark, 6);
    const PK_ID owner = ytcell::idOf(m->table);
    if (m->replace && *slot && *slot == m->oldId) {
        if (own && m->newId) YObjectRef(m->newId, owner);
        if (own) YObjectUnref(m->oldId, owner);
        *slot = m->newId;
    } else if (m->dropDying && *slot && YObjectIsDying(*slot)) {
        if (own) YObjectUnref(*slot, owner);
        *slot = 0;
    } else {
        return;
    }
    ytcell::queue(m->table, r.attr, row, col, false);
    ++m->count;
}

void remapCell(Remap* m, YTableCellEx* x, int row, int col) {
    for (const RefSlot& r : kRefs) remapRef(m, x, r, row, col);
    const bool own = !YTableFollows(x->xflags, 1u << YTX_USERDATA, 6);
    m->count += YValueRemapRef(ytcell::idOf(m->table), &x->udType, &x->userdata, !own, m->oldId,
                               m->newId, m->dropDying);
    if (!madeFormat(x)) return;
    int32_t remaining = m->msg ? m->msg->remaining - m->count : 1;
    const intptr_t arg = m->msg ? m->msg->arg1 : 0;
    m->count += YObjectReplaceRef(x->format, m->oldId, m->newId, &remaining, arg, m->dropDying);
}

void remapRow(Remap* m, YTableRow* r) {
    if (r->rowDef) remapCell(m, r->rowDef, r->row, 0);
    if (!YTableRowExtended(r)) return;
    auto* cells = static_cast<YTableCellEx*>(r->cells);
    for (unsigned k = 0; k < r->count; ++k) remapCell(m, &cells[k], r->row, cells[k].col);
}

} // namespace

int YTableReplaceCellRefs(void* table, bool replace, PK_ID oldId, PK_ID newId, bool dropDying,
                          const YMessage* remap) {
    Remap m{table, replace, dropDying, oldId, newId, remap};
    YTableStore* t = ytcell::store(table);
    remapRow(&m, &t->defaults);
    for (unsigned k = 0; k < t->rowCount; ++k) remapRow(&m, &t->rows[k]);
    return m.count;
}
