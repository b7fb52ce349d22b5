// The Win32 side of the gating's window calls: focus, activation, parents, class names, the
// arrow and hourglass cursors and the beep.
#include <windows.h>

#include "server/driver/gatemsg.h"
#include "server/driver/gatewin.h"

// The portable decision reads messages by number: they must be the system's.
static_assert(kWmDestroy == WM_DESTROY && kWmActivate == WM_ACTIVATE &&
              kWmSetFocus == WM_SETFOCUS && kWmSetCursor == WM_SETCURSOR &&
              kWmCommand == WM_COMMAND && kWmSysCommand == WM_SYSCOMMAND);
static_assert(kWmLButtonDown == WM_LBUTTONDOWN && kWmLButtonDblClk == WM_LBUTTONDBLCLK &&
              kWmRButtonDown == WM_RBUTTONDOWN && kWmRButtonDblClk == WM_RBUTTONDBLCLK &&
              kWmMButtonDown == WM_MBUTTONDOWN && kWmMButtonDblClk == WM_MBUTTONDBLCLK);
static_assert(kHtCaption == HTCAPTION && kHtMinButton == HTMINBUTTON &&
              kHtMaxButton == HTMAXBUTTON && kHtSizeFirst == HTLEFT && kHtSizeLast == HTBORDER);
static_assert(kScMinimize == SC_MINIMIZE && kScClose == SC_CLOSE && kScVScroll == SC_VSCROLL &&
              kScHScroll == SC_HSCROLL && kScMouseMenu == SC_MOUSEMENU &&
              kScKeyMenu == SC_KEYMENU && kScRestore == SC_RESTORE);

namespace {
HWND gatewinMswHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}
uintptr_t handle(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}
} // namespace

uintptr_t gw_get_focus() {
    return handle(GetFocus());
}

void gw_set_focus(uintptr_t window) {
    SetFocus(gatewinMswHwnd(window));
}

uintptr_t gw_active_window() {
    return handle(GetActiveWindow());
}

uintptr_t gw_parent(uintptr_t window) {
    return handle(GetParent(gatewinMswHwnd(window)));
}

bool gw_class_name(uintptr_t window, char* buf, size_t size) {
    if (size == 0) return false;
    const int cap = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
    return GetClassNameA(gatewinMswHwnd(window), buf, cap) > 0;
}

// The two cursors are the system's shared ones: loaded on first use, never freed.
void gw_set_cursor(gate_cursor cursor) {
    static const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    static const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(cursor == gate_cursor::arrow ? arrow : wait);
}

void gw_cursor_to_itself() {
    POINT at{};
    if (GetCursorPos(&at)) SetCursorPos(at.x, at.y);
}

void gw_beep() {
    MessageBeep(static_cast<UINT>(-1));
}
