// Win32 side of the version probe, the common controls and the program's file name.
#include <windows.h>

#include <commctrl.h>

#include "wsi/core/iinit.h"

int YiSystemVersion(YiVersion* out) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info)) return 0;
#pragma GCC diagnostic pop
    out->platform = info.dwPlatformId;
    out->major = info.dwMajorVersion;
    out->minor = info.dwMinorVersion;
    return 1;
}

void YiCommonControlsInit() {
    InitCommonControls();
}

void YiModuleFileName(char* buf, size_t size) {
    if (!size) return;
    // A name that fills the buffer is cut without a terminator on some systems: keep one.
    const DWORD n = GetModuleFileNameA(nullptr, buf, static_cast<DWORD>(size - 1));
    buf[n < size ? n : size - 1] = '\0';
}
