// The messages of `statusbar`: `.helppos` and the bar's own `.sizeraster` through the kit's
// table (`plain`'s `.sizeraster` is not used by a status bar); everything else is `aggreg`'s.
#include "object/windows/statusbar.h"

#include <iterator>

#include "object/print/oprint.h"
#include "object/visual/partkit.h"
#include "object/core/thing.h"
#include "object/core/types.h"

// The help text in the whole bar, sizes in pixels, both following the model.
const YStatusbarPart YStatusbarDefaults = {
    .flags = YSB_HELPPOS | YSB_SIZERASTER,
    .helppos = 0,
};

namespace {
constexpr const char* kModule = "object/statbar";

constexpr YKitRow kRows[] = {
    YKitInt(YA_helppos, YKitKind::Int16, offsetof(YStatusbarPart, helppos), YSB_HELPPOS, -32767,
            32767),
    YKitBool(YA_sizeraster, YSB_SIZERASTER, YSB_SIZERASTER_VALUE),
};
const YKitPart kPart = {kModule,
                        offsetof(YStatusbarRecord, statusbar),
                        sizeof(YStatusbarPart),
                        &YStatusbarDefaults,
                        kRows,
                        std::size(kRows)};
} // namespace

int YStatusbarClassFunc(YMessage* msg) {
    return YKitClassFunc(kPart, YStatusbarClassRec.parent->classfunc, msg);
}

bool YStatusbarImageSound(const void* record) {
    const YStatusbarPart& p = static_cast<const YStatusbarRecord*>(record)->statusbar;
    constexpr uint32_t known = YSB_HELPPOS | YSB_SIZERASTER | YSB_SIZERASTER_VALUE;
    return p.helppos >= -32767 && !(p.flags & ~known);
}

int YPrintStatusbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YStatusbarClassRec, object, s, context, flags, module)) return 1;
    const YStatusbarPart& p = static_cast<YStatusbarRecord*>(object)->statusbar;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Int(YA_helppos, p.flags & YSB_HELPPOS, p.helppos);
    l.Bool(YA_sizeraster, p.flags & YSB_SIZERASTER, p.flags & YSB_SIZERASTER_VALUE);
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (file/bile/bileslots.cpp, object/print/printslots.cpp).
YClassRecord YStatusbarClassRec = {
    .parent = &YAggregClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YStatusbarRecord),
    .code = YCode('S', 'A'),
    .name = "statusbar",
    .keyword = "STATUSBAR",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YStatusbarFields,
    .fieldCount = YSTATUSBAR_FIELDS,
    .classfunc = YStatusbarClassFunc,
    .queryfunc = YStatusbarQuery,
    .classdefaults = &YStatusbarDefaults,
};
