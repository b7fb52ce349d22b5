// Entry of the start server: configuration, window and tray icon, listening, then the
// message loop, which drives everything through the window procedure.
#include <winsock2.h>

#include <windows.h>

#include "arch/win32/spawnhost/log.h"
#include "arch/win32/spawnhost/sockserv.h"
#include "arch/win32/spawnhost/spawnhost.h"
#include "server/dde/ddeclnt.h"
#include "server/dde/ddeconv.h"
#include "server/win32/winreg.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdline, int show) {
    g_instance = instance;
    const char* ini_path = config_file_path();
    if (!ini_path) return 0;
    SetClientKind(DdeClientKind::StartServer);
    dde_trace_hook = srv_dde_trace;
    read_config(ini_path, "spawnhost");
    log_module_path("starting");
    if (!previous && !register_classes(instance)) return 0;
    if (!init_instance(instance, cmdline, show)) return 0;
    if (srv_setup(instance, g_main_window, g_cfg.service.c_str(), g_cfg.debug) == -1) return 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    tray_remove();
    log_module_path("terminating");
    log_close();
    return int(msg.wParam);
}
