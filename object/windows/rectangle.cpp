// The messages of `rectangle`: its border width and whether it is filled, through the kit's
// table.
#include <iterator>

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
