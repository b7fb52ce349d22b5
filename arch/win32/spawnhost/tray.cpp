// The start server's icon in the notification area.
#include <winsock2.h>

#include <windows.h>

#include "arch/win32/spawnhost/spawnhost.h"
#include "server/win32/trayicon.h"

namespace {
TrayIcon tray;
} // namespace

bool tray_add(HWND hwnd, HINSTANCE instance) {
    return tray_icon_add(&tray, hwnd, instance, IDI_TRAY, WM_TRAY_NOTIFY, "Quorvex Spawn Host");
}

void tray_remove() {
    tray_icon_remove(&tray);
}

bool tray_exists() {
    return tray.added;
}
