// Win32 side of the engine's message boxes: task-modal boxes after a beep.
#include <windows.h>

#include "wsi/wsi.h"

int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    UINT icon = kind == YIBOX_PANIC ? MB_ICONHAND : MB_ICONEXCLAMATION;
    MessageBeep(icon);
    return MessageBoxA(nullptr, text, title, MB_OK | MB_TASKMODAL | icon);
}
