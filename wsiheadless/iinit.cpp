// Headless side of window-system start and end: no Windows to probe, no editor link, no
// 3-D control library. The calls are recorded like the start-up steps, so that tests see
// where they come in the order.
#include "wsi/core/iinit.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstring>

#include "wsiheadless/headless.h"

namespace {
void note(const char* what) {
    YiHeadlessCalls().push_back({what});
}
} // namespace

int YiSystemVersion(YiVersion*) {
    return 0; // not Windows: platform 0, old shell
}

void YiCommonControlsInit() {
    note("InitCommonControls");
}

int YiEditorConnect() {
    note("YiEditorConnect");
    return 0;
}

void YiEditorDisconnect() {
    note("YiEditorDisconnect");
}

int YiCtl3dLoad() {
    return 0;
}

void YiCtl3dFree() {
    note("YiCtl3dFree");
}

void YiTextBufferFree() {
    note("YiTextBufferFree");
}

void YiModuleFileName(char* buf, size_t size) {
    if (!size) return;
#ifdef _WIN32
    const DWORD n = GetModuleFileNameA(nullptr, buf, static_cast<DWORD>(size - 1));
    buf[n < size ? n : size - 1] = '\0';
#else
    const ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    buf[n > 0 ? static_cast<size_t>(n) : 0] = '\0';
#endif
}
