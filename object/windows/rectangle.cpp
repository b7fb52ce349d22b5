// The messages of `rectangle`: its border width and whether it is filled, through the kit's
// table.
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
#include "object/windows/statictext.h"

// A hollow frame one pixel wide, following the model.
const YRectanglePart YRectangleDefaults = {
    .flags = YRC_FILLED | YRC_BORDERWIDTH,
    .borderwidth = 1,
};

int YRectangleClassFunc(YMessage* msg) {
    if (msg->number == YM_DESTROY || msg->number == YM_REMAP) {
        YRectangleClassRec.parent->classfunc(msg);
        return 0;
    }
    return YKitClassFunc(YRectangleKit, YRectangleClassRec.parent->classfunc, msg);
}

bool YRectangleImageSound(const void* record) {
    const YRectanglePart& p = static_cast<const YRectangleRecord*>(record)->rectangle;
    return !(p.flags & ~uint32_t{YRC_FILLED | YRC_BORDERWIDTH | YRC_FILLED_VALUE});
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YRectangleClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRectangleRecord),
    .code = YCode('R', 'C'),
    .name = "rectangle",
    .keyword = "RECTANGLE",
    .eventMask = YEB_SELECT | YEB_DBSELECT, // a click and a double click
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YRectangleFields.data(),
    .fieldCount = YRectangleFields.size(),
    .classfunc = YRectangleClassFunc,
    .classdefaults = &YRectangleDefaults,
};
