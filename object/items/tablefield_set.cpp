// The table-wide attributes of a table field beyond the kit's plain rows: `.direction` with
// the cell defaults re-applied, `.sensitive` and the old `.focusable` with the derived input
// state, the selection style and its boolean view `.multisel`, the five `.selection` modes,
// `.active` of the whole table, and the read-only answers the window side keeps.
#include "file/error.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield_int.h"
#include "object/visual/objbase.h"

using namespace ytablefield;

namespace {
constexpr const YKitPart& kPart = YTablefieldKit;

const YKitRow& rowOf(PK_Attribute attribute) {
    return *YKitFind(kPart, attribute);
}

// The kit's set, setvoid or get of the message's attribute.
int byKit(YMessage* msg) {
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kPart, msg);
    case YM_SETVOID: return YKitSetVoid(kPart, msg);
    default: return YKitGet(kPart, msg);
    }
}

int direction(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const uint8_t before = p->store.direction;
    const int done = byKit(msg);
    if (done == 1 && p->store.direction != before) YTableApplyDefaults(&p->store);
    return done;
}

// `.sensitive` without index and `.focusable`: stored without an update of their own, then
// the derived state. The old `.focusable` warns on each set and get.
int inputState(YMessage* msg) {
    if (msg->attribute == YA_focusable && msg->number != YM_SETVOID)
        YReport('W', "accessing old attribute .focusable for $I", msg->id);
    const int done = byKit(msg);
    if (done == 1 && msg->number != YM_GETVAL) deriveState(msg);
    return done;
}

// `.selstyle` and its boolean view: a change is posted as a change of the other as well.
int selstyle(YMessage* msg, bool boolean) {
    if (msg->number == YM_GETVAL && boolean) {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        const YTablefieldPart* p = partOf(msg->object);
        msg->value = YValueInt(p->selstyle != YEN_single, DT_boolean);
        if (p->flags & YTF_SELSTYLE) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    if (msg->number != YM_SETVAL) return boolean ? -1 : byKit(msg);
    if (boolean) {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        const bool on = msg->value.v.i != 0;
        msg->value = YValueInt(on ? YEN_multiple : YEN_single, DT_enum);
        if (!YKitStore(kPart, rowOf(YA_selstyle), msg)) return 0;
    } else if (byKit(msg) != 1) {
        return 0;
    }
    if (msg->notify && (msg->value.flags & YV_CHANGED)) {
        const YValue none{};
        const uint16_t style = partOf(msg->object)->selstyle;
        const YValue twin =
            boolean ? YValueInt(style, DT_enum) : YValueInt(style != YEN_single, DT_boolean);
        YEvQueueChanged(msg->id, boolean ? YA_selstyle : YA_multisel, &none, &twin);
    }
    return 1;
}

// `.selection` [mode]: the five modes, each with its own default word.
int selection(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const bool all = msg->number == YM_SETVOID && msg->index.type == DT_void;
    if (!all && msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    const int mode = all ? 0 : static_cast<int>(msg->index.v.i) - YTF_SELFIRST;
    if (mode < 0 || mode >= YTF_SELMODES) return Y_RAISE(YE_IndexRange, 0);
    if (msg->number == YM_GETVAL) {
        msg->value = YValueInt(p->selection[mode] != 0, DT_boolean);
        if (p->selDefault[mode]) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    if (msg->number == YM_SETVAL) {
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        const uint32_t on = msg->value.v.i != 0;
        p->selDefault[mode] = 0;
        if (p->selection[mode] == on) return 1;
        p->selection[mode] = on;
        changed(msg);
        if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_selection, mode, 0);
        return 1;
    }
    const auto* from = static_cast<const YTablefieldPart*>(YKitSource(kPart, msg));
    bool any = false;
    for (int k = all ? 0 : mode; k < (all ? YTF_SELMODES : mode + 1); ++k) {
        p->selDefault[k] = 1;
        any |= p->selection[k] != from->selection[k];
        p->selection[k] = from->selection[k];
    }
    if (any) {
        changed(msg);
        YWsiQueueUpdate(msg->object, YA_selection, 0, 0);
    }
    return 1;
}

// `.active` of the whole table acts only where the window side reports a focus cell; until
// the table is shown there is none, and the set succeeds without a change.
int tableActive(YMessage* msg) {
    if (msg->number != YM_SETVAL || msg->index.type != DT_void) return -1;
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YWsiFlushUpdates();
    return 1;
}

// `.formatfunc`: the formats the cells made with the old function take the new one.
int formatFunc(YMessage* msg) {
    if (msg->number == YM_GETVAL) return byKit(msg);
    const PK_ID old = partOf(msg->object)->formatfunc;
    const int done = byKit(msg);
    if (done == 1) moveCellFormats(msg, old);
    return done;
}

// What the window side keeps of each axis: read only, never inherited.
int windowCount(YMessage* msg, uint16_t YTableAxis::*field, int axis) {
    if (msg->number != YM_GETVAL) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    msg->value = YValueInt(partOf(msg->object)->store.axis[axis].*field);
    return 1;
}
} // namespace

namespace ytablefield {
int wideAttribute(YMessage* msg) {
    switch (msg->attribute) {
    case YA_direction: return direction(msg);
    case YA_sensitive:
    case YA_focusable: return inputState(msg);
    case YA_selstyle: return selstyle(msg, false);
    case YA_multisel: return selstyle(msg, true);
    case YA_selection: return selection(msg);
    case YA_active: return tableActive(msg);
    case YA_formatfunc: return formatFunc(msg);
    case YA_real_rowcount: return windowCount(msg, &YTableAxis::realCount, YTA_ROWS);
    case YA_real_colcount: return windowCount(msg, &YTableAxis::realCount, YTA_COLS);
    case YA_rowfirstload: return windowCount(msg, &YTableAxis::firstLoad, YTA_ROWS);
    case YA_colfirstload: return windowCount(msg, &YTableAxis::firstLoad, YTA_COLS);
    case YA_real_rowlast: return windowCount(msg, &YTableAxis::realLast, YTA_ROWS);
    case YA_real_collast: return windowCount(msg, &YTableAxis::realLast, YTA_COLS);
    default: return -1;
    }
}

void moveCellFormats(YMessage* msg, PK_ID old) {
    const PK_ID now = partOf(msg->object)->formatfunc;
    if (!old || old == now) return;
    if (YTableReplaceCellRefs(msg->object, false, old, now, false) && !quiet(msg))
        YWsiQueueUpdate(msg->object, YA_format, 0, 0);
}

// The object part's input bit follows `.sensitive` or `.focusable`; `.editable` is false
// exactly for a table that is not sensitive but focusable.
void deriveState(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const bool sensitive = p->flags & YTF_SENSITIVE_VALUE;
    const bool focusable = p->flags & YTF_FOCUSABLE_VALUE;
    uint32_t& shown = static_cast<YObjectRecord*>(msg->object)->base.flags;
    if (((shown & YOB_SENSITIVE_VALUE) != 0) != (sensitive || focusable)) {
        shown = (shown ^ YOB_SENSITIVE_VALUE) & ~uint32_t{YOB_SENSITIVE};
        if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_sensitive, 0, 0);
    }
    const bool editable = !(!sensitive && focusable);
    if (((p->flags & YTF_EDITABLE_VALUE) != 0) == editable) return;
    p->flags = (p->flags ^ YTF_EDITABLE_VALUE) & ~uint32_t{YTF_EDITABLE};
    if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_editable, 0, 0);
}
} // namespace ytablefield
