// The messages of `rectangle`: its border width and whether it is filled, through the kit's
// table, and the printer of its attribute lines.
#include <iterator>

#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/print/oprint.h"
#include "object/visual/partkit.h"
#include "object/windows/statictext.h"
#include "object/core/thing.h"
#include "object/core/types.h"

// A hollow frame one pixel wide, following the model.
const YRectanglePart YRectangleDefaults = {
    .flags = YRC_FILLED | YRC_BORDERWIDTH,
    .borderwidth = 1,
};

namespace {
constexpr const char* kModule = "object/rect";

constexpr YKitRow kRows[] = {
    YKitBool(YA_filled, YRC_FILLED, YRC_FILLED_VALUE),
    YKitInt(YA_borderwidth, YKitKind::UInt8, offsetof(YRectanglePart, borderwidth), YRC_BORDERWIDTH,
            0, 255),
};
const YKitPart kPart = {kModule,
                        offsetof(YRectangleRecord, rectangle),
                        sizeof(YRectanglePart),
                        &YRectangleDefaults,
                        kRows,
                        std::size(kRows)};
} // namespace

int YRectangleClassFunc(YMessage* msg) {
    if (msg->number == YM_DESTROY || msg->number == YM_REMAP) {
        YRectangleClassRec.parent->classfunc(msg);
        return 0;
    }
    return YKitClassFunc(kPart, YRectangleClassRec.parent->classfunc, msg);
}

bool YRectangleImageSound(const void* record) {
    const YRectanglePart& p = static_cast<const YRectangleRecord*>(record)->rectangle;
    return !(p.flags & ~uint32_t{YRC_FILLED | YRC_BORDERWIDTH | YRC_FILLED_VALUE});
}

int YPrintRectangle(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YRectangleClassRec, object, s, context, flags, module)) return 1;
    const YRectanglePart& p = static_cast<YRectangleRecord*>(object)->rectangle;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.UInt(YA_borderwidth, p.flags & YRC_BORDERWIDTH, p.borderwidth);
    l.Bool(YA_filled, p.flags & YRC_FILLED, p.flags & YRC_FILLED_VALUE);
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (file/bile/bileslots.cpp, object/print/printslots.cpp).
YClassRecord YRectangleClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRectangleRecord),
    .code = YCode('R', 'C'),
    .name = "rectangle",
    .keyword = "RECTANGLE",
    .eventMask = 0x1400, // select, dbselect: a click and a double click
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YRectangleFields,
    .fieldCount = YRECTANGLE_FIELDS,
    .classfunc = YRectangleClassFunc,
    .classdefaults = &YRectangleDefaults,
};
