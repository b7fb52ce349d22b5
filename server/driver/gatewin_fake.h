// The headless side of the gating's window calls: a window tree a test builds (parents and
// class names), the focus and the active window it answers, and a record of what the gating
// asked for.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/driver/gatewin.h"

struct gatewin_fake_window {
    uintptr_t parent = 0;
    std::string class_name;
};

struct gatewin_fake {
    std::map<uintptr_t, gatewin_fake_window> windows;
    uintptr_t focus = 0;  // what gw_get_focus answers; gw_set_focus changes it
    uintptr_t active = 0; // what gw_active_window answers

    std::vector<uintptr_t> set_focus; // each gw_set_focus, in order
    std::vector<gate_cursor> cursors; // each gw_set_cursor, in order
    int cursor_moves = 0;             // gw_cursor_to_itself calls
    int beeps = 0;                    // gw_beep calls

    // Enters a window under parent (0: a top-level one).
    void add(uintptr_t window, uintptr_t parent, const char* class_name) {
        windows[window] = {parent, class_name};
    }
};

gatewin_fake& gw_fake();
