// Program entry of the dialog server, its status window and its tray icon. The window
// stays hidden while the icon is in the notification area; a click on the icon shows it.
#include "arch/win32/formhost/panel.h"

#include <shellapi.h>

#include <cstdlib>

#include "arch/win32/formhost/drvmain.h"
#include "arch/win32/formhost/resource.h"
#include "server/dde/ddeclnt.h"
#include "server/win32/trayicon.h"

namespace {

HINSTANCE panel_instance;
HWND panel;
TrayIcon tray;

void tray_delete() {
    tray_icon_remove(&tray);
}

} // namespace

int panel_init(HINSTANCE instance, HINSTANCE previous) {
    panel_instance = instance;
    if (!previous && !RegisterClientClass(instance, "formhostDDE")) return 0;
    panel = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PANEL), nullptr, panel_dlg_proc, 0);
    if (!panel) {
        MessageBoxA(nullptr, "Unable to create dialog window", "Fatal Error", MB_OK | MB_ICONHAND);
        return 0;
    }
    SetClientParent(panel);
    if (!tray_icon_add(&tray, panel, instance, IDI_TRAY, WM_PANEL_TRAY, "Quorvex Form Host"))
        return 1;
    ShowWindow(panel, SW_HIDE);
    return 1;
}

void panel_close() {
    if (panel) SendMessageA(panel, WM_CLOSE, 0, 0);
}

void panel_set_status(const char* text) {
    if (panel) SetDlgItemTextA(panel, IDC_STATUS, text);
}

HWND panel_window() {
    return panel;
}

INT_PTR CALLBACK panel_dlg_proc(HWND dlg, UINT msg, WPARAM wparam, LPARAM lparam) {
    switch (msg) {
    case WM_INITDIALOG:
        SetClassLongPtrA(dlg, GCLP_HICON,
                         reinterpret_cast<LONG_PTR>(LoadIconA(panel_instance, "IDI_PANEL")));
        ShowWindow(dlg, SW_SHOWMINIMIZED);
        SetFocus(GetDlgItem(dlg, IDOK)); // not the status line, whose text would show selected
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            ShowWindow(dlg, tray.added ? SW_HIDE : SW_SHOWMINIMIZED);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            if (MessageBoxA(dlg, "This will terminate your Application", "Warning",
                            MB_OKCANCEL | MB_ICONWARNING) == IDOK)
                SendMessageA(dlg, WM_CLOSE, 0, 0);
            return TRUE;
        }
        return FALSE;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_CLOSE) {
            SendMessageA(dlg, WM_CLOSE, 0, 0);
            return TRUE;
        }
        if ((wparam & 0xFFF0) == SC_MINIMIZE && tray.added) {
            ShowWindow(dlg, SW_HIDE);
            return TRUE;
        }
        return FALSE;
    case WM_PANEL_TRAY:
        if (lparam == WM_LBUTTONDOWN || lparam == WM_LBUTTONDBLCLK) {
            ShowWindow(dlg, SW_SHOWNORMAL);
            InvalidateRect(dlg, nullptr, TRUE);
            UpdateWindow(dlg);
            SetForegroundWindow(dlg);
        }
        return TRUE;
    case WM_CLOSE:
        tray_delete();
        DestroyWindow(dlg);
        panel = nullptr;
        PostQuitMessage(0);
        return TRUE;
    default: return FALSE;
    }
}

// The engine takes the instance handle when the driver sets it up.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
    if (!panel_init(instance, previous)) return 0;
    int rc = server_main(__argc, __argv);
    panel_close();
    return rc;
}
