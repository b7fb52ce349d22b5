// Win32 side of the 3-D control library ctl3d32.dll: looked for in the system directory, then
// in the Windows directory, loaded once on first need on old-shell systems, and freed when the
// window system ends. The window modules use plain controls while it is not loaded.
#include <windows.h>

#include <cstring>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "wsi/core/iinit.h"
#include "wsimsw/visual/iaggreg.h"

namespace {
constexpr const char* kEntryNames[] = {
    "Ctl3dGetVer",       "Ctl3dCtlColorEx", "Ctl3dColorChange", "Ctl3dSubclassCtl",
    "Ctl3dAutoSubclass", "Ctl3dRegister",   "Ctl3dUnregister",
};
enum Ictl3dEntry {
    kGetVer = 0,
    kCtlColorEx = 1,
    kSubclassCtl = 3,
    kRegister = 5,
    kUnregister = 6,
    kEntries = 7
};
constexpr char kDllName[] = "ctl3d32.dll";

struct Ctl3d {
    HMODULE module = nullptr;
    bool tried = false;
    FARPROC entries[kEntries] = {};
    char path[512] = "";
};
Ctl3d lib;

using GetVerFn = WORD(WINAPI*)();
using RegisterFn = BOOL(WINAPI*)(HINSTANCE);
using SubclassFn = BOOL(WINAPI*)(HWND);
using CtlColorFn = HBRUSH(WINAPI*)(UINT, WPARAM, LPARAM);

HINSTANCE programInstance() {
    const intptr_t inst = YiInstance();
    return inst ? reinterpret_cast<HINSTANCE>(inst) : GetModuleHandleA(nullptr);
}

// Puts the library's name after the directory that `dir` gives; true when the file exists.
bool lookIn(UINT(WINAPI* dir)(LPSTR, UINT)) {
    const UINT room = sizeof lib.path - sizeof kDllName - 1;
    UINT n = dir(lib.path, room);
    if (n == 0 || n >= room) return false;
    if (lib.path[n - 1] != '\\') lib.path[n++] = '\\';
    std::memcpy(lib.path + n, kDllName, sizeof kDllName);
    return GetFileAttributesA(lib.path) != INVALID_FILE_ATTRIBUTES;
}

void unload() {
    FreeLibrary(lib.module);
    lib.module = nullptr;
    for (FARPROC& e : lib.entries) e = nullptr;
}

template <typename Fn>
Fn entry(Ictl3dEntry e) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(lib.entries[e]));
}

bool bindEntries() {
    for (int k = 0; k < kEntries; ++k) {
        lib.entries[k] = GetProcAddress(lib.module, kEntryNames[k]);
        if (!lib.entries[k]) return false;
    }
    return true;
}
} // namespace

int YiCtl3dLoad() {
    if (lib.tried) return lib.module != nullptr;
    if (YiPlatformFlags() & YI_NEWSHELL) return 0;
    lib.tried = true;
    if (!lookIn(GetSystemDirectoryA) && !lookIn(GetWindowsDirectoryA)) {
        YReport('E', "CTL3D32 dll not found");
        return 0;
    }
    lib.module = LoadLibraryA(lib.path);
    if (reinterpret_cast<uintptr_t>(lib.module) < 32) {
        lib.module = nullptr;
        YReport('E', "unable to load %s", lib.path);
        return 0;
    }
    if (!bindEntries()) {
        YReport('E', "%s: function-binding incomplete", lib.path);
        unload();
        return 0;
    }
    if (!entry<RegisterFn>(kRegister)(programInstance())) {
        YReport('E', "%s: cannot register", lib.path);
        unload();
        return 0;
    }
    const WORD version = entry<GetVerFn>(kGetVer)();
    if (YTraceStream)
        YStreamPrintf(YTraceStream, "[VS] using %s version %d.%d\n", lib.path, version >> 8,
                      version & 0xFF);
    return 1;
}

void YiCtl3dFree() {
    if (lib.module) {
        entry<RegisterFn>(kUnregister)(programInstance());
        unload();
    }
    lib.tried = false; // a new start of the window system may load it again
}

int YiCtl3dSubclass(uintptr_t window) {
    if (!lib.module) return 0;
    return entry<SubclassFn>(kSubclassCtl)(reinterpret_cast<HWND>(window)) ? 1 : 0;
}

intptr_t YiCtl3dCtlColor(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!lib.module) return 0;
    return reinterpret_cast<intptr_t>(entry<CtlColorFn>(kCtlColorEx)(message, wParam, lParam));
}
