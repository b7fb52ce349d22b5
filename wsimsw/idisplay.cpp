// The display description of Win32: screen and pointer metrics, mouse buttons, resolution
// and colours of the screen's device context.
#include <windows.h>

#include "wsi/wsi.h"

namespace {
constexpr int kWinsysWindows = 81;   // enum value `winsys_windows`
constexpr int kToolkitWindows = 102; // enum value `toolkit_windows`
constexpr int kColorKindIndexed = 0;
constexpr int kColorKindTrue = 1;

// GetVersion's low word holds the major version in its low byte and the minor in its high byte;
// they are packed as major * 100 + minor, so version 6.2 gives 602.
int windowsVersion() {
    DWORD v = GetVersion();
    return static_cast<int>(LOBYTE(LOWORD(v)) * 100 + HIBYTE(LOWORD(v)));
}
} // namespace

// Without a screen device context, 8 bits and 96 dpi are assumed. The depth is bits per pixel
// times planes: 16 bits gives true colour with 1 << 16 = 65536 colours, 24 or more is capped at
// 0x1000000, and 8 gives indexed colour with 256.
void YiDisplayDescribe(YiDisplay* display) {
    HDC dc = GetDC(nullptr);
    int bits = dc ? GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) : 8;
    int xdpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    int ydpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    int version = windowsVersion();
    *display = YiDisplay{
        .winsysName = "Windows",
        .winsysKind = kWinsysWindows,
        .winsysVersion = version,
        .toolkitName = "Windows",
        .toolkitKind = kToolkitWindows,
        .toolkitVersion = version,
        .screenWidth = GetSystemMetrics(SM_CXSCREEN),
        .screenHeight = GetSystemMetrics(SM_CYSCREEN),
        .pointerWidth = GetSystemMetrics(SM_CXCURSOR),
        .pointerHeight = GetSystemMetrics(SM_CYCURSOR),
        .mouseButtons = GetSystemMetrics(SM_CMOUSEBUTTONS),
        .xdpi = xdpi,
        .ydpi = ydpi,
        .colorKind = bits > 8 ? kColorKindTrue : kColorKindIndexed,
        .colorCount = bits >= 24 ? 0x1000000 : 1 << bits,
        .opsysKind = 0,
    };
}
