// The class `pushbutton`: a button with a drawing style and the default-button mark.
#include "object/controls/button.h"

#include <iterator>

#include "object/visual/partkit.h"
#include "object/core/types.h"

// `.style` and `.defbutton` follow the model; style 0, not the default button.
const YPushbuttonPart YPushbuttonDefaults = {YPB_STYLE | YPB_DEFBUTTON, 0};

namespace {
constexpr YKitRow kRows[] = {
    YKitInt(YA_style, YKitKind::UInt8, offsetof(YPushbuttonPart, style), YPB_STYLE, 0, 255),
    YKitBool(YA_defbutton, YPB_DEFBUTTON, YPB_DEFBUTTON_VALUE),
};
constexpr YKitPart kPart = {"object/push",
                            offsetof(YPushbuttonRecord, push),
                            sizeof(YPushbuttonPart),
                            &YPushbuttonDefaults,
                            kRows,
                            std::size(kRows)};
} // namespace

int YPushbuttonClassFunc(YMessage* msg) {
    return YKitClassFunc(kPart, YPushbuttonClassRec.parent->classfunc, msg);
}

// The class record; the format side puts its read, write and print slots at start
// (file/bile/bileslots.cpp, object/print/printslots.cpp).
YClassRecord YPushbuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YPushbuttonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('P', 'B'),
    .name = "pushbutton",
    .keyword = "PUSHBUTTON",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YPushbuttonFields,
    .fieldCount = YPUSHBUTTON_FIELDS,
    .classfunc = YPushbuttonClassFunc,
    .classdefaults = &YPushbuttonDefaults,
};
