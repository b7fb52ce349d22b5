// Attributes of the `timer` class: `.active`, `.count`, `.starttime` and `.incrtime` (each
// following the model until set), `.parent` and `.parentattr`.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/decl/timer_int.h"

using namespace ytimer;

bool ytimer::running(void* object) {
    YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(idOf(object)));
    // True only when the timer's module object is live and its window-system flags have
    // YWSI_RUNNING.
    return module && (YWsiFlags(module.object()) & YWSI_RUNNING);
}

namespace {
void timerattrSetBit(YTimerPart* p, uint32_t bit, bool on) {
    p->flags = on ? p->flags | bit : p->flags & ~bit;
}

// Switches the timer on or off; a running dialog starts or cancels its wake-up.
void timerattrActivate(void* object, bool on) {
    YTimerPart* p = part(object);
    const bool was = p->flags & YTF_ACTIVE;
    timerattrSetBit(p, YTF_ACTIVE, on);
    // Start or cancel happens only on a real change and only in a running dialog; otherwise just
    // the flag changes.
    if (was == on || !running(object)) return;
    on ? YTimerStart(object) : YTimerCancel(object);
}

int timerattrSetActive(YMessage* msg) {
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    // An explicit set stops the value following the model; YV_CHANGED is raised only when the new
    // value differs, so setting true on an active timer marks nothing.
    part(msg->object)->flags &= ~uint32_t{YTF_VOID_ACTIVE};
    if (bool(part(msg->object)->flags & YTF_ACTIVE) != (msg->value.v.i != 0))
        msg->value.flags |= YV_CHANGED;
    timerattrActivate(msg->object, msg->value.v.i != 0);
    return 1;
}

int timerattrSetCount(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const int32_t n = msg->value.v.i;
    // The count must fit its 16-bit field: 65535 is accepted and 70000 raises YE_RangeErr, while 0
    // means no limit.
    if (n < 0 || n > 0xFFFF) return Y_RAISE(YE_RangeErr, 0);
    YTimerPart* p = part(msg->object);
    p->flags &= ~uint32_t{YTF_VOID_COUNT};
    p->count = static_cast<uint16_t>(n);
    return 1;
}

// `.starttime` and `.incrtime`: the text is read before it is kept; an invalid one is
// dropped. An empty increment is the bare "+".
int setTime(YMessage* msg, bool increment) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    YTimerPart* p = part(msg->object);
    // The times of an active timer in a running dialog cannot change.
    if ((p->flags & YTF_ACTIVE) && running(msg->object)) return Y_RAISE(YE_SetNotAllowed, 0);
    const char* text = msg->value.v.s ? msg->value.v.s : "";
    // A null text reads as "". An empty increment is scanned as "+" but stored as "", which
    // setText turns into null.
    const YTimeSpec spec = YTimeSpecScan(*text || !increment ? text : "+");
    // Nothing is stored, and this function raises no error of its own.
    if (!(spec.flags & YTS_VALID)) return 0;
    // An increment has to be relative; an absolute time raises YE_RangeErr.
    if (increment && !(spec.flags & YTS_RELATIVE)) return Y_RAISE(YE_RangeErr, 0);
    setText(increment ? &p->incrText : &p->startText, text);
    (increment ? p->incr : p->start) = spec;
    p->flags &= ~uint32_t{increment ? YTF_VOID_INCR : YTF_VOID_START};
    return 1;
}

int timerattrSetParent(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!YTypeIsObject(msg->value.type)) return Y_RAISE(YE_TypeClash, 0);
    const PK_ID parent = msg->value.v.id;
    if (!parent) return Y_RAISE(YE_BadValue, 0);
    // A new parent is appended at the end of its children, with arg 1 passed to the inherit
    // helper.
    int position = YPOS_APPEND;
    if (!YTimerSetParent(msg->object, parent, &position, 1)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// A value follows the model again (the class defaults without one).
int timerattrSetVoid(YMessage* msg) {
    YTimerPart* p = part(msg->object);
    // Without a model, the class defaults supply the value that is taken over again.
    const YTimerPart& from = msg->modelObject ? *part(msg->modelObject) : kDefaults;
    switch (msg->attribute) {
    case YA_active:
        p->flags |= YTF_VOID_ACTIVE;
        // Going through timerattrActivate lets a running dialog start or cancel the wake-up when
        // the model's state differs.
        timerattrActivate(msg->object, from.flags & YTF_ACTIVE);
        return 1;
    case YA_count:
        p->flags |= YTF_VOID_COUNT;
        p->count = from.count;
        return 1;
    case YA_starttime:
    case YA_incrtime: {
        const bool increment = msg->attribute == YA_incrtime;
        // The same guard as an explicit set of the times.
        if ((p->flags & YTF_ACTIVE) && running(msg->object)) return Y_RAISE(YE_SetNotAllowed, 0);
        setText(increment ? &p->incrText : &p->startText,
                increment ? from.incrText : from.startText);
        (increment ? p->incr : p->start) = increment ? from.incr : from.start;
        p->flags |= increment ? YTF_VOID_INCR : YTF_VOID_START;
        return 1;
    }
    default: return -1;
    }
}

YValue timerattrMarked(YValue value, const YTimerPart* p, uint32_t voidBit) {
    // YV_INHERITED tells the reader that the value still comes from the model.
    if (p->flags & voidBit) value.flags |= YV_INHERITED;
    return value;
}

int timerattrGet(YMessage* msg) {
    const YTimerPart* p = part(msg->object);
    const PK_Attribute attr = msg->attribute;
    const bool own = attr == YA_active || attr == YA_count || attr == YA_starttime ||
                     attr == YA_incrtime || attr == YA_parent ||
                     (attr == YA_parentattr && inheritOf(msg->object)->scope == YSCOPE_INSTANCE);
    if (!own) return -1;
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    switch (attr) {
    case YA_active:
        return YAnswer(msg, timerattrMarked(YValueInt((p->flags & YTF_ACTIVE) ? 1 : 0, DT_boolean),
                                            p, YTF_VOID_ACTIVE));
    case YA_count: return YAnswer(msg, timerattrMarked(YValueInt(p->count), p, YTF_VOID_COUNT));
    case YA_starttime:
        return YAnswer(
            msg, timerattrMarked(YValueStr(p->startText ? p->startText : ""), p, YTF_VOID_START));
    case YA_incrtime:
        return YAnswer(
            msg, timerattrMarked(YValueStr(p->incrText ? p->incrText : ""), p, YTF_VOID_INCR));
    case YA_parent:
        if (!p->parent) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueId(p->parent, DT_object));
    // Only `.parentattr` at instance scope gets here, and it answers the attribute YA_timer.
    default: return YAnswer(msg, YValueInt(YA_timer, DT_attribute));
    }
}

int timerattrSet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_active: return timerattrSetActive(msg);
    case YA_count: return timerattrSetCount(msg);
    case YA_starttime: return setTime(msg, false);
    case YA_incrtime: return setTime(msg, true);
    case YA_parent: return timerattrSetParent(msg);
    default: return -1;
    }
}
} // namespace

int ytimer::attributes(YMessage* msg) {
    // User-defined attributes are never the timer's. Any message other than get or set is the
    // set-void that YTimerClassFunc routes here.
    if (YAttrIsUser(msg->attribute)) return -1;
    switch (msg->number) {
    case YM_GETVAL: return timerattrGet(msg);
    case YM_SETVAL: return timerattrSet(msg);
    default: return timerattrSetVoid(msg);
    }
}
