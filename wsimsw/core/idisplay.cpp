// The display description of Win32: screen and pointer metrics, mouse buttons, resolution
// and colours of the screen's device context.
#include <windows.h>

#include "wsi/resources/icolor.h"
#include "wsi/wsi.h"

namespace {
constexpr int kWinsysWindows = 81;   // enum value `winsys_windows`
constexpr int kToolkitWindows = 102; // enum value `toolkit_windows`

// GetVersion's low word holds the major version in its low byte and the minor version in its high
// byte, so major 6, minor 1 gives 6 * 100 + 1 = 601.
int windowsVersion() {
    DWORD v = GetVersion();
    return static_cast<int>(LOBYTE(LOWORD(v)) * 100 + HIBYTE(LOWORD(v)));
}
} // namespace

// GetDC(nullptr) asks for the screen's device context. When that fails, the colour count falls
// back to 256, both resolutions to 96, and the other capabilities keep YiDisplayCaps's defaults.
void YiDisplayDescribe(YiDisplay* display) {
    HDC dc = GetDC(nullptr);
    YiDisplayCaps caps;
    if (dc) {
        caps.numColors = GetDeviceCaps(dc, NUMCOLORS);
        caps.bitsPixel = GetDeviceCaps(dc, BITSPIXEL);
        caps.planes = GetDeviceCaps(dc, PLANES);
        caps.palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
        caps.sizePalette = GetDeviceCaps(dc, SIZEPALETTE);
    } else {
        caps.numColors = 256;
    }
    const YiDisplayColors colors = YiDisplayColorsOf(caps);
    int xdpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    int ydpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // The context is released before the description is built; the screen, cursor and mouse
    // metrics come from GetSystemMetrics and need no context.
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
        .colorKind = colors.colorType,
        .colorCount = colors.colorCount,
        .opsysKind = 0,
    };
}
