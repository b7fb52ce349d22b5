// Headless side of control host windows: the paint is recorded ("controlpaint", the window,
// the object), and the default background brush is a made-up handle.
#include "wsi/controls/icontrol.h"
#include "wsiheadless/headless.h"

namespace {
constexpr uintptr_t kIcontrolHeadlessBrush = 0xB000;

void icontrolHeadlessPaint(PK_ID object, uintptr_t window) {
    YiHeadlessNative().push_back({"controlpaint", window, object});
}

uintptr_t icontrolHeadlessBrush() {
    return kIcontrolHeadlessBrush;
}

constexpr YiControlSideOps kIcontrolHeadlessOps = {icontrolHeadlessPaint, icontrolHeadlessBrush};
} // namespace

const YiControlSideOps& YiControlSide() {
    return kIcontrolHeadlessOps;
}
