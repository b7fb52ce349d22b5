// The "progress" scene: the engine's loading-progress dialog halfway through a load. The engine
// starts with the progress switch on, a progress runs with the loading title and a message and
// steps to 500 of 1000; the window is checked (a dialog box whose 320x70 client area is in the
// middle of the screen, the bar half drawn) and photographed, then closed by the close request.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "binding/uprogress.h"
#include "file/progress.h"
#include "object/types.h"
#include "pk.h"
#include "shots.h"

namespace {
constexpr const char* kTitle = "Loading Dialog";

// Runs the engine's loop and the window messages for `ms` milliseconds.
void pump(int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        PK_EventLoop(0x801);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

bool check(bool ok, const std::string& what) {
    if (!ok) std::fprintf(stderr, "progress: %s\n", what.c_str());
    return ok;
}

// An integer attribute of a progress object (-1 when it cannot be read).
int value(PK_ID object, PK_Attribute attribute) {
    PK_Value v{};
    return object && PK_GetValue(object, attribute, 0, &v, 0) ? v.v.i : -1;
}

int barWidth() {
    return value(PK_DialogPathToID(YProgressDialog(), 0, "ProgressWin.ProgressBar"), YA_width);
}
} // namespace

int sceneProgress(int, char** argv) {
    static char errWin[] = "-TPKerrwinfile", errFile[] = "errors.txt";
    char* args[] = {argv[0], errWin, errFile, nullptr};
    int argc = 3;
    char** words = args;
    YProgressEnable(1);
    if (PK_BootStrap(&argc, &words) != 0 || !PK_Initialize(&argc, words, 0) || !YProgressDialog()) {
        std::fprintf(stderr, "progress: the engine did not start with its progress dialog\n");
        return 1;
    }
    const PK_ID title = PK_DialogPathToID(YProgressDialog(), 0, "T6");
    bool ok = check(title != 0, "the loading title text exists");
    ok &= check(YProgressUpdate(1, title, "Reading objects of shots.dlg", 1000) == 1, "start");
    ok &= check(YProgressUpdate(2, 0, nullptr, 500) == 1, "step 500 of 1000");
    pump(500);
    const HWND w = FindWindowA(nullptr, kTitle);
    if (!check(w && IsWindowVisible(w), "the titled window shows")) return 1;
    // The engine placed the 320x70 box in the middle of the screen; the client area the
    // window system made of it is centred there too (its size follows the frame allowance).
    const PK_ID box = PK_DialogPathToID(YProgressDialog(), 0, "ProgressWin");
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const std::string place =
        std::to_string(value(box, YA_xleft)) + "," + std::to_string(value(box, YA_ytop)) + " " +
        std::to_string(value(box, YA_width)) + "x" + std::to_string(value(box, YA_height));
    const std::string wanted =
        std::to_string((cx - 320) / 2) + "," + std::to_string((cy - 70) / 2) + " 320x70";
    ok &= check(place == wanted, "the box is at " + place + ", not " + wanted);
    RECT r{};
    GetClientRect(w, &r);
    POINT at{0, 0};
    ClientToScreen(w, &at);
    const int midX = at.x + r.right / 2, midY = at.y + r.bottom / 2;
    std::fprintf(stderr, "progress: client area %ldx%ld at %ld,%ld\n", r.right, r.bottom, at.x,
                 at.y);
    ok &= check(std::abs(midX - cx / 2) <= 1 && std::abs(midY - cy / 2) <= 1,
                "the client area's middle is " + std::to_string(midX) + "," + std::to_string(midY) +
                    ", not the screen's");
    ok &= check((GetWindowLongA(w, GWL_STYLE) & WS_THICKFRAME) == 0, "the box has no sizing frame");
    ok &= check(barWidth() == 150, "the bar is 150 wide, not " + std::to_string(barWidth()));
    ShotPause("step");

    ok &= check(YProgressUpdate(3, 0, nullptr, 0) == 1, "close");
    pump(100);
    ok &= check(!IsWindowVisible(w), "the close hides the window");
    PK_ShutDown();
    return ok ? 0 : 1;
}
