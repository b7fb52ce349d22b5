// Win32 side of the engine's hidden user window `TPK_User`: a top-level window that is never
// shown (a message-only window would miss the broadcast colour change). Posted messages of
// applications, of the wake-up and of waits for input come here and run the input handlers
// of their number; the wake-up itself is posted from any thread.
#include <windows.h>

#include <atomic>

#include "file/error.h"
#include "wsi/core/ihandlers.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwake.h"
#include "wsi/imonitor.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/iuser";
constexpr const char* kUserClass = "TPK_User";

std::atomic<HWND> userWindow{nullptr}; // read by YiWakeUp on any thread

HINSTANCE iuserInstance() {
    const intptr_t inst = YiInstance();
    return inst ? reinterpret_cast<HINSTANCE>(inst) : GetModuleHandleA(nullptr);
}

// The colour module reloads the system colours here.
void systemColoursChanged() {}

LRESULT CALLBACK YiUserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    if (message == WM_SYSCOLORCHANGE) systemColoursChanged();
    const YiInputOutcome out =
        YiInputDispatch(reinterpret_cast<uintptr_t>(window), message, wParam, lParam);
    if (out.arrived) YiWakeUp();
    return out.answered ? out.result : DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

int YiUserRegister() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = YiUserProc;
    wc.hInstance = iuserInstance();
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kUserClass;
    return RegisterClassA(&wc) ? 1 : Y_RAISE(YE_RegisterClass, 1);
}

// A second start keeps the window it has.
int YiUserCreateWindow() {
    if (userWindow.load()) {
        YReport('E', "the user window exists already");
        return 1;
    }
    HWND window = CreateWindowExA(0, kUserClass, kUserClass, 0, 0, 0, 0, 0, nullptr, nullptr,
                                  iuserInstance(), nullptr);
    if (!window) return Y_RAISE(YE_CreateFailed, 1);
    userWindow = window;
    return 1;
}

void YiUserExit() {
    if (HWND window = userWindow.exchange(nullptr)) DestroyWindow(window);
    UnregisterClassA(kUserClass, iuserInstance());
    YiInputHandlersClear();
}

void YiWakeUp() {
    if (HWND window = userWindow.load()) PostMessageA(window, YIM_WAKEUP, 0, 0);
}

int YiEventInit() {
    return YiEventStart(reinterpret_cast<uintptr_t>(userWindow.load()));
}

void YiEventExit() {
    YiEventStop();
}
