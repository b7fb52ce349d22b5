// A stand-in for the 3-D control library: the seven entry points the window system binds,
// doing nothing but counting registrations. Built a second time without Ctl3dAutoSubclass
// (STANDIN_NO_AUTOSUBCLASS) for the incomplete-binding case.
#include <windows.h>

namespace {
LONG registered = 0;
} // namespace

extern "C" {
__declspec(dllexport) WORD WINAPI Ctl3dGetVer() {
    return 0x0231;
}
__declspec(dllexport) HBRUSH WINAPI Ctl3dCtlColorEx(UINT, WPARAM, LPARAM) {
    return nullptr;
}
__declspec(dllexport) BOOL WINAPI Ctl3dColorChange() {
    return TRUE;
}
__declspec(dllexport) BOOL WINAPI Ctl3dSubclassCtl(HWND) {
    return TRUE;
}
#ifndef STANDIN_NO_AUTOSUBCLASS
__declspec(dllexport) BOOL WINAPI Ctl3dAutoSubclass(HINSTANCE) {
    return TRUE;
}
#endif
__declspec(dllexport) BOOL WINAPI Ctl3dRegister(HINSTANCE) {
    InterlockedIncrement(&registered);
    return TRUE;
}
__declspec(dllexport) BOOL WINAPI Ctl3dUnregister(HINSTANCE) {
    InterlockedDecrement(&registered);
    return TRUE;
}
// For the tests: registrations not yet undone.
__declspec(dllexport) LONG WINAPI StandinRegistered() {
    return registered;
}
}
