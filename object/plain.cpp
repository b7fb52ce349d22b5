// The class `plain`, base of every visible class.
#include "object/plain.h"

#include "object/partkit.h"

const YPlainPart YPlainDefaults = {
    .flags = 0x7FFF, // every default bit, both raster flags false
    .xleft = 0,
    .xright = 0,
    .ytop = 0,
    .ybottom = 0,
    .width = 0,
    .height = 0,
    .xauto = 1,
    .yauto = 1,
    .popupMenu = 0,
    .validationRule = 0,
    .toolhelp = 0,
    .source = 0,
    .target = 0,
    .pendingRule = nullptr,
};

namespace {
const YKitPart kPart = {
    "object/plain", offsetof(YPlainRecord, plain), sizeof(YPlainPart), &YPlainDefaults, nullptr, 0};
} // namespace

int YPlainClassFunc(YMessage* msg) {
    if (msg->number == YM_CREATE) YKitCreate(kPart, msg);
    return YPlainClassRec.parent->classfunc(msg);
}
