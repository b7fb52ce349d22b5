// Win32 side of the engine's message boxes: task-modal boxes after a beep. A warning is owned
// by the last active window and disables the windows it covers through the modal chain while
// it is shown; a panic box takes no part in it (the engine's objects may be past trusting).
#include <windows.h>

#include "wsi/windows/iwindow.h"
#include "wsi/wsi.h"

int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    const UINT icon = kind == YIBOX_PANIC ? MB_ICONHAND : MB_ICONEXCLAMATION;
    MessageBeep(icon);
    if (kind == YIBOX_PANIC) return MessageBoxA(nullptr, text, title, MB_OK | MB_TASKMODAL | icon);
    const auto owner = reinterpret_cast<HWND>(YiWindowBeginModalBox());
    const int answer = MessageBoxA(owner, text, title, MB_OK | MB_TASKMODAL | icon);
    YiWindowEndModalBox();
    return answer;
}
