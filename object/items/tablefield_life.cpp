// The life cycle of a table field: following its model, replacing and releasing the
// references it holds (its own, its axes' and its cells'), the start of its dialog and the
// end of loading, where names used before their objects are resolved.
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/core/wsiupd.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield_int.h"
#include "object/items/tablemeth.h"

using namespace ytablefield;

namespace {
constexpr const YKitPart& kPart = YTablefieldKit;

// The extended records of the grid: the global default, the row defaults and every
// extended cell, the column defaults included.
template <typename F>
void eachExtended(YTableStore* t, F f) {
    auto row = [&](YTableRow* r) {
        if (r->rowDef) f(r->rowDef);
        if (!YTableRowExtended(r)) return;
        for (unsigned i = 0; i < r->count; ++i) f(static_cast<YTableCellEx*>(YTableCellAt(r, i)));
    };
    row(&t->defaults);
    for (unsigned i = 0; i < t->rowCount; ++i) row(&t->rows[i]);
}

// The object references a cell holds itself (those that follow their source are copies):
// its colours and font, and with `format` its format.
template <typename F>
void eachCellRef(YTableCellEx* c, bool format, F f) {
    const struct {
        uint32_t mark;
        PK_ID* slot;
    } refs[] = {
        {YTX_FGC, &c->fgc}, {YTX_BGC, &c->bgc}, {YTX_FONT, &c->font}, {YTX_FORMAT, &c->format}};
    for (const auto& r : refs) {
        if (r.mark == YTX_FORMAT && !format) continue;
        if (*r.slot && !YTableFollows(c->xflags, 1u << r.mark, 6)) f(r.slot);
    }
}

// Every reference slot of the table: the kit's, the axes' and the cells'.
template <typename F>
void eachRef(YMessage* msg, bool format, F f) {
    YTablefieldPart* p = partOf(msg->object);
    for (uint16_t k = 0; k < kPart.count; ++k)
        if (kPart.rows[k].kind == YKitKind::Ref) f(YKitSlot(kPart, kPart.rows[k], msg->object));
    for (YTableAxis& a : p->store.axis) {
        f(&a.headFont);
        f(&a.headFgc);
    }
    eachExtended(&p->store, [&](YTableCellEx* c) { eachCellRef(c, format, f); });
}

// A rebase moves every reference into the message's module; a cell's format made for the
// cell alone (no parent) or a link is rebased itself, and so are objects held as userdata.
void rebase(YMessage* msg) {
    auto moved = [&](PK_ID id) {
        return YIdModuleBits(id) ? YIdModuleBits(msg->moduleBits) | YIdObject(id) : id;
    };
    eachRef(msg, true, [&](PK_ID* slot) { *slot = moved(*slot); });
    eachExtended(&partOf(msg->object)->store, [&](YTableCellEx* c) {
        if (YTypeIsObject(c->udType) && !YTableFollows(c->xflags, 1u << YTX_USERDATA, 6))
            c->userdata.id = moved(c->userdata.id);
        const PK_ID f = c->format;
        if (!f || (c->xflags & (1u << YTX_FORMAT)) || !YObjectIsLive(f)) return;
        if (YObjectClassRaw(f) == &YLinkClassRec || !YObjectQuery(f, YA_parent, 0))
            YObjectRebase(f);
    });
}

// The model's (or the class's) part, as the kit takes inherited values from it.
const YTablefieldPart* sourceOf(const YMessage* msg) {
    return static_cast<const YTablefieldPart*>(YKitSource(kPart, msg));
}

// The `.selection` modes still at their defaults take the model's values: one update.
void propagateSelection(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const YTablefieldPart* from = sourceOf(msg);
    bool any = false;
    for (int k = 0; k < YTF_SELMODES; ++k) {
        if (!p->selDefault[k] || p->selection[k] == from->selection[k]) continue;
        p->selection[k] = from->selection[k];
        any = true;
    }
    if (any) YWsiQueueUpdate(msg->object, YA_selection, 0, 0);
}

// The axes' references that are the old one, or dying, replaced; each counts one.
void remapAxes(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const bool rows[] = {true, false};
    for (int k = 0; k < 2; ++k) {
        YTableAxis& a = p->store.axis[k];
        const struct {
            PK_ID* slot;
            PK_Attribute attribute;
        } refs[] = {{&a.headFont, rows[k] ? YA_rowheadfont : YA_colheadfont},
                    {&a.headFgc, rows[k] ? YA_rowheadfgc : YA_colheadfgc}};
        for (const auto& r : refs) {
            const PK_ID old = *r.slot;
            if (!old) continue;
            const PK_ID now = old == msg->oldId                    ? msg->newId
                              : (msg->mode && YObjectIsDying(old)) ? 0
                                                                   : old;
            if (now == old) continue;
            if (now) YObjectRef(now, msg->id);
            *r.slot = now;
            YObjectUnref(old, msg->id);
            ++msg->resultWord;
            YWsiQueueUpdate(msg->object, r.attribute, 0, 0);
        }
    }
}

// Pending names held as `.userdata` of the cells become the objects they name; a name that
// does not resolve is reported and the cell keeps no value. Cells that follow a source hold
// a copy of its pending handle: only the source resolves it, then the followers copy it.
void finishUserdata(YMessage* msg) {
    YTableStore* t = &partOf(msg->object)->store;
    bool any = false;
    eachExtended(t, [&](YTableCellEx* c) {
        if (c->udType != DT_pending && c->udType != DT_deferred) return;
        if (YTableFollows(c->xflags, 1u << YTX_USERDATA, 6)) return;
        // The cell keeps the object's own datatype, as a name resolved at once gives it.
        if (YValueFinish(msg->id, &c->udType, &c->userdata))
            c->udType = YObjectDatatype(c->userdata.id);
        any = true;
    });
    if (any) YTableApplyDefaults(t);
}
} // namespace

