// The headless screen side of the cell editor: a message handed to the editor's control and
// the editor's window procedure put on it are recorded (YiHeadlessNative: "forward" with the
// message's wParam, "celleditproc"); no control lies anywhere on a screen.
#include "wsi/items/itbledit.h"
#include "wsiheadless/headless.h"

namespace {
void itbleditForward(uintptr_t window, uint32_t, uintptr_t wParam, intptr_t) {
    YiHeadlessNative().push_back({"forward", window, wParam});
}
bool itbleditScreenRect(uintptr_t, int32_t[4]) {
    return false;
}
void itbleditSubclass(uintptr_t window) {
    YiHeadlessNative().push_back({"celleditproc", window, 0});
}
constexpr YiCellEditSideOps kItbleditOps = {itbleditForward, itbleditScreenRect, itbleditSubclass};
} // namespace

const YiCellEditSideOps& YiCellEditSide() {
    return kItbleditOps;
}
