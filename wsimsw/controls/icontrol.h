// The Win32 half of `control`: the host window class of control implementations.
#pragma once

#include <windows.h>

constexpr const char* YI_CONTROL_SERVER_CLASS = "TPK_ControlServer";

// The window procedure of "TPK_ControlServer". The creation parameter is the object's ID.
LRESULT CALLBACK YiControlServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
