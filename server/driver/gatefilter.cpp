// The decision of the engine's three window hooks, one row per message kind. While the host
// holds the turn, an engine window that is not attached shows the hourglass (the arrow on
// its caption and buttons) and swallows clicks, commands and the focus with a beep; while
// the user holds it, deactivating or minimizing the engine window inhibits the end of the
// turn until the window is active again. Whatever a row does not swallow goes on to the
// slot's default hook.
#include "server/driver/drvlog.h"
#include "server/driver/gatemsg.h"
#include "server/driver/gatewin.h"
#include "server/driver/gating.h"
#include "wsi/imonitor.h"

namespace {
constexpr int kGatefilterMaxDepth = 1024; // no window tree is deeper; a cycle ends here

struct gate_verdict {
    bool swallowed;
    intptr_t result; // the hook's answer when swallowed
};
constexpr gate_verdict kPass{false, 0};
constexpr gate_verdict swallow(intptr_t result) {
    return {true, result};
}

// Whether window is the status dialog or lies inside it.
bool in_status_window(uintptr_t window) {
    if (!g_gate.status_window) return false;
    for (int depth = 0; window && depth < kGatefilterMaxDepth; ++depth, window = gw_parent(window))
        if (window == g_gate.status_window) return true;
    return false;
}

// Whether window lies in an engine window and neither it nor a window above it is attached.
bool gated(uintptr_t window) {
    if (!engine_top_window(window)) return false;
    for (int depth = 0; window && depth < kGatefilterMaxDepth; ++depth, window = gw_parent(window))
        if (attached_window_find(window)) return false;
    return true;
}

// The host holds the turn, took the focus from an engine window, and window is gated.
bool host_blocks(const YiMsg& msg) {
    return !g_gate.in_dlg_do && (g_gate.inhibit & kInhibitFocus) && gated(msg.window);
}

gate_verdict beep_and_swallow() {
    gw_beep();
    return swallow(0);
}

void allow(const char* what) {
    g_gate.inhibit &= ~(kInhibitDeactivated | kInhibitMinimized);
    drv_log(3, "%s", what);
}

// The engine window goes: it is no longer attached, and it no longer holds up the turn.
// (Either inhibit bit counts: a window closed while minimized would otherwise hold the
// turn for good.)
gate_verdict on_destroy(const YiMsg& msg) {
    attached_window_remove(msg.window);
    if (g_gate.in_dlg_do && gate_inhibited() && msg.window == g_gate.engine_window)
        allow("TPK window destroyed (allow transactions)");
    return kPass;
}

gate_verdict on_activate(const YiMsg& msg) {
    if (!g_gate.in_dlg_do) return kPass;
    const bool activation = gate_loword(msg.wParam) != 0;
    if (!activation) {
        if (gate_inhibited()) return kPass;
        g_gate.focus_window = gw_get_focus();
        if (!g_gate.focus_window) return kPass;
        g_gate.engine_window = engine_top_window(g_gate.focus_window);
        if (g_gate.engine_window && g_gate.engine_window == msg.window) {
            g_gate.inhibit |= kInhibitDeactivated;
            drv_log(3, "TPK window deactivated (inhibit transactions)");
        }
    } else if (g_gate.inhibit & kInhibitDeactivated) {
        if (msg.window == g_gate.engine_window) allow("TPK window activated (allow transactions)");
    } else if (g_gate.inhibit & kInhibitMinimized) {
        if (engine_top_window(msg.window)) allow("new TPK window activated (allow transactions)");
    }
    return kPass;
}

gate_verdict on_set_focus(const YiMsg& msg) {
    g_gate.focus_window = msg.window;
    if (g_gate.in_dlg_do || !(g_gate.inhibit & kInhibitFocus) || !g_gate.engine_window)
        return kPass;
    if (engine_top_window(msg.window) != g_gate.engine_window) return kPass;
    gw_set_focus(0);
    return swallow(0);
}

gate_verdict on_set_cursor(const YiMsg& msg) {
    if (g_gate.in_dlg_do || !gated(msg.window)) return kPass;
    const unsigned hit = gate_loword(static_cast<uintptr_t>(msg.lParam));
    if (hit == kHtCaption || hit == kHtMinButton || hit == kHtMaxButton) {
        gw_set_cursor(gate_cursor::arrow); // the window can still be moved and sized
        return swallow(1);
    }
    if (hit >= kHtSizeFirst && hit <= kHtSizeLast) return kPass;
    gw_set_cursor(gate_cursor::wait);
    return swallow(1);
}

// Menu and accelerator commands and control notifications of code 0 (a click).
gate_verdict on_command(const YiMsg& msg) {
    if (host_blocks(msg) && gate_hiword(msg.wParam) == 0) return beep_and_swallow();
    return kPass;
}

gate_verdict on_sys_command(const YiMsg& msg) {
    const uintptr_t command = msg.wParam & ~uintptr_t{0xF};
    if (host_blocks(msg)) {
        switch (command) {
        case kScClose:
        case kScVScroll:
        case kScHScroll:
        case kScMouseMenu:
        case kScKeyMenu: return beep_and_swallow();
        default: return kPass;
        }
    }
    if (!g_gate.in_dlg_do) return kPass;
    if (command == kScMinimize && !gate_inhibited()) {
        g_gate.focus_window = gw_get_focus();
        if (g_gate.focus_window && engine_top_window(g_gate.focus_window) == msg.window) {
            g_gate.engine_window = msg.window;
            g_gate.inhibit |= kInhibitMinimized;
            drv_log(3, "TPK window minimized (inhibit transactions)");
        }
    } else if (command == kScRestore && (g_gate.inhibit & kInhibitMinimized) &&
               msg.window == g_gate.engine_window) {
        g_gate.inhibit = (g_gate.inhibit & ~kInhibitMinimized) | kInhibitDeactivated;
        drv_log(3, "TPK window restored (wait until activated)");
    }
    return kPass;
}

gate_verdict on_button(const YiMsg& msg) {
    return host_blocks(msg) ? beep_and_swallow() : kPass;
}

struct gate_row {
    uint32_t message;
    gate_verdict (*decide)(const YiMsg& msg);
};
constexpr gate_row kRows[] = {
    {kWmDestroy, on_destroy},      {kWmActivate, on_activate},    {kWmSetFocus, on_set_focus},
    {kWmSetCursor, on_set_cursor}, {kWmCommand, on_command},      {kWmSysCommand, on_sys_command},
    {kWmLButtonDown, on_button},   {kWmLButtonDblClk, on_button}, {kWmRButtonDown, on_button},
    {kWmRButtonDblClk, on_button}, {kWmMButtonDown, on_button},   {kWmMButtonDblClk, on_button},
};
} // namespace

intptr_t monitor_filter(PK_ID context, YiMsg* msg, YiMonitor default_hook) {
    if (!msg) return 0;
    if (in_status_window(msg->window)) return default_hook(context, msg);
    for (const gate_row& row : kRows) {
        if (row.message != msg->message) continue;
        const gate_verdict v = row.decide(*msg);
        if (v.swallowed) return v.result;
        break;
    }
    return default_hook(context, msg);
}

intptr_t AppMonitor(PK_ID context, YiMsg* msg) {
    return monitor_filter(context, msg, YiAppMonitor);
}

intptr_t ObjMonitor(PK_ID context, YiMsg* msg) {
    return monitor_filter(context, msg, YiObjMonitor);
}

intptr_t ObjFrameMonitor(PK_ID context, YiMsg* msg) {
    return monitor_filter(context, msg, YiObjFrameMonitor);
}
