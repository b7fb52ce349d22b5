// Table fields: resetting one cell attribute. The cell takes its model's own value, as a
// copy of its own, when the model table has one there; else it follows its source again
// (the column default, the row default or the global default).
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/items/table_int.h"
#include "object/items/tablecell_int.h"

using ytcell::kModule;

namespace {

// The model's own records at the cell, each null when it has none.
struct ModelCell {
    const YTableCell* cell = nullptr;
    const YTableCellEx* ext = nullptr;
};

ModelCell modelCell(YMessage* msg, int row, int col) {
    ModelCell m;
    if (!msg->modelObject) return m;
    YTableStore* t = &YTablefieldPartOf(msg->modelObject)->store;
    if (row > t->axis[YTA_ROWS].count || col > t->axis[YTA_COLS].count) return m;
    YTableCursor cur{};
    YTableLookupCell(t, uint16_t(row), uint16_t(col), &cur);
    if (cur.noOwnCell) return m;
    m.cell = cur.cell;
    if (!cur.foreignExt) m.ext = cur.ext;
    return m;
}

// `.active`, `.sensitive`: the mark and the value bit.
bool resetBit(YTableCell* cell, uint32_t mark, const YTableCell* model, const YTableCell* src) {
    const uint32_t valueBit = mark == YTC_INH_ACTIVE ? YTC_ACTIVE : YTC_SENSITIVE;
    const uint32_t old = cell->flags;
    const bool fromModel = model && !YTableFollows(model->flags, mark, 3);
    const YTableCell* from = fromModel ? model : src;
    uint32_t f = (old & ~valueBit) | (from->flags & valueBit) | mark;
    f = fromModel ? f & ~(mark << 3) : f | (mark << 3);
    cell->flags = f;
    return (old & valueBit) != (f & valueBit);
}

bool sameText(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// `.content`: -1 after AllocFail, else whether the text changed.
int resetText(YTableCell* cell, const YTableCell* model, const YTableCell* src) {
    const bool own = !YTableFollows(cell->flags, YTC_INH_CONTENT, 3);
    const bool fromModel = model && !YTableFollows(model->flags, YTC_INH_CONTENT, 3);
    if (!fromModel && src == cell) { // the global default has no source: no content again
        const bool changed = !sameText(cell->content, nullptr);
        if (own) YMemFree(cell->content);
        cell->content = nullptr;
        cell->flags |= YTC_INH_CONTENT | YTC_FOL_CONTENT;
        return changed;
    }
    char* text = src->content;
    if (fromModel && model->content && !(text = YMemStrdup(model->content)))
        return Y_RAISE(YE_CantCopyData, 0) - 1;
    if (fromModel && !model->content) text = nullptr;
    const bool changed = !sameText(cell->content, text);
    if (own) YMemFree(cell->content);
    cell->content = text;
    cell->flags |= YTC_INH_CONTENT;
    if (fromModel)
        cell->flags &= ~uint32_t{YTC_FOL_CONTENT};
    else
        cell->flags |= YTC_FOL_CONTENT;
    return changed;
}

PK_ID* refOf(YTableCellEx* x, unsigned mark) {
    switch (mark) {
    case YTX_FORMAT: return &x->format;
    case YTX_FGC: return &x->fgc;
    case YTX_BGC: return &x->bgc;
    default: return &x->font;
    }
}

// The extended attribute `mark` from the model (own copy) or the source (followed).
int resetExt(PK_ID owner, YTableCellEx* x, unsigned mark, const YTableCellEx* model,
             YTableCellEx* src) {
    const uint32_t bit = 1u << mark;
    const bool own = !YTableFollows(x->xflags, bit, 6);
    const bool fromModel = model && !YTableFollows(model->xflags, bit, 6);
    const YTableCellEx* from = fromModel ? model : src;
    bool changed = false;
    if (from == x) { // the global default has no source: its starting value again
        static const YTableCellEx starting = [] {
            YTableCellEx c{};
            c.udType = DT_void;
            return c;
        }();
        from = &starting;
    }
    if (mark == YTX_MAXCHARS) {
        changed = x->maxchars != from->maxchars;
        x->maxchars = from->maxchars;
    } else if (mark == YTX_USERDATA) {
        // The model's value is copied into an empty slot: an assignment into a slot that
        // already holds an equal value would keep the model's payload without owning it.
        YTypedSlot copy =
            fromModel ? YTypedSlot{DT_void, YPayload{}} : YTypedSlot{from->udType, from->userdata};
        YValue value{0, from->udType, from->userdata};
        if (fromModel && !YValueAssign(owner, &copy.type, &copy.v, &value, 0)) return -1;
        changed = x->udType != copy.type || !YPayloadEqual(copy.type, x->userdata, copy.v);
        if (own) YValueRelease(owner, &x->udType, &x->userdata);
        x->udType = copy.type;
        x->userdata = copy.v;
    } else {
        PK_ID* slot = refOf(x, mark);
        const PK_ID old = *slot;
        const PK_ID next = *refOf(const_cast<YTableCellEx*>(from), mark);
        if (fromModel && next) YObjectRef(next, owner);
        if (own && old) YObjectUnref(old, owner);
        *slot = next;
        changed = old != next;
    }
    x->xflags = fromModel ? (x->xflags | bit) & ~(bit << 6) : x->xflags | bit | (bit << 6);
    return changed;
}

} // namespace

int YTableResetCellAttr(void* table, int row, int col, PK_Attribute attr, PK_Attribute notify,
                        YMessage* msg) {
    if (!ytcell::isCellAttr(attr)) return 0;
    const ytcell::CellAttr a = ytcell::mapCellAttr(attr, notify);
    YTableStore* t = ytcell::store(table);
    if (a.relative && !YTableDataCell(t, &row, &col)) return Y_RAISE(YE_IndexRange, 0);
    if (row < 0 || col < 0 || row > t->axis[YTA_ROWS].count || col > t->axis[YTA_COLS].count)
        return Y_RAISE(YE_IndexRange, 0);
    if (a.attr == YA_active && ytcell::singleStyle(table)) return 0;
    YTableCursor cur{};
    YTableLookupCell(t, uint16_t(row), uint16_t(col), &cur);
    if (cur.noOwnCell || (a.extended && cur.foreignExt)) return 1;
    const ModelCell model = modelCell(msg, row, col);
    ytable::Source src{&t->global, &t->global};
    if (row && col) {
        const YTableRow* r = YTableFindRow(uint16_t(row), t->rows, t->rowCount);
        src = ytable::sourceOf(t, r, uint16_t(col));
    }
    int changed = 0;
    if (a.attr == YA_content)
        changed = resetText(cur.cell, model.cell, src.cell);
    else if (!a.extended)
        changed = resetBit(cur.cell, ytcell::cellMark(a.attr), model.cell, src.cell);
    else
        changed =
            resetExt(ytcell::idOf(table), cur.ext, ytcell::extMark(a.attr), model.ext, src.ext);
    if (changed < 0) return 0;
    if (changed) {
        msg->value.flags |= YV_CHANGED;
        ytcell::queue(table, a.notify, row, col, false);
    }
    YTablePropagate(t, uint16_t(row), uint16_t(col), a.extended);
    return 1;
}
