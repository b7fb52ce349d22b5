// The class `menusep`: a separator line in a menu (its style 0..2 is drawn by the window
// system). Separators also end the runs of radio items of a menu box.
#include "object/controls/menu.h"
#include "object/core/types.h"

// Style 0, following the model.
const YMenusepPart YMenusepDefaults = {YMS_STYLE, 0};

bool YMenusepImageSound(const void* record) {
    const YMenusepPart& p = static_cast<const YMenusepRecord*>(record)->sep;
    return p.style <= 2 && !(p.flags & ~uint32_t{YMS_STYLE});
}

int YMenusepClassFunc(YMessage* msg) {
    return YKitClassFunc(YMenusepKit, YMenusepClassRec.parent->classfunc, msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YMenusepClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YMenusepRecord),
    .code = YCode('M', 'S'),
    .name = "menusep",
    .keyword = "MENUSEP",
    .flags = YCF_OPERABLE | YCF_MENUENTRY,
    .fields = YMenusepFields.data(),
    .fieldCount = YMenusepFields.size(),
    .classfunc = YMenusepClassFunc,
    .classdefaults = &YMenusepDefaults,
};
