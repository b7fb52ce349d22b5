// The class `checkbox`: a two- or three-state box. `.state` holds the state; `.active` is
// its boolean view (checked or not) and shares its inherited bit. A set of either posts,
// when asked, the change of the other as well.
#include "object/controls/button.h"

#include "file/error.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/check";

// Two states, unchecked, both following the model.
constexpr YCheckboxPart kDefaults = {YCB_STYLE | YCB_STATE, 2, YEN_state_unchecked};

YCheckboxPart* part(void* object) {
    return &static_cast<YCheckboxRecord*>(object)->check;
}

// The part inherited values come from: the model's, else the defaults.
const YCheckboxPart& source(const YMessage* msg) {
    return msg->modelObject ? *part(msg->modelObject) : kDefaults;
}

int passOn(YMessage* msg) {
    return YCheckboxClassRec.parent->classfunc(msg);
}

void queue(YMessage* msg, PK_Attribute attribute) {
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, attribute, 0, 0);
}

// A state a box of this style can hold.
uint16_t fit(uint16_t state, uint8_t style) {
    if (style == 2 && state == YEN_state_indeterminate) return YEN_state_unchecked;
    return state;
}

// `.style`: the class value CHECKBOX means 2, the enumeration value tristate 3.
int setStyle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YValue v = msg->value;
    if (v.type == DT_class) {
        if (v.v.u != YCheckboxClassRec.code) return Y_RAISE(YE_ClassClash, 0);
        v = YValueInt(2);
    } else if (v.type == DT_enum) {
        if (v.v.u != YEN_tristate) return Y_RAISE(YE_ClassClash, 0);
        v = YValueInt(3);
    }
    if (v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    if (v.v.i < 2 || v.v.i > 3) return Y_RAISE(YE_RangeErr, 0);
    YCheckboxPart* p = part(msg->object);
    p->flags &= ~YCB_STYLE;
    if (p->style == v.v.i) return 1;
    p->style = static_cast<uint8_t>(v.v.i);
    p->state = fit(p->state, p->style);
    queue(msg, YA_style);
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// Stores a state; the twin attribute's change is posted when the message asks for events.
void storeState(YMessage* msg, uint16_t state) {
    YCheckboxPart* p = part(msg->object);
    state = fit(state, p->style);
    if (state == p->state) return;
    p->state = state;
    msg->value.flags |= YV_CHANGED;
    queue(msg, YA_state);
    if (!msg->notify) return;
    const YValue twin = msg->attribute == YA_active
                            ? YValueInt(state, DT_enum)
                            : YValueInt(state == YEN_state_checked, DT_boolean);
    YEvQueueChanged(msg->id, msg->attribute == YA_active ? YA_state : YA_active, &msg->index,
                    &twin);
}

int setState(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    uint16_t state = 0;
    if (msg->attribute == YA_active) {
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        state = msg->value.v.i ? YEN_state_checked : YEN_state_unchecked;
    } else {
        if (msg->value.type != DT_enum) return Y_RAISE(YE_TypeClash, 0);
        if (msg->value.v.u < YEN_state_unchecked || msg->value.v.u > YEN_state_indeterminate)
            return Y_RAISE(YE_RangeErr, 0);
        state = static_cast<uint16_t>(msg->value.v.u);
    }
    part(msg->object)->flags &= ~YCB_STATE;
    storeState(msg, state);
    return 1;
}

int resetValue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YCheckboxPart* p = part(msg->object);
    const YCheckboxPart& from = source(msg);
    if (msg->attribute == YA_style) {
        if (p->flags & YCB_STYLE) return 1;
        p->flags |= YCB_STYLE;
        if (p->style == from.style) return 1;
        p->style = from.style;
        p->state = fit(p->state, p->style);
        msg->value.flags |= YV_CHANGED;
        YWsiQueueUpdate(msg->object, YA_style, 0, 0);
        return 1;
    }
    if (p->flags & YCB_STATE) return 1;
    p->flags |= YCB_STATE;
    const uint16_t state = fit(from.state, p->style);
    if (state == p->state) return 1;
    p->state = state;
    msg->value.flags |= YV_CHANGED;
    YWsiQueueUpdate(msg->object, YA_state, 0, 0);
    return 1;
}

int getValue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    const YCheckboxPart* p = part(msg->object);
    switch (msg->attribute) {
    case YA_active: msg->value = YValueInt(p->state == YEN_state_checked, DT_boolean); return 1;
    case YA_style: msg->value = YValueInt(p->style); break;
    default: msg->value = YValueInt(p->state, DT_enum); break;
    }
    const uint32_t bit = msg->attribute == YA_style ? YCB_STYLE : YCB_STATE;
    if (p->flags & bit) msg->value.flags |= YV_INHERITED;
    return 1;
}

// Inherited style and state follow the model.
void propagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YCheckboxPart* p = part(msg->object);
    const YCheckboxPart& from = source(msg);
    if ((p->flags & YCB_STYLE) && p->style != from.style) {
        p->style = from.style;
        p->state = fit(p->state, p->style);
        YWsiQueueUpdate(msg->object, YA_style, 0, 0);
    }
    if ((p->flags & YCB_STATE) && p->state != fit(from.state, p->style)) {
        p->state = fit(from.state, p->style);
        YWsiQueueUpdate(msg->object, YA_state, 0, 0);
    }
}

bool ownAttribute(PK_Attribute attribute) {
    return attribute == YA_style || attribute == YA_state || attribute == YA_active;
}
} // namespace

bool YCheckboxImageSound(const void* record) {
    const auto& p = static_cast<const YCheckboxRecord*>(record)->check;
    if (p.style != 2 && p.style != 3) return false;
    if (p.state < YEN_state_unchecked || p.state > YEN_state_indeterminate) return false;
    return !(p.style == 2 && p.state == YEN_state_indeterminate);
}

int YCheckboxClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *part(msg->object) = kDefaults;
        break;
    case YM_SETVAL:
        if (msg->attribute == YA_style) return setStyle(msg);
        if (ownAttribute(msg->attribute)) return setState(msg);
        break;
    case YM_SETVOID:
        if (ownAttribute(msg->attribute)) return resetValue(msg);
        break;
    case YM_GETVAL:
        if (ownAttribute(msg->attribute)) return getValue(msg);
        break;
    case YM_COPY: {
        int result = passOn(msg);
        if (void* from = YObjectPeek(msg->source)) *part(msg->object) = *part(from);
        return result;
    }
    case YM_PROPAGATE: propagate(msg); break;
    default: break;
    }
    return passOn(msg);
}

// The class record; the format side puts its read, write and print slots at start
// (file/bile/bileslots.cpp, object/print/printslots.cpp).
YClassRecord YCheckboxClassRec = {
    .parent = &YButtonClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YCheckboxRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('C', 'B'),
    .name = "checkbox",
    .keyword = "CHECKBOX",
    .eventMask = 0x6, // activate, deactivate
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YCheckboxFields,
    .fieldCount = YCHECKBOX_FIELDS,
    .classfunc = YCheckboxClassFunc,
};
