// The class `menuitem`: an entry of a menu box with a text, a style (push, radio or check),
// the default mark and one presentation option. Its checked state is `operable`'s `.active`;
// checking a radio item unchecks the other radio items of its run, the entries between the
// separators around it in the parent's entry list.
#include "file/error.h"
#include "object/controls/menu.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

// No text, a push item, not the default, no widget: all following the model.
const YMenuitemPart YMenuitemDefaults = {YMI_DEFBUTTON | YMI_TEXT | YMI_STYLE | YMI_USE_WIDGET,
                                         YMI_PUSH, 0};

namespace {
constexpr const char* kModule = "object/menuitem";

constexpr const YKitPart& kMenuitemPart = YMenuitemKit;
constexpr const YKitRow& kMenuitemStyleRow = YMenuitemRows[2];

YMenuitemPart* menuitemPart(void* object) {
    return &static_cast<YMenuitemRecord*>(object)->item;
}
uint32_t& menuitemOperableFlags(void* object) {
    return static_cast<YOperableRecord*>(object)->operable.flags;
}
bool menuitemChecked(void* object) {
    return menuitemOperableFlags(object) & YOP_ACTIVE_VALUE;
}

int menuitemPassOn(YMessage* msg) {
    return YMenuitemClassRec.parent->classfunc(msg);
}

// --- radio runs -----------------------------------------------------------------------------

// Unchecks the radio items of the entries from `at` in steps of `step` up to a separator.
void uncheckRun(const YIdVector& entries, int at, int step, bool fromUser) {
    for (; at >= 0 && at < entries.count; at += step) {
        const PK_ID entry = entries.data[at];
        void* object = YObjectPeek(entry);
        if (!object) continue;
        const YClassRecord* cls = YHeader(object)->cls;
        if (cls == &YMenusepClassRec) return;
        if (cls != &YMenuitemClassRec || menuitemPart(object)->style != YMI_RADIO) continue;
        YObjectLockGuard held(entry);
        if (held) YMenuitemSetActive(held.object(), false, fromUser);
    }
}

// The other radio items of the item's run in its parent's entry list are unchecked.
void menuitemUncheckSiblings(void* item, bool fromUser) {
    const PK_ID parent = static_cast<YObjectRecord*>(item)->base.parent;
    if (!parent) return;
    auto* entries = reinterpret_cast<const YIdVector*>(YObjectQuery(parent, YA_ChildVec, 0));
    if (!entries) return;
    const PK_ID self = YHeader(item)->id;
    for (int k = 0; k < entries->count; ++k) {
        if (entries->data[k] != self) continue;
        uncheckRun(*entries, k - 1, -1, fromUser);
        uncheckRun(*entries, k + 1, 1, fromUser);
        return;
    }
}

// --- the attributes -------------------------------------------------------------------------

// A radio style given to a checked item checks it again, so that its run is cleared.
void recheckIfRadio(void* item, uint8_t oldStyle) {
    if (menuitemPart(item)->style == oldStyle || menuitemPart(item)->style != YMI_RADIO ||
        !menuitemChecked(item))
        return;
    menuitemOperableFlags(item) &= ~uint32_t{YOP_ACTIVE_VALUE};
    YMenuitemSetActive(item, true, false);
}

// `.style` takes a class value as a style: PUSHBUTTON 0, RADIOBUTTON 1, CHECKBOX 2.
int menuitemSetStyle(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type == DT_class) {
        const auto code = static_cast<uint16_t>(msg->value.v.u);
        int style = -1;
        if (code == YPushbuttonClassRec.code) style = YMI_PUSH;
        if (code == YRadiobuttonClassRec.code) style = YMI_RADIO;
        if (code == YCheckboxClassRec.code) style = YMI_CHECK;
        if (style < 0) return Y_RAISE(YE_ClassClash, 0);
        msg->value = YValueInt(style);
    }
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const uint8_t old = menuitemPart(msg->object)->style;
    if (!YKitStore(kMenuitemPart, kMenuitemStyleRow, msg)) return 0;
    recheckIfRadio(msg->object, old);
    return 1;
}

// `.active` is the checked state, kept exclusive in a radio run.
int menuitemSetActive(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    menuitemOperableFlags(msg->object) &= ~uint32_t{YOP_ACTIVE};
    const bool value = msg->value.v.i != 0;
    if (value == menuitemChecked(msg->object)) {
        msg->value.flags &= ~YV_CHANGED;
        return 1;
    }
    msg->value.flags |= YV_CHANGED;
    YMenuitemSetActive(msg->object, value, false);
    return 1;
}

