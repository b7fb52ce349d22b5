// An icon in the notification area.
#include "server/win32/trayicon.h"

#include <cstring>

// Marks the icon as not added before anything else, so a failed load or a refused add leaves
// tray_icon_remove doing nothing.
bool tray_icon_add(TrayIcon* tray, HWND owner, HINSTANCE instance, UINT id, UINT message,
                   const char* tip) {
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(id));
    tray->added = false;
    if (!icon) return false;
    tray->data = NOTIFYICONDATAA{};
    tray->data.cbSize = sizeof tray->data;
    tray->data.hWnd = owner;
    tray->data.uID = id;
    tray->data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray->data.uCallbackMessage = message;
    tray->data.hIcon = icon;
    // The struct was zeroed above and only size - 1 characters are copied, so the tip always ends
    // in a NUL and a longer tip is cut.
    std::strncpy(tray->data.szTip, tip, sizeof tray->data.szTip - 1);
    tray->added = Shell_NotifyIconA(NIM_ADD, &tray->data) != FALSE;
    return tray->added;
}

void tray_icon_remove(TrayIcon* tray) {
    if (tray->added) Shell_NotifyIconA(NIM_DELETE, &tray->data);
    tray->added = false;
}
