// The class `operable`: an object that can be activated, with a function and an accelerator.
#include "object/operable.h"

#include "object/partkit.h"

const YOperablePart YOperableDefaults = {YOP_FUNCTION | YOP_ACTIVE | YOP_ACCELERATOR, 0, 0};

namespace {
const YKitPart kPart = {"object/operable",
                        offsetof(YOperableRecord, operable),
                        sizeof(YOperablePart),
                        &YOperableDefaults,
                        nullptr,
                        0};
} // namespace

int YOperableClassFunc(YMessage* msg) {
    if (msg->number == YM_CREATE) YKitCreate(kPart, msg);
    return YOperableClassRec.parent->classfunc(msg);
}
