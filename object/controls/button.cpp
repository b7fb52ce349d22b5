// The class `button`: the label text through the kit's table and the two presentation
// options, each named by its enumeration value as the index of `.options`.
#include "object/controls/button.h"

#include <iterator>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/visual/partkit.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

// Every value follows the model; no text, both options off.
const YButtonPart YButtonDefaults = {YBT_TEXT | YBT_USE_WIDGET | YBT_PUSH_LIKE, 0};

namespace {
constexpr const char* kModule = "object/button";

constexpr YKitRow kRows[] = {
    YKitRef(YA_text, offsetof(YButtonPart, text), YBT_TEXT, DT_text, YAssignObject, YA_text),
};
constexpr YKitPart kPart = {
    kModule,         offsetof(YButtonRecord, button), sizeof(YButtonPart), &YButtonDefaults, kRows,
    std::size(kRows)};

struct Option {
    uint32_t option, inherit, value;
};
constexpr Option kOptions[] = {
    {YEN_opt_use_widget, YBT_USE_WIDGET, YBT_USE_WIDGET_VALUE},
    {YEN_opt_push_like, YBT_PUSH_LIKE, YBT_PUSH_LIKE_VALUE},
};

YButtonPart* part(void* object) {
    return &static_cast<YButtonRecord*>(object)->button;
}

int passOn(YMessage* msg) {
    return YButtonClassRec.parent->classfunc(msg);
}

const Option* optionOf(const YValue& index) {
    for (const Option& o : kOptions)
        if (o.option == index.v.u) return &o;
    return nullptr;
}

// Stores an option's value; a change sets the changed bit and, when asked, is queued.
void storeOption(YMessage* msg, const Option& o, bool value, bool queue) {
    uint32_t& flags = part(msg->object)->flags;
    if (((flags & o.value) != 0) == value) return;
    flags = value ? flags | o.value : flags & ~o.value;
    msg->value.flags |= YV_CHANGED;
    if (queue) YWsiQueueUpdate(msg->object, YA_options, static_cast<int>(o.option), 0);
}

// `.options` takes an enumeration index; an option of another class goes to `plain`.
// The answer is -1 for such an option.
int options(YMessage* msg) {
    if (msg->index.type != DT_enum) return Y_RAISE(YE_IndexType, 0);
    const Option* o = optionOf(msg->index);
    if (!o) return -1;
    YButtonPart* p = part(msg->object);
    const auto* from = static_cast<const YButtonPart*>(YKitSource(kPart, msg));
    switch (msg->number) {
    case YM_SETVAL: {
        const YValue& v = msg->value;
        if (v.type != DT_boolean && v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
        p->flags &= ~o->inherit;
        storeOption(msg, *o, v.v.i & 1, !(msg->mode & YMODE_NOUPDATE));
        return 1;
    }
    case YM_SETVOID:
        if (p->flags & o->inherit) return 1;
        p->flags |= o->inherit;
        storeOption(msg, *o, from->flags & o->value, true);
        return 1;
    default: // YM_GETVAL
        msg->value = YValueInt((p->flags & o->value) != 0, DT_boolean);
        if (p->flags & o->inherit) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

void propagateOptions(YMessage* msg) {
    if (msg->state <= 1) return;
    const auto* from = static_cast<const YButtonPart*>(YKitSource(kPart, msg));
    for (const Option& o : kOptions)
        if (part(msg->object)->flags & o.inherit) storeOption(msg, o, from->flags & o.value, true);
}

// The kit's rows from the model, then the options.
void propagate(YMessage* msg) {
    YKitPropagate(kPart, msg);
    propagateOptions(msg);
}

// Set, setvoid and get: the text row, then the options; -1 for neither.
int attribute(YMessage* msg) {
    if (msg->attribute == YA_options) return options(msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kPart, msg);
    case YM_SETVOID: return YKitSetVoid(kPart, msg);
    default: return YKitGet(kPart, msg);
    }
}
} // namespace

int YButtonClassFunc(YMessage* msg) {
    return YKitClassFunc(kPart, passOn, msg, {attribute, propagate});
}

// The class record; the format side puts its read, write and print slots at start
// (file/bile/bileslots.cpp, object/print/printslots.cpp).
YClassRecord YButtonClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YButtonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('b', 't'),
    .name = "button",
    .eventMask = 0x2400,
    .flags = YCF_INSTANCES | YCF_TEXTRES1,
    .fields = YButtonFields,
    .fieldCount = YBUTTON_FIELDS,
    .classfunc = YButtonClassFunc,
    .exchangefunc = YButtonExchange,
    .classdefaults = &YButtonDefaults,
};
