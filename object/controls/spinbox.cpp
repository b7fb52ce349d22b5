// The messages of `spinbox`: the scalar attributes through the kit's table with the range of
// `.curvalue` by style and the child written after a new value; the item list through the
// pop-up text's module with the spin box's differences; everything else is `aggreg`'s.
#include "object/controls/spinbox.h"

#include <algorithm>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

// Style integer, 1 in 1..100 by 1, wrapping, vertical arrows, no items; all inherited.
const YSpinboxPart YSpinboxDefaults = {
    .flags = YSP_INHERITED,
    .wrap = 1,
    .style = YSP_STYLE_INTEGER,
    .direction = 1,
    .count = 0,
    .active = 1,
    .capacity = 0,
    .curvalue = 1,
    .minvalue = 1,
    .maxvalue = 100,
    .deltavalue = 1,
    .spinfunc = 0,
    .items = nullptr,
};

namespace {
// An alias of the kit's part description for this class, used by every kit call here.
constexpr const YKitPart& kSpinboxPart = YSpinboxKit;
constexpr const char* kModule = "object/spinbox";

YSpinboxPart* spinboxPart(void* object) {
    return &static_cast<YSpinboxRecord*>(object)->spinbox;
}

int spinboxPassOn(YMessage* msg) {
    return YSpinboxClassRec.parent->classfunc(msg);
}

const YKitRow& spinboxRowOf(PK_Attribute attribute) {
    // The kit row of an attribute, through which a value this file has already checked is stored.
    return *YKitFind(kSpinboxPart, attribute);
}

YPoptextList spinboxListOf(void* object) {
    // A view of the part's item-list fields, so the shared pop-up text code edits them in place.
    return YSpinboxList(spinboxPart(object));
}
YPoptextList spinboxModelOf(const YMessage* msg) {
    // The item list of the part the kit takes inherited values from; the cast is needed because
    // YPoptextList holds writable pointers.
    auto* from = static_cast<const YSpinboxPart*>(YKitSource(kSpinboxPart, msg));
    return YSpinboxList(const_cast<YSpinboxPart*>(from));
}
void spinboxActiveShown(YMessage* msg) {
    // Called by the item-list code when the active item changes, so that the child shows it.
    YSpinboxWriteChild(msg->id, YA_activeitem);
}

// `.style`: void, string or integer; the child then shows the new kind of value.
int spinboxSetStyle(YMessage* msg) {
    // Only a plain `.style` of type DT_type is taken, and only the void, string or integer style;
    // any other code raises a range error before the kit stores anything.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_type) return Y_RAISE(YE_TypeClash, 0);
    const int32_t style = msg->value.v.i;
    if (style != YSP_STYLE_VOID && style != YSP_STYLE_STRING && style != YSP_STYLE_INTEGER)
        return Y_RAISE(YE_RangeErr, 0);
    return YKitStore(kSpinboxPart, spinboxRowOf(YA_style), msg);
}

// `.curvalue`: in style string 1..`.maxvalue`, else between the two bounds either way.
int setCurvalue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const YSpinboxPart* p = spinboxPart(msg->object);
    const int32_t v = msg->value.v.i;
    // In style string the value is an item position 1..maxvalue. Otherwise the bounds may come in
    // either order: minvalue 10 and maxvalue 1 allow 1..10, and 0 or 11 raise a range error.
    const int32_t lo = p->style == YSP_STYLE_STRING ? 1 : std::min(p->minvalue, p->maxvalue);
    const int32_t hi =
        p->style == YSP_STYLE_STRING ? p->maxvalue : std::max(p->minvalue, p->maxvalue);
    if (v < lo || v > hi) return Y_RAISE(YE_RangeErr, 0);
    return YKitStore(kSpinboxPart, spinboxRowOf(YA_curvalue), msg);
}

