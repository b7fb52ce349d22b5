// The start server's main window: the message list, the menu with the About box and Exit,
// the tray icon's clicks and the socket events.
#include <winsock2.h>

#include <windows.h>

#include <string>

#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/options.h"
#include "arch/win32/spawnhost/sockserv.h"
#include "arch/win32/spawnhost/spawnhost.h"
#include "server/dde/ddeclnt.h"

HINSTANCE g_instance;
HWND g_main_window;

namespace {

// Defaults used for painting until WM_CREATE replaces them with the window font's measures.
int char_width = 8, line_height = 16;

// Returning TRUE from WM_INITDIALOG lets the system put the focus on the default control. OK and
// Cancel both close the box (Cancel also covers Esc and the close box). FALSE hands every other
// message to the default dialog handling.
INT_PTR CALLBACK about_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dlg, 0);
        return TRUE;
    }
    return FALSE;
}

// The line height includes the font's external leading. If GetTextMetricsA fails, the 8 and 16
// pixel defaults stay.
void measure_font(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) {
        char_width = tm.tmAveCharWidth;
        line_height = tm.tmHeight + tm.tmExternalLeading;
    }
    ReleaseDC(hwnd, dc);
}

// Message i (from 1) is drawn one average character width in from the left, at y = i *
// line_height, so the first line sits one line down. With 16-pixel lines the third message is at y
// = 48. Each line is drawn with its stored length, so it need not end in a zero.
void paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const msg_list& list = srv_messages();
    for (int i = 1; i <= list.count; i++)
        TextOutA(dc, char_width, i * line_height, list.lines[i - 1], list.length[i - 1]);
    EndPaint(hwnd, &ps);
}

// Brings the window back from being hidden behind the tray icon and puts it in front.
void show_window(HWND hwnd) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
}

// DDE conversations end before the sockets are cleaned up, and the quit message comes last.
void end_program() {
    TerminateConversations();
    srv_cleanup();
    PostQuitMessage(0);
}

} // namespace

// Returns 1 only when both the main window class and the DDE client class register. COLOR_WINDOW +
// 1 follows the Windows rule that a system colour brush is the colour index plus one.
int register_classes(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = srv_wnd_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SPAWNHOST));
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszMenuName = "ServerMenu";
    wc.lpszClassName = "spawnhost";
    if (!RegisterClassA(&wc)) return 0;
    return RegisterClientClass(instance, "spawnhostDDE") != 0;
}

// The port option is read from the command line into g_cfg.service before the window exists. A
// null command line counts as empty.
int init_instance(HINSTANCE instance, const char* cmdline, int show) {
    scan_port_option(cmdline ? cmdline : "", g_cfg.service);
    HWND hwnd = CreateWindowA("spawnhost", "Quorvex Spawn Host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              instance, nullptr);
    if (!hwnd) return 0;
    g_main_window = hwnd;
    SetClientParent(hwnd);
    bool tray = tray_add(hwnd, instance);
    // In debug mode the caller's show state is used. Otherwise the window is hidden when the tray
    // icon exists, or minimized without activation when it does not.
    if (g_cfg.debug > 0)
        ShowWindow(hwnd, show);
    else
        ShowWindow(hwnd, tray ? SW_HIDE : SW_SHOWMINNOACTIVE);
    UpdateWindow(hwnd);
    return 1;
}

LRESULT CALLBACK srv_wnd_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: measure_font(hwnd); break;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDM_ABOUT)
            DialogBoxA(g_instance, "AboutBox", hwnd, about_proc);
        else if (LOWORD(wParam) == IDM_EXIT) {
            srv_cleanup();
            PostQuitMessage(0);
        }
        break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam, hence the 0xFFF0 mask. Minimize hides the
        // window only when there is a tray icon to bring it back.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && tray_exists()) {
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        }
        break;
    case WM_TRAY_NOTIFY:
        // lParam holds the mouse message. A double click always shows the window; a single click
        // does so only when tray_double_click is 0.
        if (lParam == WM_LBUTTONDBLCLK || (lParam == WM_LBUTTONDOWN && !g_cfg.tray_double_click))
            show_window(hwnd);
        break;
    case WM_SOCKET_SELECT:
        // Only a negative result ends the program.
        if (srv_socket_event(wParam, lParam) < 0) end_program();
        return 0;
    case WM_TIMER:
        // Timer ids tell the idle timer from the accept poll. Other ids are ignored, and no timer
        // message reaches DefWindowProc.
        if (wParam == kIdleTimer)
            srv_idle_timeout();
        else if (wParam == kAcceptPollTimer)
            srv_accept_poll();
        return 0;
    case WM_ENDSESSION:
        // Cleans up only when the session really ends (wParam nonzero). No quit message is posted
        // here.
        if (wParam) {
            TerminateConversations();
            srv_cleanup();
        }
        break;
    case WM_DESTROY: end_program(); break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
