// The start server's icon in the notification area.
#include <winsock2.h>

#include <windows.h>

#include <shellapi.h>

#include <cstring>

#include "arch/win32/spawnhost/spawnhost.h"

namespace {
bool tray_added;
NOTIFYICONDATAA tray_data;
} // namespace

bool tray_add(HWND hwnd, HINSTANCE instance) {
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TRAY));
    if (!icon) return false;
    tray_data = NOTIFYICONDATAA{};
    tray_data.cbSize = sizeof tray_data;
    tray_data.hWnd = hwnd;
    tray_data.uID = IDI_TRAY;
    tray_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray_data.uCallbackMessage = WM_TRAY_NOTIFY;
    tray_data.hIcon = icon;
    std::strncpy(tray_data.szTip, "Quorvex Spawn Host", sizeof tray_data.szTip - 1);
    tray_added = Shell_NotifyIconA(NIM_ADD, &tray_data) != FALSE;
    return tray_added;
}

void tray_remove() {
    if (tray_added) Shell_NotifyIconA(NIM_DELETE, &tray_data);
    tray_added = false;
}

bool tray_exists() {
    return tray_added;
}
