// The class `edittext`: the edit field. Its size in characters, alignment, border and scroll
// bars through the kit's table; `.sensitive` and the old `.focusable` kept here and turned
// into the field's enabled and read-only states; the option `opt_use_ownheap`.
#include <iterator>

#include "file/error.h"
#include "object/controls/editable.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "object/visual/partkit.h"

// Every value follows the model; sensitive, a border of 1, left aligned.
const YEdittextPart YEdittextDefaults = {
    .flags = 0x23FF,
    .charwidth = 0,
    .charheight = 0,
    .borderwidth = 1,
    .bordercolor = 0,
    .alignment = 1,
};

// Eight entries, with no .sensitive and no .options. Those are answered by the handlers below.
const YTypedAttr YEdittextAttrs[YEDITTEXT_ATTRS] = {
    {YA_charwidth, DT_integer, 6},
    {YA_charheight, DT_integer, 6},
    {YA_borderwidth, DT_integer, YTA_ACCESS},
    {YA_bordercolor, DT_color, YTA_ACCESS},
    {YA_hsb_visible, DT_boolean, YTA_ACCESS},
    {YA_vsb_visible, DT_boolean, YTA_ACCESS},
    {YA_focusable, DT_boolean, YTA_ACCESS},
    {YA_alignment, DT_integer, YTA_ACCESS},
};

