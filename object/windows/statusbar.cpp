// The messages of `statusbar`: `.helppos` and the bar's own `.sizeraster` through the kit's
// table (`plain`'s `.sizeraster` is not used by a status bar); everything else is `aggreg`'s.
#include "object/windows/statusbar.h"

#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"

// The help text in the whole bar, sizes in pixels, both following the model.
const YStatusbarPart YStatusbarDefaults = {
    .flags = YSB_HELPPOS | YSB_SIZERASTER,
    .helppos = 0,
};

int YStatusbarClassFunc(YMessage* msg) {
    return YKitClassFunc(YStatusbarKit, YStatusbarClassRec.parent->classfunc, msg);
}

bool YStatusbarImageSound(const void* record) {
    const YStatusbarPart& p = static_cast<const YStatusbarRecord*>(record)->statusbar;
    constexpr uint32_t known = YSB_HELPPOS | YSB_SIZERASTER | YSB_SIZERASTER_VALUE;
    return p.helppos >= -32767 && !(p.flags & ~known);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YStatusbarClassRec = {
    .parent = &YAggregClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YStatusbarRecord),
    .code = YCode('S', 'A'),
    .name = "statusbar",
    .keyword = "STATUSBAR",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YStatusbarFields.data(),
    .fieldCount = YStatusbarFields.size(),
    .classfunc = YStatusbarClassFunc,
    .queryfunc = YStatusbarQuery,
    .classdefaults = &YStatusbarDefaults,
};
