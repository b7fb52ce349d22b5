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
#include "object/core/types.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {
constexpr const char* kTitle = "Loading Dialog";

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
    YProgressEnable(1);
    if (!ShotBoot(argv[0], "progress.log") || !YProgressDialog()) {
        std::fprintf(stderr, "progress: the engine did not start with its progress dialog\n");
        return 1;
    }
    ShotStage s;
    const PK_ID title = PK_DialogPathToID(YProgressDialog(), 0, "T6");
    s.expect(title != 0, "the loading title text exists");
    s.expect(YProgressUpdate(1, title, "Reading objects of shots.dlg", 1000) == 1, "start");
    s.expect(YProgressUpdate(2, 0, nullptr, 500) == 1, "step 500 of 1000");
    ShotStage::run(500);
    const HWND w = FindWindowA(nullptr, kTitle);
    s.expect(w && IsWindowVisible(w), "the titled window shows");
    if (!w) return 1;
    // The engine placed the 320x70 box in the middle of the screen; the client area the
    // window system made of it is centred there too (its size follows the frame allowance).
    const PK_ID box = PK_DialogPathToID(YProgressDialog(), 0, "ProgressWin");
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const std::string place =
        std::to_string(value(box, YA_xleft)) + "," + std::to_string(value(box, YA_ytop)) + " " +
        std::to_string(value(box, YA_width)) + "x" + std::to_string(value(box, YA_height));
    const std::string wanted =
        std::to_string((cx - 320) / 2) + "," + std::to_string((cy - 70) / 2) + " 320x70";
    s.expect(place == wanted, "the box is at " + place + ", not " + wanted);
    RECT r{};
    GetClientRect(w, &r);
    POINT at{0, 0};
    ClientToScreen(w, &at);
    const int midX = at.x + r.right / 2, midY = at.y + r.bottom / 2;
    std::fprintf(stderr, "client area %ldx%ld at %ld,%ld\n", r.right, r.bottom, at.x, at.y);
    s.expect(std::abs(midX - cx / 2) <= 1 && std::abs(midY - cy / 2) <= 1,
             "the client area's middle is " + std::to_string(midX) + "," + std::to_string(midY) +
                 ", not the screen's");
    s.expect((GetWindowLongA(w, GWL_STYLE) & WS_THICKFRAME) == 0, "the box has no sizing frame");
    s.expect(barWidth() == 150, "the bar is 150 wide, not " + std::to_string(barWidth()));
    s.expect(ShotStage::pixel(w, 85, 50) == RGB(0, 0, 0), "the bar paints black");
    s.expect(ShotStage::pixel(w, 250, 50) == RGB(255, 255, 255), "the frame paints white inside");
    const HWND message = ShotStage::control(w, "Reading objects of shots.dlg");
    s.expect(message && ShotStage::colours(message) >= 2, "the message paints");
    ShotPause("step");

    s.expect(YProgressUpdate(3, 0, nullptr, 0) == 1, "close");
    ShotStage::run(100);
    s.expect(!IsWindowVisible(w), "the close hides the window");
    PK_ShutDown();
    return s.ok ? 0 : 1;
}
