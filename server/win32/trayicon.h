// An icon in the notification area, shared by formhost and spawnhost. Windows only.
#pragma once

#include <windows.h>

#include <shellapi.h>

struct TrayIcon {
    NOTIFYICONDATAA data;
    bool added;
};

// Adds the icon resource `id` of the instance with its callback message and tip; false when
// the icon is missing or the shell refused it.
bool tray_icon_add(TrayIcon* tray, HWND owner, HINSTANCE instance, UINT id, UINT message,
                   const char* tip);
// Takes the icon away again (nothing when it was not added).
void tray_icon_remove(TrayIcon* tray);
