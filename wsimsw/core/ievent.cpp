// Win32 message source of the pump: the thread's message queue and thread timers.
#include <windows.h>

#include "wsi/core/ipump.h"

namespace {
// The message last taken, whole (time and cursor position too): dispatch hands it on with
// the fields a monitor may have changed. Only one pump runs at a time.
MSG ieventCurrent;

YiMsg fromNative(const MSG& m) {
    return YiMsg{reinterpret_cast<uintptr_t>(m.hwnd), m.message, m.wParam, m.lParam};
}

int peek(YiMsg* msg) {
    if (!PeekMessageA(&ieventCurrent, nullptr, 0, 0, PM_REMOVE)) return 0;
    *msg = fromNative(ieventCurrent);
    return 1;
}

// Without a window filter GetMessageA cannot fail; its answer 0 for WM_QUIT is not looked
// at: the quit message goes through the monitors like any other.
int wait(YiMsg* msg) {
    GetMessageA(&ieventCurrent, nullptr, 0, 0);
    *msg = fromNative(ieventCurrent);
    return 1;
}

uintptr_t setTimer(unsigned ms) {
    return SetTimer(nullptr, 0, ms, nullptr);
}

void killTimer(uintptr_t id) {
    KillTimer(nullptr, id);
}

intptr_t dispatch(YiMsg* msg) {
    ieventCurrent.hwnd = reinterpret_cast<HWND>(msg->window);
    ieventCurrent.message = msg->message;
    ieventCurrent.wParam = msg->wParam;
    ieventCurrent.lParam = msg->lParam;
    TranslateMessage(&ieventCurrent);
    return DispatchMessageA(&ieventCurrent);
}

constexpr YiMsgSource kSource = {peek, wait, setTimer, killTimer, dispatch};
} // namespace

const YiMsgSource& YiMessageSource() {
    return kSource;
}
