// The window calls the input gating makes, with two sides: the Win32 one (gatewin_msw.cpp)
// and a headless one that records them and answers as a test sets (gatewin_fake.h).
#pragma once

#include <cstddef>
#include <cstdint>

enum class gate_cursor { arrow, wait };

uintptr_t gw_get_focus();
void gw_set_focus(uintptr_t window); // 0 takes the focus away
uintptr_t gw_active_window();
uintptr_t gw_parent(uintptr_t window); // 0 at the top
// The window's class name into buf (cut to size - 1); false when there is no such window.
bool gw_class_name(uintptr_t window, char* buf, size_t size);
void gw_set_cursor(gate_cursor cursor);
void gw_cursor_to_itself(); // moves the cursor to where it is: the window under it picks one
void gw_beep();             // MessageBeep(-1)
