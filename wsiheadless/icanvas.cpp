// Headless side of canvas windows: no device contexts, only the calls recorded among the native
// calls ("beginpaint", "endpaint", "prepare", "restore", "frame" with its mode, "defproc" with
// the message). A window's client area is what `measure` answers (empty without it) and its
// origin sits at the screen's origin; the clip box is the clip asked for.
#include "wsi/controls/icanvas.h"
#include "wsiheadless/headless.h"

namespace {
constexpr uintptr_t kHcanvasDcBit = uintptr_t{1} << 24; // made-up device contexts

void hcanvasNote(const char* what, uintptr_t window, uintptr_t arg = 0) {
    YiHeadlessNative().push_back({what, window, arg});
}

uintptr_t hcanvasBegin(uintptr_t window, YiCanvasPaintBlock*) {
    hcanvasNote("beginpaint", window);
    return window | kHcanvasDcBit;
}

void hcanvasEnd(uintptr_t window, YiCanvasPaintBlock*) {
    hcanvasNote("endpaint", window);
}

YiBox hcanvasClient(uintptr_t window) {
    int32_t rect[4] = {};
    const auto& measure = YiHeadlessConfig().measure;
    if (!measure || !measure(window, rect)) return {0, 0, 0, 0};
    return {0, 0, rect[2], rect[3]};
}

void hcanvasOrigin(uintptr_t, int32_t at[2]) {
    at[0] = at[1] = 0;
}

YiBox hcanvasPrepare(void*, uintptr_t dc, const YiBox& clip, const int32_t*, uintptr_t saved[2]) {
    hcanvasNote("prepare", dc & ~kHcanvasDcBit);
    saved[0] = saved[1] = 0;
    return clip;
}

void hcanvasRestore(uintptr_t dc, const uintptr_t*) {
    hcanvasNote("restore", dc & ~kHcanvasDcBit);
}

void hcanvasFrame(void*, uintptr_t window, uintptr_t, uint32_t mode) {
    hcanvasNote("frame", window, mode);
}

intptr_t hcanvasDefault(const YiMsg& m) {
    hcanvasNote("defproc", m.window, m.message);
    return 0;
}

bool hcanvasExists(uintptr_t window) {
    return window != 0;
}

constexpr YiCanvasSideOps kHcanvasOps = {hcanvasBegin,  hcanvasEnd,     hcanvasClient,
                                         hcanvasOrigin, hcanvasPrepare, hcanvasRestore,
                                         hcanvasFrame,  hcanvasDefault, hcanvasExists};
} // namespace

const YiCanvasSideOps& YiCanvasSide() {
    return kHcanvasOps;
}
