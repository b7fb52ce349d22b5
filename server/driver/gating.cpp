// Whose turn it is, as the engine's windows show it: the focus taken from the engine window
// when the host gets the turn and given back when the user gets it, the engine window found
// above a window, the object whose window had the focus, and the windows attached to the
// turn (exempt from the gating). The hooks' decision is in gatefilter.cpp.
#include "server/driver/gating.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "map/m_attrid.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "server/driver/callbacks.h"
#include "server/driver/drvlog.h"
#include "server/driver/gatewin.h"

gate_state g_gate;

namespace {
constexpr int kGatingMaxDepth = 1024; // no window or object tree is deeper; a cycle ends here

// The window classes of the engine's top-level windows.
constexpr const char* kEngineClasses[] = {"TPK_Window", "TPK_FrameWindow", "TPK_ClientNodebox"};

struct attached_window {
    PK_ID object;
    int value;
    uintptr_t window; // the object's window handle when it was entered
};
std::vector<attached_window> g_attached;

bool is_engine_class(uintptr_t window) {
    char name[64] = "";
    if (!gw_class_name(window, name, sizeof name)) return false;
    return std::any_of(std::begin(kEngineClasses), std::end(kEngineClasses),
                       [&](const char* c) { return std::strcmp(name, c) == 0; });
}

// Depth first below object, each child before its own children; the engine is asked
// quietly: an object without children simply has none to search.
PK_ID search_window(PK_ID object, uintptr_t window, int depth) {
    PK_Value count{};
    if (depth > kGatingMaxDepth || !PK_GetValue(object, kAttrChildCount, 0, &count, 0)) return 0;
    for (int32_t i = 1; i <= count.v.i; ++i) {
        PK_Value child{};
        if (!PK_GetValue(object, kAttrChild, i, &child, 0)) continue;
        if (child.type < DT_instance || child.type > DT_lastobject || !child.v.id) continue;
        if (PK_GetToolkitData(child.v.id, kAttrWinHandle) == window) return child.v.id;
        if (const PK_ID below = search_window(child.v.id, window, depth + 1)) return below;
    }
    return 0;
}

std::vector<attached_window>::iterator attached_of_object(PK_ID object) {
    return std::find_if(g_attached.begin(), g_attached.end(),
                        [&](const attached_window& a) { return a.object == object; });
}
} // namespace

void set_in_dlg_do(bool user) {
    if (user) {
        g_gate.in_dlg_do = true;
        if (g_gate.inhibit & kInhibitFocus) {
            g_gate.inhibit &= ~kInhibitFocus;
            if (gw_active_window() == g_gate.engine_window) {
                gw_set_focus(g_gate.focus_window);
                drv_log(3, "in_dlg_do = TRUE (previous input focus enabled)");
            } else {
                drv_log(3, "in_dlg_do = TRUE (previous TPK window inactive)");
            }
        } else {
            drv_log(3, "in_dlg_do = TRUE (no previous input focus)");
        }
        gw_cursor_to_itself(); // the window under the cursor picks its own again
        return;
    }
    g_gate.in_dlg_do = false;
    g_gate.inhibit &= ~kInhibitFocus;
    g_gate.focus_window = gw_get_focus();
    g_gate.saved_focus = 0;
    if (!g_gate.focus_window) {
        drv_log(3, "in_dlg_do = FALSE (no current input focus)");
        return;
    }
    g_gate.engine_window = engine_top_window(g_gate.focus_window);
    if (!g_gate.engine_window) {
        drv_log(3, "in_dlg_do = FALSE (no current TPK window)");
        return;
    }
    g_gate.saved_focus = find_object_by_window(g_map.do_window);
    g_gate.inhibit |= kInhibitFocus;
    gw_set_focus(0);
    gw_set_cursor(gate_cursor::wait);
    drv_log(3, "in_dlg_do = FALSE (current input focus disabled)");
}

bool gate_inhibited() {
    return (g_gate.inhibit & (kInhibitDeactivated | kInhibitMinimized)) != 0;
}

uintptr_t engine_top_window(uintptr_t window) {
    if (!window) return 0;
    for (int depth = 0; depth < kGatingMaxDepth; ++depth) {
        const uintptr_t parent = gw_parent(window);
        if (!parent) return is_engine_class(window) ? window : 0;
        window = parent;
    }
    return 0;
}

PK_ID find_object_by_window(PK_ID object) {
    if (!object || !g_gate.focus_window) return 0;
    return search_window(object, g_gate.focus_window, 0);
}

PK_ID focus_object_check(PK_ID object) {
    const PK_ID saved = g_gate.saved_focus;
    return saved && obj_is_within(saved, object) ? saved : 0;
}

int attached_window_set(PK_ID object, int value) {
    const auto it = attached_of_object(object);
    if (!value) {
        if (it != g_attached.end()) g_attached.erase(it);
        return 1;
    }
    const uintptr_t window = PK_GetToolkitData(object, kAttrWinHandle);
    if (it != g_attached.end()) {
        it->value = value;
        it->window = window; // a window made again has a new handle
        return 1;
    }
    try {
        g_attached.push_back({object, value, window});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

bool attached_window_find(uintptr_t window) {
    return window && std::any_of(g_attached.begin(), g_attached.end(),
                                 [&](const attached_window& a) { return a.window == window; });
}

void attached_window_remove(uintptr_t window) {
    if (!window) return;
    std::erase_if(g_attached, [&](const attached_window& a) { return a.window == window; });
}

void gate_reset() {
    g_gate = gate_state{};
    g_attached.clear();
}
