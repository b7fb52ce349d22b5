// The screen the portable table code asks on Win32: system metrics, invalidation, the scroll
// bars, scrolling, the beep, the mouse capture, the marks drawn over the cells, client points
// and text sizes. A table without a window (0) is asked nothing of the system.
#include <windows.h>

#include "wsi/core/inative.h"
#include "wsimsw/items/itable.h"

namespace {
HWND itablesideHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

int itablesideMetric(YiTableMetric which) {
    return GetSystemMetrics(which == YI_TM_CXVSCROLL ? SM_CXVSCROLL : SM_CYHSCROLL);
}

void itablesideInvalidate(uintptr_t window, const YiTableRect* rect, bool erase) {
    if (!window) return;
    const RECT r = rect ? RECT{rect->left, rect->top, rect->right, rect->bottom} : RECT{};
    InvalidateRect(itablesideHwnd(window), rect ? &r : nullptr, erase);
}

// The arrows a bar shows disabled, as YI_TBAR_ bits; none known: ~0.
unsigned itablesideArrows(HWND bar) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof info;
    if (!GetScrollBarInfo(bar, OBJID_CLIENT, &info)) return ~0u;
    return (info.rgstate[1] & STATE_SYSTEM_UNAVAILABLE ? YI_TBAR_NOUP : 0u) |
           (info.rgstate[5] & STATE_SYSTEM_UNAVAILABLE ? YI_TBAR_NODOWN : 0u);
}

// The arrows: both enabled first, then the one at an end disabled (the values of the system's
// ESB_ codes). Each change of the arrows draws the whole bar again, so arrows that show as
// asked already are left alone: a page scrolled sets the bar once, not three times.
void itablesideSetBar(uintptr_t bar, int minimum, int maximum, int position, unsigned arrows) {
    if (!bar) return;
    HWND w = itablesideHwnd(bar);
    SetScrollRange(w, SB_CTL, minimum, maximum, FALSE);
    SetScrollPos(w, SB_CTL, position, TRUE);
    if (itablesideArrows(w) == arrows) return;
    if (arrows != YI_TBAR_DISABLED) EnableScrollBar(w, SB_CTL, ESB_ENABLE_BOTH);
    if (arrows != YI_TBAR_BOTH) EnableScrollBar(w, SB_CTL, arrows & ESB_DISABLE_BOTH);
}

void itablesideSetBarPos(uintptr_t bar, int position) {
    if (bar) SetScrollPos(itablesideHwnd(bar), SB_CTL, position, TRUE);
}

void itablesideScroll(uintptr_t window, const YiTableRect& area, int dx, int dy) {
    if (!window) return;
    const RECT r{area.left, area.top, area.right, area.bottom};
    ScrollWindowEx(itablesideHwnd(window), dx, dy, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    UpdateWindow(itablesideHwnd(window));
}

void itablesideUpdate(uintptr_t window) {
    if (window) UpdateWindow(itablesideHwnd(window));
}

void itablesideBeep() {
    MessageBeep(0);
}

void itablesideCapture(uintptr_t window) {
    if (window) SetCapture(itablesideHwnd(window));
}

void itablesideRelease() {
    ReleaseCapture();
}

void itablesideCancelMode() {
    if (HWND holder = GetCapture()) SendMessageA(holder, WM_CANCELMODE, 0, 0);
}

void itablesideToggleFocus(void* table, YiTableState* state, bool frame, bool cell) {
    if (!table || !state) return;
    if (frame) YiTableToggleFrame(table, state);
    if (cell) YiTableToggleCell(table, state);
}

void itablesidePressFeedback(void* table, YiTableState* state, const YiTableRect& cell,
                             bool pressed) {
    if (table && state) YiTablePressLook(table, state, cell, pressed);
}

bool itablesideToClient(uintptr_t window, int32_t point[2]) {
    return YiNative().toClient(window, point);
}

constexpr YiTableSideOps kItablesideOps = {
    itablesideMetric,  itablesideInvalidate, itablesideSetBar,      itablesideSetBarPos,
    itablesideScroll,  itablesideUpdate,     itablesideBeep,        itablesideCapture,
    itablesideRelease, itablesideCancelMode, itablesideToggleFocus, itablesidePressFeedback,
    YiTableDragLine,   itablesideToClient,   YiTableTextSize};
} // namespace

const YiTableSideOps& YiTableSide() {
    return kItablesideOps;
}
