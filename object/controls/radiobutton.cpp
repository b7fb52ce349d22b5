// The class `radiobutton`: its checked state is `operable`'s `.active`, and checking one
// unchecks every other radio button of the same parent, whatever stands between them.
#include "object/controls/button.h"

#include "file/error.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/radio";

// In the operable part's flags, YOP_ACTIVE set means `.active` follows the model, and
// YOP_ACTIVE_VALUE is the checked bit itself.
uint32_t& flagsOf(void* object) {
    return static_cast<YOperableRecord*>(object)->operable.flags;
}

bool radiobuttonChecked(void* object) {
    return flagsOf(object) & YOP_ACTIVE_VALUE;
}

int radiobuttonPassOn(YMessage* msg) {
    return YRadiobuttonClassRec.parent->classfunc(msg);
}

// Unchecks the parent's other radio buttons; the last one unchecked, or 0.
PK_ID radiobuttonUncheckSiblings(void* radio, bool post) {
    PK_ID last = 0;
    // Each visit overwrites last with what YRadioSetActive returns for that sibling: its id when
    // it was checked and is now unchecked, 0 when it was already unchecked.
    YRadioEachSibling(radio, [&](void* sibling) { last = YRadioSetActive(sibling, false, post); });
    return last;
}

// The checked bit of the model (false without one).
bool radiobuttonModelChecked(const YMessage* msg) {
    return msg->modelObject && radiobuttonChecked(msg->modelObject);
}

int radiobuttonSetActive(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    // Any set, even one that keeps the value, stops `.active` following the model, so a later
    // propagation leaves the button alone.
    flagsOf(msg->object) &= ~YOP_ACTIVE;
    const bool value = msg->value.v.i != 0;
    // An unchanged value clears YV_CHANGED and queues neither an update nor an event.
    if (value == radiobuttonChecked(msg->object)) {
        msg->value.flags &= ~YV_CHANGED;
        return 1;
    }
    msg->value.flags |= YV_CHANGED;
    // Checking also unchecks the siblings; msg->notify decides whether they post change events.
    YRadioSetActive(msg->object, value, msg->notify != 0);
    return 1;
}

int radiobuttonResetActive(YMessage* msg) {
    uint32_t& flags = flagsOf(msg->object);
    // A button already following the model is left as it is. Otherwise it follows the model again
    // and takes its checked bit: a locally unchecked button whose model is checked becomes checked
    // and unchecks its siblings.
    if (flags & YOP_ACTIVE) return 1;
    flags |= YOP_ACTIVE;
    const bool value = radiobuttonModelChecked(msg);
    if (value == radiobuttonChecked(msg->object)) return 1;
    msg->value.flags |= YV_CHANGED;
    YRadioSetActive(msg->object, value, msg->notify != 0);
    return 1;
}
} // namespace

PK_ID YRadioSetActive(void* radio, bool check, bool post) {
    // Returns 0 when the bit already holds the wanted value. After a check it returns what
    // unchecking the siblings returned, and after an uncheck the button's own id. Only an uncheck
    // posts a change event, with a void old value and false as the new one, so a check yields
    // events only from the siblings it turns off.
    uint32_t& flags = flagsOf(radio);
    if (check) {
        if (flags & YOP_ACTIVE_VALUE) return 0;
        flags |= YOP_ACTIVE_VALUE;
        YWsiQueueUpdate(radio, YA_active, 0, 0);
        return radiobuttonUncheckSiblings(radio, post);
    }
    if (!(flags & YOP_ACTIVE_VALUE)) return 0;
    flags &= ~YOP_ACTIVE_VALUE;
    YWsiQueueUpdate(radio, YA_active, 0, 0);
    const PK_ID self = YHeader(radio)->id;
    if (post) {
        static const YValue kVoid;
        const YValue off = YValueInt(0, DT_boolean);
        YEvQueueChanged(self, YA_active, &kVoid, &off);
    }
    return self;
}

void YRadioEachSibling(void* radio, void (*visit)(void* sibling, void* context), void* context) {
    // Visits only the other children of the same parent whose class record is exactly
    // radiobutton's, each while it is locked. Children that cannot be peeked or locked are
    // skipped, and a button without a parent or child vector visits none.
    const PK_ID self = YHeader(radio)->id;
    const PK_ID parent = static_cast<YObjectRecord*>(radio)->base.parent;
    if (!parent) return;
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(parent, YA_ChildVec, 0));
    for (uint16_t k = 0; children && k < children->count; ++k) {
        const PK_ID child = children->data[k];
        if (child == self) continue;
        void* object = YObjectPeek(child);
        if (!object || YHeader(object)->cls != &YRadiobuttonClassRec) continue;
        YObjectLockGuard held(child);
        if (held) visit(held.object(), context);
    }
}

int YRadiobuttonClassFunc(YMessage* msg) {
    if (msg->attribute == YA_active) {
        // Sets and resets of `.active` end here and never reach the parent's class function.
        if (msg->number == YM_SETVAL) return radiobuttonSetActive(msg);
        if (msg->number == YM_SETVOID) return radiobuttonResetActive(msg);
    }
    // A propagation re-reads the model's checked bit only while `.active` follows the model, posts
    // no events, and is then passed on.
    if (msg->number == YM_PROPAGATE && msg->state > 1 && (flagsOf(msg->object) & YOP_ACTIVE))
        YRadioSetActive(msg->object, radiobuttonModelChecked(msg), false);
    return radiobuttonPassOn(msg);
}

// `.activeobject`: the checked bit, so that a container names its checked radio button.
intptr_t YRadiobuttonQuery(void* object, PK_Attribute query, intptr_t arg) {
    // Any other query is answered by the parent class.
    if (query == YA_activeobject) return radiobuttonChecked(object);
    return YRadiobuttonClassRec.parent->queryfunc(object, query, arg);
}

// The class record.
YClassRecord YRadiobuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRadiobuttonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('R', 'B'),
    .name = "radiobutton",
    .keyword = "RADIOBUTTON",
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .classfunc = YRadiobuttonClassFunc,
    .queryfunc = YRadiobuttonQuery,
};