// The child shows the value after a change of `.style` or `.curvalue`.
void showChange(YMessage* msg) {
    // Only a set that really changed the value rewrites the child. After a style change, string
    // shows the active item, integer shows the current value, and void shows nothing.
    if (!(msg->value.flags & YV_CHANGED)) return;
    if (msg->attribute == YA_curvalue) YSpinboxWriteChild(msg->id, YA_curvalue);
    if (msg->attribute == YA_style) {
        const int16_t style = spinboxPart(msg->object)->style;
        if (style == YSP_STYLE_STRING) YSpinboxWriteChild(msg->id, YA_activeitem);
        if (style == YSP_STYLE_INTEGER) YSpinboxWriteChild(msg->id, YA_curvalue);
    }
}

int spinboxAttribute(YMessage* msg) {
    // The shared pop-up text code takes item-list attributes first, with the spin box's
    // differences.
    if (const int own = YPoptextAttribute(msg, YSpinboxItemOps); own >= 0) return own;
    if (msg->attribute == YA_userdata) return -1; // no integer index: the parent's
    int result = -1;
    // Style and curvalue sets get their own checks, while other sets and resets go straight to the
    // kit; gets return at once and never rewrite the child.
    if (msg->number == YM_SETVAL && msg->attribute == YA_style)
        result = spinboxSetStyle(msg);
    else if (msg->number == YM_SETVAL && msg->attribute == YA_curvalue)
        result = setCurvalue(msg);
    else if (msg->number == YM_SETVAL)
        result = YKitSet(kSpinboxPart, msg);
    else if (msg->number == YM_SETVOID)
        result = YKitSetVoid(kSpinboxPart, msg);
    else
        return YKitGet(kSpinboxPart, msg);
    if (result > 0) showChange(msg);
    return result;
}

// Every inherited scalar but `.spinfunc` from the model, then the item list; a new value or
// style is shown in the child.
void spinboxPropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YSpinboxPart* p = spinboxPart(msg->object);
    // The source part is copied and its spinfunc replaced by the object's own, so propagation
    // never changes `.spinfunc`.
    YSpinboxPart from = *static_cast<const YSpinboxPart*>(YKitSource(kSpinboxPart, msg));
    from.spinfunc = p->spinfunc;
    // The value and style are noted first, so that only real changes rewrite the child.
    const int32_t value = p->curvalue;
    const int16_t style = p->style;
    YKitPropagateFrom(kSpinboxPart, msg, &from);
    if (p->curvalue != value) YSpinboxWriteChild(msg->id, YA_curvalue);
    if (p->style != style) {
        // A style change reuses showChange by setting the attribute and the changed flag on the
        // message; the flag is cleared at the end so that it does not leak out of the propagation.
        msg->attribute = YA_style;
        msg->value.flags |= YV_CHANGED;
        showChange(msg);
    }
    // The item list then follows the model under the same rules as a pop-up text's.
    YPoptextPropagate(msg, YSpinboxItemOps);
    msg->value.flags &= ~YV_CHANGED;
}

// The start of the dialog: the child shows the value.
int spinboxStart(YMessage* msg) {
    const int16_t style = spinboxPart(msg->object)->style;
    if (style == YSP_STYLE_STRING) YSpinboxWriteChild(msg->id, YA_activeitem);
    if (style == YSP_STYLE_INTEGER) YSpinboxWriteChild(msg->id, YA_curvalue);
    // The parent gets the start message only when its class record takes start and stop; the
    // result is always 1.
    if (YSpinboxClassRec.parent->flags & YCF_STARTSTOP) spinboxPassOn(msg);
    return 1;
}

int spinboxReleaseRefs(YMessage* msg) {
    // The parent releases its references first, then the kit's references are released, then those
    // held by the items.
    const int result = spinboxPassOn(msg);
    YKitReleaseRefs(kSpinboxPart, msg);
    YPoptextReleaseRefs(msg, YSpinboxItemOps);
    return result;
}
} // namespace

YPoptextList YSpinboxList(YSpinboxPart* p) {
    // Pointers into the part's own fields, in the order YPoptextList expects them.
    return {&p->flags, &p->count, &p->active, &p->capacity, &p->items};
}

// spin selects the spin box's differences in the shared item-list code.
const YPoptextOps YSpinboxItemOps = {
    .module = kModule,
    .followBit = YSP_ITEMS,
    .activeBit = YSP_ACTIVEITEM,
    .listOf = spinboxListOf,
    .modelOf = spinboxModelOf,
    .activeShown = spinboxActiveShown,
    .spin = true,
};

