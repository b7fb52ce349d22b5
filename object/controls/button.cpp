// The class `button`: the label text through the kit's table and the two presentation
// options, each named by its enumeration value as the index of `.options`.
#include "object/controls/button.h"

#include "object/core/types.h"

// Every value follows the model; no text, both options off.
const YButtonPart YButtonDefaults = {YBT_TEXT | YBT_USE_WIDGET | YBT_PUSH_LIKE, 0};

namespace {
constexpr const YKitPart& kButtonPart = YButtonKit;

int buttonPassOn(YMessage* msg) {
    return YButtonClassRec.parent->classfunc(msg);
}

// The kit's rows from the model, then the options.
void buttonPropagate(YMessage* msg) {
    YKitPropagate(kButtonPart, msg);
    YKitPropagateOptions(kButtonPart, YButtonOptions, msg);
}

// Set, setvoid and get: the text row, then the options; -1 for neither.
int buttonAttribute(YMessage* msg) {
    if (msg->attribute == YA_options) return YKitOptions(kButtonPart, YButtonOptions, msg, true);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(kButtonPart, msg);
    case YM_SETVOID: return YKitSetVoid(kButtonPart, msg);
    default: return YKitGet(kButtonPart, msg);
    }
}
} // namespace

int YButtonClassFunc(YMessage* msg) {
    return YKitClassFunc(kButtonPart, buttonPassOn, msg, {buttonAttribute, buttonPropagate});
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YButtonClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YButtonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('b', 't'),
    .name = "button",
    .eventMask = YEB_SELECT | YEB_KEY,
    .flags = YCF_INSTANCES | YCF_TEXTRES1,
    .fields = YButtonFields.data(),
    .fieldCount = YButtonFields.size(),
    .classfunc = YButtonClassFunc,
    .exchangefunc = YButtonExchange,
    .classdefaults = &YButtonDefaults,
};
