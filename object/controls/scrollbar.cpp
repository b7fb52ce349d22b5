// The messages of `scrollbar`: its value, range, steps, arrows, direction and proportion
// through the kit's table. The defaults live in the class's own record; a new scroll bar's
// direction is 0 (by its shape) although a set takes only 1 and 2.
#include "object/controls/scrollbar.h"

#include "object/core/dispatch.h"
#include "object/core/thing.h"

// Every value follows the model; with arrows, range 0..100.
const YScrollbarPart YScrollbarDefaults = {
    .flags = 0x1FF,
    .direction = 0,
    .curvalue = 0,
    .minvalue = 0,
    .maxvalue = 100,
    .linemotion = 0,
    .pagemotion = 0,
    .proportion = 0,
};

int YScrollbarClassFunc(YMessage* msg) {
    if (msg->number == YM_DESTROY || msg->number == YM_REMAP) {
        YScrollbarClassRec.parent->classfunc(msg);
        return 0;
    }
    return YKitClassFunc(YScrollbarKit, YScrollbarClassRec.parent->classfunc, msg);
}

bool YScrollbarImageSound(const void* record) {
    const YScrollbarPart& p = static_cast<const YScrollbarRecord*>(record)->scroll;
    if (p.flags & ~uint32_t{0x1FF}) return false;
    if (p.direction > 2 || p.proportion > 10000) return false;
    for (int16_t v : {p.curvalue, p.minvalue, p.maxvalue, p.linemotion, p.pagemotion})
        if (v == -32768) return false;
    return true;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YScrollbarClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YScrollbarRecord),
    .code = YCode('S', 'B'),
    .name = "scrollbar",
    .keyword = "SCROLLBAR",
    .eventMask = YEB_SCROLL | YEB_VSCROLL | YEB_HSCROLL | YEB_KEY,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YScrollbarFields.data(),
    .fieldCount = YScrollbarFields.size(),
    .classfunc = YScrollbarClassFunc,
};
