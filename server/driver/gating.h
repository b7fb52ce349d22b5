// Input gating: the host and the user take turns, and the engine's windows show and enforce
// whose turn it is through the engine's three window hooks. While the host holds the turn
// the engine windows lose the focus, show the hourglass and swallow clicks and commands with
// a beep; while the user holds it, a deactivated or minimized engine window refuses to hand
// the turn back. Windows attached to the turn are exempt. Runs on the GUI thread only.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/imonitor.h"

// Inhibit bits.
constexpr unsigned kInhibitFocus = 1;       // the server took the focus from an engine window
constexpr unsigned kInhibitDeactivated = 2; // deactivated while the user held the turn
constexpr unsigned kInhibitMinimized = 4;   // minimized while the user held the turn

struct gate_state {
    bool in_dlg_do = false;      // the user holds the turn
    unsigned inhibit = 0;        // kInhibit* bits
    uintptr_t focus_window = 0;  // the window that last had the focus
    uintptr_t engine_window = 0; // the engine window of the focus window when it was taken
    PK_ID saved_focus = 0;       // the DO window's object whose window had the focus
    uintptr_t status_window = 0; // the server's status dialog: its messages pass untouched
};
extern gate_state g_gate;

// Gives the turn to the user (true) or to the host (false).
void set_in_dlg_do(bool user);
// Bit 1 or 2 set: the engine window may not hand the turn back.
bool gate_inhibited();

// The top-level engine window above window ("TPK_Window", "TPK_FrameWindow" or
// "TPK_ClientNodebox"), or 0.
uintptr_t engine_top_window(uintptr_t window);
// The descendant of object (depth first, child 1 first) whose window is the focus window,
// or 0.
PK_ID find_object_by_window(PK_ID object);

// The windows attached to the turn (attached_window_set is in server/driver/callbacks.h).
bool attached_window_find(uintptr_t window);
void attached_window_remove(uintptr_t window);

// The decision of the three hooks: swallows the message (its own result) or passes it to
// default_hook.
intptr_t monitor_filter(PK_ID context, YiMsg* msg, YiMonitor default_hook);
intptr_t AppMonitor(PK_ID context, YiMsg* msg);      // slot 1
intptr_t ObjMonitor(PK_ID context, YiMsg* msg);      // slot 2
intptr_t ObjFrameMonitor(PK_ID context, YiMsg* msg); // slot 3

// Forgets the turn, the inhibit bits and the attached windows: for tests.
void gate_reset();
