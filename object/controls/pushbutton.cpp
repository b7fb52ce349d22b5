// The class `pushbutton`: a button with a drawing style and the default-button mark.
#include "object/controls/button.h"

#include "object/core/types.h"

// `.style` and `.defbutton` follow the model; style 0, not the default button.
const YPushbuttonPart YPushbuttonDefaults = {YPB_STYLE | YPB_DEFBUTTON, 0};

int YPushbuttonClassFunc(YMessage* msg) {
    return YKitClassFunc(YPushbuttonKit, YPushbuttonClassRec.parent->classfunc, msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YPushbuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YPushbuttonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('P', 'B'),
    .name = "pushbutton",
    .keyword = "PUSHBUTTON",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YPushbuttonFields.data(),
    .fieldCount = YPushbuttonFields.size(),
    .classfunc = YPushbuttonClassFunc,
    .classdefaults = &YPushbuttonDefaults,
};
