// The class `pushbutton`: a button with a drawing style and the default-button mark.
#include "object/controls/button.h"

#include "object/core/types.h"

// `.style` and `.defbutton` follow the model; style 0, not the default button.
const YPushbuttonPart YPushbuttonDefaults = {YPB_STYLE | YPB_DEFBUTTON, 0};

int YPushbuttonClassFunc(YMessage* msg) {
    return YKitClassFunc(YPushbuttonKit, YPushbuttonClassRec.parent->classfunc, msg);
}
