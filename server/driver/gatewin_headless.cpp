// The headless side of the gating's window calls: answers from the test's fake window tree
// (server/driver/gatewin_fake.h), each request recorded; nothing is shown.
#include <algorithm>
#include <cstring>

#include "server/driver/gatewin_fake.h"

namespace {
// The one fake every call reads and records into; tests reach and set it through gw_fake.
gatewin_fake g_gatewin_fake;
}

gatewin_fake& gw_fake() {
    return g_gatewin_fake;
}

uintptr_t gw_get_focus() {
    return g_gatewin_fake.focus;
}

// Recorded before the focus changes, so a test sees every request in order, 0 included.
void gw_set_focus(uintptr_t window) {
    g_gatewin_fake.set_focus.push_back(window);
    g_gatewin_fake.focus = window;
}

uintptr_t gw_active_window() {
    return g_gatewin_fake.active;
}

// A window the test never entered answers 0, so the gating's parent walks end there as at a
// top-level window.
uintptr_t gw_parent(uintptr_t window) {
    const auto it = g_gatewin_fake.windows.find(window);
    return it == g_gatewin_fake.windows.end() ? 0 : it->second.parent;
}

bool gw_class_name(uintptr_t window, char* buf, size_t size) {
    const auto it = g_gatewin_fake.windows.find(window);
    // Size 0 leaves no room for the terminator, so it fails as a missing window does.
    if (it == g_gatewin_fake.windows.end() || size == 0) return false;
    const std::string& name = it->second.class_name;
    // With size 64, a 70-character name keeps its first 63 characters and the terminator.
    const size_t n = std::min(name.size(), size - 1);
    std::memcpy(buf, name.data(), n);
    buf[n] = '\0';
    return true;
}

void gw_set_cursor(gate_cursor cursor) {
    g_gatewin_fake.cursors.push_back(cursor);
}

void gw_cursor_to_itself() {
    ++g_gatewin_fake.cursor_moves;
}

void gw_beep() {
    ++g_gatewin_fake.beeps;
}
