// The like-with-like start of the formhost link benchmark (bench/fhost_bench.cpp): a plain
// Win32 and WinSock program that does what the user sees of formhost's start, and nothing
// else, then connects. It creates formhost's status window from the same dialog template
// (shown minimized, its class icon set, the focus on OK), puts the same icon in the
// notification area and hides the window once the icon is there, shows "Connecting to" and
// "Connected to" in the status line, and connects with TCP_NODELAY. Then it takes the icon
// away, closes the link and ends.
//
// Usage: bench_wspanel HOST PORT
// Exit code 0, or 1 when the window cannot be created or the connection fails.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "arch/win32/formhost/resource.h"

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;

HINSTANCE g_instance;

INT_PTR CALLBACK panel_proc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    SetClassLongPtrA(dlg, GCLP_HICON,
                     reinterpret_cast<LONG_PTR>(LoadIconA(g_instance, "IDI_PANEL")));
    ShowWindow(dlg, SW_SHOWMINIMIZED);
    SetFocus(GetDlgItem(dlg, IDOK));
    return FALSE;
}

SOCKET connect_to(const char* host, const char* port) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host, port, &hints, &found) != 0 || !found) return INVALID_SOCKET;
    SOCKET s = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (s != INVALID_SOCKET && connect(s, found->ai_addr, int(found->ai_addrlen)) != 0) {
        closesocket(s);
        s = INVALID_SOCKET;
    }
    freeaddrinfo(found);
    BOOL on = TRUE;
    if (s != INVALID_SOCKET)
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return s;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_instance = instance;
    if (__argc != 3) {
        std::fprintf(stderr, "usage: bench_wspanel HOST PORT\n");
        return 1;
    }
    HWND panel = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_PANEL), nullptr, panel_proc, 0);
    if (!panel) return 1;
    NOTIFYICONDATAA tray{};
    tray.cbSize = sizeof tray;
    tray.hWnd = panel;
    tray.uID = IDI_TRAY;
    tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray.uCallbackMessage = kTrayMessage;
    tray.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_TRAY));
    std::strcpy(tray.szTip, "Quorvex Form Host");
    const bool added = tray.hIcon && Shell_NotifyIconA(NIM_ADD, &tray);
    if (added) ShowWindow(panel, SW_HIDE);

    const std::string where = std::string(__argv[1]) + ":" + __argv[2];
    SetDlgItemTextA(panel, IDC_STATUS, ("Connecting to " + where).c_str());
    WSADATA wsa;
    SOCKET s =
        WSAStartup(MAKEWORD(2, 2), &wsa) == 0 ? connect_to(__argv[1], __argv[2]) : INVALID_SOCKET;
    if (s != INVALID_SOCKET) SetDlgItemTextA(panel, IDC_STATUS, ("Connected to " + where).c_str());

    if (added) Shell_NotifyIconA(NIM_DELETE, &tray);
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    DestroyWindow(panel);
    return s != INVALID_SOCKET ? 0 : 1;
}
