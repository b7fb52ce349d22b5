// The class `checkbox`: a two- or three-state box. `.state` holds the state; `.active` is
// its boolean view (checked or not) and shares its inherited bit. A set of either posts,
// when asked, the change of the other as well.
#include "object/controls/button.h"

#include "file/error.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

// Two states, unchecked, both following the model.
const YCheckboxPart YCheckboxDefaults = {YCB_STYLE | YCB_STATE, 2, YEN_state_unchecked};

namespace {
constexpr const char* kModule = "object/check";
constexpr const YKitPart& kCheckboxPart = YCheckboxKit;
constexpr const YKitRow& kCheckboxStyleRow = YCheckboxRows[1];
constexpr const YKitRow& kStateRow = YCheckboxRows[2];

YCheckboxPart* checkboxPart(void* object) {
    return &static_cast<YCheckboxRecord*>(object)->check;
}

// A state a box of this style can hold.
uint16_t fit(uint16_t state, uint8_t style) {
    if (style == 2 && state == YEN_state_indeterminate) return YEN_state_unchecked;
    return state;
}

// After a change of style, the state the new style allows (not queued: the style is).
void fitState(void* object, uint8_t oldStyle) {
    YCheckboxPart* p = checkboxPart(object);
    if (p->style != oldStyle) p->state = fit(p->state, p->style);
}

// The part inherited values come from (the model's, else the defaults), its state fitted to
// a box of `style`.
YCheckboxPart sourceFor(const YMessage* msg, uint8_t style) {
    YCheckboxPart from = *static_cast<const YCheckboxPart*>(YKitSource(kCheckboxPart, msg));
    from.state = fit(from.state, style);
    return from;
}

// `.style`: the class value CHECKBOX means 2, the enumeration value tristate 3.
int checkboxSetStyle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YValue& v = msg->value;
    if (v.type == DT_class) {
        if (v.v.u != YCheckboxClassRec.code) return Y_RAISE(YE_ClassClash, 0);
        v = YValueInt(2);
    } else if (v.type == DT_enum) {
        if (v.v.u != YEN_tristate) return Y_RAISE(YE_ClassClash, 0);
        v = YValueInt(3);
    }
    if (v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const uint8_t old = checkboxPart(msg->object)->style;
    if (!YKitStore(kCheckboxPart, kCheckboxStyleRow, msg)) return 0;
    fitState(msg->object, old);
    return 1;
}

// `.state` takes a state, `.active` checked or unchecked; a box of two states takes the
// indeterminate state as unchecked. A change posts, when asked, the change of the twin.
int checkboxSetState(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    const bool active = msg->attribute == YA_active;
    uint16_t state = 0;
    if (active) {
        if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        state = msg->value.v.i ? YEN_state_checked : YEN_state_unchecked;
    } else {
        if (msg->value.type != DT_enum) return Y_RAISE(YE_TypeClash, 0);
        if (msg->value.v.u < YEN_state_unchecked || msg->value.v.u > YEN_state_indeterminate)
            return Y_RAISE(YE_RangeErr, 0);
        state = static_cast<uint16_t>(msg->value.v.u);
    }
    YCheckboxPart* p = checkboxPart(msg->object);
    const uint16_t old = p->state;
    msg->value = YValueInt(fit(state, p->style), DT_enum);
    if (!YKitStore(kCheckboxPart, kStateRow, msg)) return 0;
    if (p->state == old || !msg->notify) return 1;
    const YValue twin = active ? YValueInt(p->state, DT_enum)
                               : YValueInt(p->state == YEN_state_checked, DT_boolean);
    YEvQueueChanged(msg->id, active ? YA_state : YA_active, &msg->index, &twin);
    return 1;
}

// The setvoid of `.style`, `.state` or `.active` (the state's boolean view).
int checkboxResetValue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YCheckboxPart* p = checkboxPart(msg->object);
    if (msg->attribute == YA_style) {
        const uint8_t old = p->style;
        const int done =
            YKitReset(kCheckboxPart, kCheckboxStyleRow, msg, YKitSource(kCheckboxPart, msg));
        fitState(msg->object, old);
        return done;
    }
    const YCheckboxPart from = sourceFor(msg, p->style);
    return YKitReset(kCheckboxPart, kStateRow, msg, &from);
}

// `.active` answers without an inherited mark; the rest is the kit's.
int checkboxGetValue(YMessage* msg) {
    if (msg->attribute != YA_active) return YKitGet(kCheckboxPart, msg);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    msg->value = YValueInt(checkboxPart(msg->object)->state == YEN_state_checked, DT_boolean);
    return 1;
}

// Set, setvoid and get of the style, the state and its boolean view; -1 for others.
int checkboxAttribute(YMessage* msg) {
    const PK_Attribute a = msg->attribute;
    if (msg->number == YM_GETVAL) return checkboxGetValue(msg);
    if (a != YA_style && a != YA_state && a != YA_active) return -1;
    if (msg->number == YM_SETVOID) return checkboxResetValue(msg);
    return a == YA_style ? checkboxSetStyle(msg) : checkboxSetState(msg);
}

// Inherited style and state follow the model: a new style first fits the state, and the
// inherited state is the model's as this box's style allows it.
void checkboxPropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    YCheckboxPart* p = checkboxPart(msg->object);
    const auto* model = static_cast<const YCheckboxPart*>(YKitSource(kCheckboxPart, msg));
    const uint8_t style = (p->flags & YCB_STYLE) ? model->style : p->style;
    if (style != p->style) p->state = fit(p->state, style);
    const YCheckboxPart from = sourceFor(msg, style);
    YKitPropagateFrom(kCheckboxPart, msg, &from);
}
} // namespace

bool YCheckboxImageSound(const void* record) {
    const auto& p = static_cast<const YCheckboxRecord*>(record)->check;
    if (p.style != 2 && p.style != 3) return false;
    if (p.state < YEN_state_unchecked || p.state > YEN_state_indeterminate) return false;
    return !(p.style == 2 && p.state == YEN_state_indeterminate);
}

int YCheckboxClassFunc(YMessage* msg) {
    return YKitClassFunc(kCheckboxPart, YCheckboxClassRec.parent->classfunc, msg,
                         {checkboxAttribute, checkboxPropagate});
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YCheckboxClassRec = {
    .parent = &YButtonClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YCheckboxRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('C', 'B'),
    .name = "checkbox",
    .keyword = "CHECKBOX",
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YCheckboxFields.data(),
    .fieldCount = YCheckboxFields.size(),
    .classfunc = YCheckboxClassFunc,
};