// The checked state of the model, or of the class defaults (unchecked).
bool menuitemModelChecked(const YMessage* msg) {
    return msg->modelObject && menuitemChecked(msg->modelObject);
}

int menuitemResetActive(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    uint32_t& flags = menuitemOperableFlags(msg->object);
    if (flags & YOP_ACTIVE) return 1;
    flags |= YOP_ACTIVE;
    const bool value = menuitemModelChecked(msg);
    if (value == menuitemChecked(msg->object)) return 1;
    msg->value.flags |= YV_CHANGED;
    YMenuitemSetActive(msg->object, value, false);
    return 1;
}

int resetStyle(YMessage* msg) {
    const uint8_t old = menuitemPart(msg->object)->style;
    const int done = YKitSetVoid(kMenuitemPart, msg);
    if (done == 1) recheckIfRadio(msg->object, old);
    return done;
}

// Set, setvoid and get of the item's own attributes; -1 for others.
int menuitemAttribute(YMessage* msg) {
    switch (msg->attribute) {
    case YA_options: return YKitOptions(kMenuitemPart, YMenuitemOptions, msg);
    case YA_style:
        if (msg->number == YM_SETVAL) return menuitemSetStyle(msg);
        if (msg->number == YM_SETVOID) return resetStyle(msg);
        break;
    case YA_active:
        if (msg->number == YM_SETVAL) return menuitemSetActive(msg);
        if (msg->number == YM_SETVOID) return menuitemResetActive(msg);
        return -1; // `operable` answers the get
    default: break;
    }
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kMenuitemPart, msg);
    case YM_SETVOID: return YKitSetVoid(kMenuitemPart, msg);
    default: return YKitGet(kMenuitemPart, msg);
    }
}

// Inherited text, default mark, option and style follow the model, a radio style re-checks
// a checked item, and an inherited checked state takes the model's.
void menuitemPropagate(YMessage* msg) {
    if (msg->state <= 1) return;
    void* item = msg->object;
    const uint8_t old = menuitemPart(item)->style;
    YKitPropagate(kMenuitemPart, msg);
    recheckIfRadio(item, old);
    YKitPropagateOptions(kMenuitemPart, YMenuitemOptions, msg);
    if (menuitemOperableFlags(item) & YOP_ACTIVE)
        YMenuitemSetActive(item, menuitemModelChecked(msg), false);
}
} // namespace

void YMenuitemSetActive(void* item, bool check, bool fromUser) {
    uint32_t& flags = menuitemOperableFlags(item);
    if (check) {
        if (flags & YOP_ACTIVE_VALUE) return;
        flags |= YOP_ACTIVE_VALUE;
        if (!fromUser) YWsiQueueUpdate(item, YA_active, 0, 0);
        if (menuitemPart(item)->style == YMI_RADIO) menuitemUncheckSiblings(item, fromUser);
        return;
    }
    // Only an item that was checked is posted: its unchecked neighbours did not change.
    if (!(flags & YOP_ACTIVE_VALUE)) return;
    flags &= ~uint32_t{YOP_ACTIVE_VALUE};
    YWsiQueueUpdate(item, YA_active, 0, 0);
    YOperablePostOff(YHeader(item)->id, fromUser);
}

bool YMenuitemImageSound(const void* record) {
    const YMenuitemPart& p = static_cast<const YMenuitemRecord*>(record)->item;
    constexpr uint32_t known = YMI_DEFBUTTON | YMI_TEXT | YMI_STYLE | YMI_USE_WIDGET |
                               YMI_DEFBUTTON_VALUE | YMI_USE_WIDGET_VALUE;
    return p.style <= YMI_CHECK && !(p.flags & ~known);
}

int YMenuitemClassFunc(YMessage* msg) {
    return YKitClassFunc(kMenuitemPart, menuitemPassOn, msg,
                         {menuitemAttribute, menuitemPropagate});
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YMenuitemClassRec = {
    .parent = &YOperableClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YMenuitemRecord),
    .code = YCode('M', 'I'),
    .name = "menuitem",
    .keyword = "MENUITEM",
    .eventMask = YEB_ACTIVATE | YEB_DEACTIVATE | YEB_SELECT | YEB_KEY,
    .flags = YCF_OPERABLE | YCF_MENU | YCF_MENUENTRY,
    .fields = YMenuitemFields.data(),
    .fieldCount = YMenuitemFields.size(),
    .classfunc = YMenuitemClassFunc,
    .classdefaults = &YMenuitemDefaults,
};
