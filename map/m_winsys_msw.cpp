// The Win32 side of the mapping layer's window calls: activation, foreground, topmost, the
// caption height, and the character cell of a font measured in the status window's device
// context.
#include <windows.h>

#include <cstdint>

#include "map/m_winsys.h"

namespace {
HWND status_window = nullptr;

HWND mWinsysMswHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

void set_active_window(uintptr_t window) {
    SetActiveWindow(mWinsysMswHwnd(window));
}

bool set_foreground(uintptr_t window) {
    return SetForegroundWindow(mWinsysMswHwnd(window)) != FALSE;
}

bool set_topmost(uintptr_t window) {
    return SetWindowPos(mWinsysMswHwnd(window), HWND_TOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

int caption_height() {
    return GetSystemMetrics(SM_CYCAPTION);
}

// The font stays selected only while it is measured; the context is released on every path.
int text_cell(uintptr_t font, int32_t* width, int32_t* height) {
    HDC dc = GetDC(status_window);
    if (!dc) return 1;
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(font));
    int rc = 0;
    SIZE extent{};
    TEXTMETRICA metrics{};
    if (!GetTextExtentPoint32A(dc, "X", 1, &extent)) {
        rc = 1;
    } else if (!GetTextMetricsA(dc, &metrics)) {
        rc = 2;
    } else {
        *width = extent.cx;
        *height = metrics.tmHeight + metrics.tmExternalLeading;
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(status_window, dc);
    return rc;
}

constexpr map_winsys kWin32{set_active_window, set_foreground, set_topmost, caption_height,
                            text_cell};
} // namespace

const map_winsys& map_winsys_get() {
    return kWin32;
}

void map_winsys_status_window(uintptr_t window) {
    status_window = mWinsysMswHwnd(window);
}
