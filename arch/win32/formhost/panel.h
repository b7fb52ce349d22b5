// The dialog server's status window (dialog 100: status line, OK, "Abort Program") and its
// icon in the notification area. Windows only.
#pragma once

#include <windows.h>

constexpr UINT WM_PANEL_TRAY = 0x715; // the tray icon's callback message

// Creates the status window and the tray icon; 0 when the window cannot be created.
int panel_init(HINSTANCE instance, HINSTANCE previous);
void panel_close(); // WM_CLOSE to the status window, when it exists
void panel_set_status(const char* text);
HWND panel_window();
INT_PTR CALLBACK panel_dlg_proc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam);