namespace {
constexpr const YKitPart& kEdittextPart = YEdittextKit;
constexpr const char* kModule = kEdittextPart.module;

YEdittextPart* edittextPart(void* object) {
    return &static_cast<YEdittextRecord*>(object)->edittext;
}

// Everything the kit does not handle goes to `editable`'s class function.
int edittextPassOn(YMessage* msg) {
    return YEdittextClassRec.parent->classfunc(msg);
}

// The set and the other accesses word the warning differently.
void warnFocusable(YMessage* msg, bool set) {
    if (set)
        YReport('W', "accessing old attribute .focusable for $I", msg->id);
    else
        YReport('W', "accessing old attribut .focusable for $I", msg->id);
}

// `.sensitive` and `.focusable`: the kit's rules, then the field's states.
int edittextSetState(YMessage* msg) {
    // The warning is given on every access to .focusable, get or set. Gets go straight to the
    // kit's table.
    const bool focusable = msg->attribute == YA_focusable;
    if (focusable) warnFocusable(msg, msg->number == YM_SETVAL);
    int done = 0;
    switch (msg->number) {
    case YM_SETVAL: done = YKitSet(kEdittextPart, msg); break;
    case YM_SETVOID: done = YKitSetVoid(kEdittextPart, msg); break;
    default: return YKitGet(kEdittextPart, msg);
    }
    // The field's states follow only a set the kit accepted that changed the value. Only a set in
    // no-update mode holds back the queued updates; a void always queues them.
    if (done == 1 && (msg->value.flags & YV_CHANGED))
        YEdittextSyncSensitive(msg->object, focusable,
                               msg->number == YM_SETVAL && (msg->mode & YMODE_NOUPDATE));
    return done;
}

bool isOwnHeap(const YValue& index) {
    return index.v.u == YEN_opt_use_ownheap;
}

// Nothing changes when the value is already stored. Otherwise it flips the bit, marks the
// message's value as changed and, unless told not to, queues an update for that option index.
void storeOwnHeap(YMessage* msg, bool value, bool queue) {
    uint32_t& flags = edittextPart(msg->object)->flags;
    if (((flags & YEX_OWNHEAP_VALUE) != 0) == value) return;
    flags ^= YEX_OWNHEAP_VALUE;
    msg->value.flags |= YV_CHANGED;
    if (queue) YWsiQueueUpdate(msg->object, YA_options, YEN_opt_use_ownheap, 0);
}

// `.options` takes an enumeration index; options of other classes go on to `editable`.
int edittextOptions(YMessage* msg) {
    // A non-enumeration index raises a type clash. A get still goes on to the parent afterwards,
    // while a set returns 0.
    if (msg->index.type != DT_enum) {
        Y_RAISE(YE_TypeClash, 0);
        return msg->number == YM_GETVAL ? edittextPassOn(msg) : 0;
    }
    // For any other option a get answers 0 here, and only sets go on to `editable`.
    if (!isOwnHeap(msg->index)) return msg->number == YM_GETVAL ? 0 : edittextPassOn(msg);
    YEdittextPart* p = edittextPart(msg->object);
    switch (msg->number) {
    case YM_SETVAL:
        if (msg->value.type != DT_boolean && msg->value.type != DT_integer)
            return Y_RAISE(YE_TypeClash, 0);
        // A set gives the field its own value by clearing the follow-the-model bit. Only bit 0 of
        // the value counts, so 2 gives false and 3 gives true.
        p->flags &= ~uint32_t{YEX_OWNHEAP};
        storeOwnHeap(msg, msg->value.v.i & 1, !(msg->mode & YMODE_NOUPDATE));
        return 1;
    case YM_SETVOID: {
        // A void on a field already following the model does nothing. Otherwise the field follows
        // again and takes the source's value, always queued.
        if (p->flags & YEX_OWNHEAP) return 1;
        p->flags |= YEX_OWNHEAP;
        const auto* from = static_cast<const YEdittextPart*>(YKitSource(kEdittextPart, msg));
        storeOwnHeap(msg, from->flags & YEX_OWNHEAP_VALUE, true);
        return 1;
    }
    default:
        msg->value = YValueInt((p->flags & YEX_OWNHEAP_VALUE) != 0, DT_boolean);
        // A get answers a boolean, marked as inherited while the field follows the model.
        if (p->flags & YEX_OWNHEAP) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

int edittextAttribute(YMessage* msg) {
    if (msg->attribute == YA_options) return edittextOptions(msg);
    if (msg->attribute == YA_sensitive || msg->attribute == YA_focusable)
        return edittextSetState(msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kEdittextPart, msg);
    case YM_SETVOID: return YKitSetVoid(kEdittextPart, msg);
    default: return YKitGet(kEdittextPart, msg);
    }
}

// The two state bits are compared before and after the kit copies values, so the enabled and
// read-only states change only when propagation really changed them. Those updates are never
// queued.
void edittextPropagate(YMessage* msg) {
    constexpr uint32_t states = YEX_SENSITIVE_VALUE | YEX_FOCUSABLE_VALUE;
    const uint32_t before = edittextPart(msg->object)->flags & states;
    YKitPropagate(kEdittextPart, msg);
    // At state above 1, a field following the model also takes the source's own-heap option.
    if (msg->state > 1 && (edittextPart(msg->object)->flags & YEX_OWNHEAP)) {
        const auto* from = static_cast<const YEdittextPart*>(YKitSource(kEdittextPart, msg));
        storeOwnHeap(msg, from->flags & YEX_OWNHEAP_VALUE, true);
    }
    const uint32_t after = edittextPart(msg->object)->flags & states;
    if (before != after)
        YEdittextSyncSensitive(msg->object, (before ^ after) & YEX_FOCUSABLE_VALUE, true);
}
} // namespace

void YEdittextSyncSensitive(void* object, bool forFocusable, bool noUpdate) {
    const uint32_t flags = edittextPart(object)->flags;
    const bool sensitive = flags & YEX_SENSITIVE_VALUE;
    const bool focusable = flags & YEX_FOCUSABLE_VALUE;
    // Sensitive gives enabled and editable. Not sensitive but focusable gives enabled and
    // read-only. Neither gives disabled, with editing left as allowed.
    const bool enabled = sensitive || focusable;
    const bool editable = sensitive || !focusable;
    uint32_t& shown = static_cast<YObjectRecord*>(object)->base.flags;
    if (((shown & YOB_SENSITIVE_VALUE) != 0) != enabled) {
        // Flipping the value also clears YOB_SENSITIVE, the same way a set of the field's own
        // does.
        shown = (shown ^ YOB_SENSITIVE_VALUE) & ~uint32_t{YOB_SENSITIVE};
        if (!noUpdate) YWsiQueueUpdate(object, YA_sensitive, 0, 0);
    }
    // The editable state is only touched when .focusable changed or is on. So a change of
    // .sensitive alone, with .focusable off, never makes the field read-only.
    if (!forFocusable && !focusable) return;
    uint32_t& own = static_cast<YEditableRecord*>(object)->editable.flags;
    if (((own & YED_EDITABLE_VALUE) != 0) == editable) return;
    own = (own ^ YED_EDITABLE_VALUE) & ~uint32_t{YED_EDITABLE};
    if (!noUpdate) YWsiQueueUpdate(object, YA_editable, 0, 0);
}

// The kit runs the class function with this class's handlers for attribute access and for
// propagation.
int YEdittextClassFunc(YMessage* msg) {
    return YKitClassFunc(kEdittextPart, edittextPassOn, msg,
                         {edittextAttribute, edittextPropagate});
}

intptr_t YEdittextQuery(void* object, PK_Attribute query, intptr_t arg) {
    return YEdittextClassRec.parent->queryfunc(object, query, arg);
}

bool YEdittextImageSound(const void* record) {
    const YEdittextPart& p = static_cast<const YEdittextRecord*>(record)->edittext;
    // Only the 15 defined flag bits may be set. The border must be at least -1, the kit's lowest
    // value, and alignment may be anything but -32768, the one int16 value outside the kit's
    // range. Character sizes use the whole uint16 range, so they need no check.
    return !(p.flags & ~uint32_t{0x7FFF}) && p.borderwidth >= -1 && p.alignment != INT16_MIN;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YEdittextClassRec = {
    .parent = &YEditableClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YEdittextRecord),
    .wsiSize = sizeof(YiEditableData),
    .code = YCode('E', 'T'),
    .name = "edittext",
    .keyword = "EDITTEXT",
    .eventMask = YEditEvents,
    .attrs = YEdittextAttrs,
    .attrCount = YEDITTEXT_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YEdittextFields.data(),
    .fieldCount = YEdittextFields.size(),
    .classfunc = YEdittextClassFunc,
    .queryfunc = YEdittextQuery,
    .classdefaults = &YEdittextDefaults,
};
