// Works the status window of a running formhost (found by its caption) from outside:
// "show" sends it a left click of its tray icon, as the notification area would; "abort"
// presses its "Abort Program" button. Exit code 0 when the window was found.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
    bool abort = std::strstr(cmdline, "abort") != nullptr;
    for (int i = 0; i < 100; i++) {
        HWND panel = FindWindowA(nullptr, "Quorvex Form Host - Release 1.0");
        if (panel) {
            if (abort)
                PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            else
                PostMessageA(panel, 0x715, 105, WM_LBUTTONDOWN);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