bool YSpinboxImageSound(const void* record) {
    const YSpinboxPart& p = static_cast<const YSpinboxRecord*>(record)->spinbox;
    const bool style =
        p.style == YSP_STYLE_VOID || p.style == YSP_STYLE_STRING || p.style == YSP_STYLE_INTEGER;
    // Besides a known style, the direction must be 1 or 2, and no flag bit outside YSP_INHERITED
    // may be set. The active item must lie in 1..count, or be 1 for an empty list: count 4 allows
    // 1..4, count 0 only 1.
    return style && p.direction >= 1 && p.direction <= 2 && !(p.flags & ~uint32_t{YSP_INHERITED}) &&
           p.count <= YPOPTEXT_MAXCOUNT && p.active >= 1 && p.active <= (p.count ? p.count : 1);
}

int YSpinboxClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        // A new spin box, not a copy, starts without item storage.
        if (!msg->source) spinboxPart(msg->object)->items = nullptr;
        break;
    // The items are freed before the parent's destroy runs.
    case YM_DESTROY: YPoptextDestroy(msg, YSpinboxItemOps); return spinboxPassOn(msg);
    case YM_COPY:
    // A copy or a data release skips the kit and goes straight to the parent.
    case YM_RELEASEDATA: return spinboxPassOn(msg);
    case YM_RELEASEREFS: return spinboxReleaseRefs(msg);
    case YM_START: return spinboxStart(msg);
    case YM_FINISH: {
        // Both the item list and the parent finish; the result is true only when both succeed.
        const bool ok = YPoptextFinish(msg, YSpinboxItemOps);
        return spinboxPassOn(msg) && ok;
    }
    case YM_REMAP: YPoptextRemap(msg, YSpinboxItemOps); break;
    case YM_REBASE: YPoptextRebase(msg, YSpinboxItemOps); break;
    case YM_DROPFOREIGN: YPoptextDropForeign(msg, YSpinboxItemOps); break;
    case YM_REBIND: YPoptextRebind(msg, YSpinboxItemOps); break;
    case YM_MARKIMPORTS: YPoptextMarkImports(msg, YSpinboxItemOps); break;
    case YM_RESOURCE: YPoptextResource(msg, YSpinboxItemOps); break;
    case YM_SETVECTOR:
    case YM_GETVECTOR:
        // Vector messages for any other attribute go through the kit path below.
        if (msg->attribute != YA_text && msg->attribute != YA_contentvec &&
            msg->attribute != YA_userdata)
            break;
        return msg->number == YM_SETVECTOR ? YPoptextSetVector(msg, YSpinboxItemOps)
                                           : YPoptextGetVector(msg, YSpinboxItemOps);
    case YM_SETCONTENT: return YPoptextSetContent(msg, YSpinboxItemOps);
    case YM_GETCONTENT: return YPoptextGetContent(msg, YSpinboxItemOps);
    case YM_CALLMETHOD:
        // Item-list methods are handled here; any other method goes to the parent.
        if (const int done = YPoptextMethod(msg, YSpinboxItemOps); done >= 0) return done;
        return spinboxPassOn(msg);
    default: break;
    }
    // Everything else runs through the kit, with spinboxAttribute for single values and
    // spinboxPropagate for propagation.
    return YKitClassFunc(kSpinboxPart, spinboxPassOn, msg, {spinboxAttribute, spinboxPropagate});
}

// The class record; the format side puts its read, write and print slots at start.
YClassRecord YSpinboxClassRec = {
    .parent = &YAggregClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YSpinboxRecord),
    .wsiSize = sizeof(YiSpinboxData),
    .code = YCode('S', 'P'),
    .name = "spinbox",
    .keyword = "SPINBOX",
    .eventMask = YEB_SCROLL | YEB_KEY,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YSpinboxFields.data(),
    .fieldCount = YSpinboxFields.size(),
    .classfunc = YSpinboxClassFunc,
    .queryfunc = YSpinboxQuery,
    .acceptfunc = YSpinboxAcceptChild,
};
