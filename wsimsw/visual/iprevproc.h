// The procedure each subclassed window had before the engine's subclass procedure, kept in
// the process: the subclass procedure looks it up on messages it does not give to an object
// (top-level peers, controls whose object is gone), and a window property would cost a round
// trip to the window server on each of them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

void YiPrevProcKeep(HWND window, uintptr_t prev);
// The kept procedure; 0 when the window has none.
uintptr_t YiPrevProcOf(HWND window);
void YiPrevProcForget(HWND window);
// How many windows have one kept (for tests).
size_t YiPrevProcCount();