namespace ytablefield {
void propagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YTablefieldPart* p = partOf(msg->object);
    const uint8_t direction = p->store.direction;
    const uint32_t input = p->flags & (YTF_SENSITIVE_VALUE | YTF_FOCUSABLE_VALUE);
    const PK_ID formatFunc = p->formatfunc;
    YKitPropagateOptions(kPart, YTablefieldOptions, msg);
    YKitPropagate(kPart, msg);
    if (p->store.direction != direction) YTableApplyDefaults(&p->store);
    moveCellFormats(msg, formatFunc);
    if ((p->flags & (YTF_SENSITIVE_VALUE | YTF_FOCUSABLE_VALUE)) != input) deriveState(msg);
    propagateAxes(msg);
    bindModelEdittext(msg);
    propagateSelection(msg);
    if (msg->modelObject) YTableInheritCells(msg->object, p, partOf(msg->modelObject));
    msg->value.flags &= ~YV_CHANGED;
}

void remap(YMessage* msg) {
    if (msg->oldId == msg->newId) return;
    YKitRemap(kPart, msg);
    remapAxes(msg);
    msg->resultWord += static_cast<uint32_t>(
        YTableReplaceCellRefs(msg->object, true, msg->oldId, msg->newId, msg->mode != 0));
}

void releaseRefs(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    for (YTableAxis& a : p->store.axis) YTableFreeAxis(msg->id, &a, false);
    YTableFreeCells(&p->store, msg->id, false, true);
    YKitReleaseRefs(kPart, msg);
    unbindEdittext(msg);
}

// Rebind, import marks and references into other modules: the table's own and axes'
// references and the cells' colours and fonts. The cells that follow a source hold copies
// of its references: once the sources changed they take the new ones.
void walkRefs(YMessage* msg) {
    if (msg->number == YM_REBASE) {
        rebase(msg);
        return YTableApplyDefaults(&partOf(msg->object)->store);
    }
    eachRef(msg, false, [&](PK_ID* slot) {
        switch (msg->number) {
        case YM_REBIND: YLinkRebind(slot, msg->id, msg); break;
        case YM_MARKIMPORTS: YLinkMarkImport(*slot); break;
        default: // YM_DROPFOREIGN
            if (*slot && YIdModuleBits(*slot) != YIdModuleBits(msg->id)) {
                YObjectUnref(*slot, msg->id);
                *slot = 0;
            }
            break;
        }
    });
    if (msg->number != YM_MARKIMPORTS) YTableApplyDefaults(&partOf(msg->object)->store);
}

// A font or colour resource changed: the table's references to such are queued again.
void resource(YMessage* msg) {
    YKitResource(kPart, msg);
    const YTablefieldPart* p = partOf(msg->object);
    const YTableAxis& rows = p->store.axis[YTA_ROWS];
    const YTableAxis& cols = p->store.axis[YTA_COLS];
    if (msg->attribute == YA_font) {
        if (rows.headFont) YWsiQueueUpdate(msg->object, YA_rowheadfont, 0, 0);
        if (cols.headFont) YWsiQueueUpdate(msg->object, YA_colheadfont, 0, 0);
    } else if (msg->attribute == YA_color) {
        if (rows.headFgc) YWsiQueueUpdate(msg->object, YA_rowheadfgc, 0, 0);
        if (cols.headFgc) YWsiQueueUpdate(msg->object, YA_colheadfgc, 0, 0);
    }
}

// The dialog starts: a table still following its model's edit text binds its own instance.
int start(YMessage* msg) {
    const auto model = static_cast<PK_ID>(YObjectQuery(msg->id, YA_model, 0));
    if (model && YObjectIsLive(model) && YObjectClassRaw(model) == &YTablefieldClassRec) {
        YObjectLockGuard held(model);
        msg->modelObject = held.object();
        bindModelEdittext(msg);
        msg->modelObject = nullptr;
    }
    if (YTablefieldClassRec.parent->flags & YCF_STARTSTOP) passOn(msg);
    return 1;
}

// Loading finished: the reports of names that do not resolve never stop it.
int finish(YMessage* msg) {
    finishEdittext(msg);
    finishUserdata(msg);
    return passOn(msg);
}
} // namespace ytablefield
