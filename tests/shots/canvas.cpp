// The "canvas" scene: a window with a canvas whose bound C function draws (a blue face with a
// white ellipse, inside the canvas's 3-pixel border), beside a `control` in client mode whose
// implementation shows its host window: a pop-up holding the control's edit text inside a ring
// four pixels wide hatched white on black. The control starts in its default mode (no host
// window); setting `.mode` to client mode makes it again with the scene's implementation. It
// is photographed once; then the host window, given the focus, must pass it on to the edit
// text.
#include <windows.h>

#include <cstdint>
#include <string>

#include "../wsimsw/hostcontrol.h"
#include "object/core/types.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"
#include "wsi/controls/icanvas.h"

namespace {

constexpr const char* kDialog = R"(dialog Canvas
{
}
function canvasfunc Paint();
window W
{
    .title "Canvases and controls";
    .xleft 40; .ytop 40; .width 300; .height 200;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    statictext L { .xleft 10; .ytop 10; .width 270; .height 20;
        .text "The control on the right holds an edit text"; }
    canvas V { .xleft 10; .ytop 40; .width 270; .height 120; .borderwidth 3;
        .canvasfunc Paint; }
}
control C
{
    edittext E { .xleft 8; .ytop 8; .width 190; .height 24; .content "Hosted edit text"; }
}
)";

constexpr COLORREF kFace = RGB(40, 90, 200);

// The canvas function: the clip box in the face colour, a white ellipse over the whole inside.
PK_Boolean paintCanvas(PK_CanvasUserArgs* a) {
    if (a->reason != YI_CV_PAINT) return 0;
    HDC dc = reinterpret_cast<HDC>(a->dc);
    HBRUSH face = CreateSolidBrush(kFace);
    RECT box{a->x, a->y, a->x + a->width, a->y + a->height};
    FillRect(dc, &box, face);
    DeleteObject(face);
    RECT inside{};
    GetClientRect(reinterpret_cast<HWND>(a->window), &inside);
    InflateRect(&inside, -12, -12);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Ellipse(dc, inside.left, inside.top, inside.right, inside.bottom);
    return 1;
}

// The colour of a pixel of a window's frame, from the screen.
COLORREF framePixel(HWND w, int x, int y) {
    RECT r{};
    GetWindowRect(w, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, r.left + x, r.top + y);
    ReleaseDC(nullptr, screen);
    return c;
}

// The ring's first rows: the pattern's bits at (x + y) % 4 == 3 in one colour, the rest in
// the other, white and black.
bool hatched(HWND host) {
    const COLORREF on = framePixel(host, 3, 0), off = framePixel(host, 0, 0);
    if (!((on == RGB(0, 0, 0) && off == RGB(255, 255, 255)) ||
          (on == RGB(255, 255, 255) && off == RGB(0, 0, 0))))
        return false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 24; ++x)
            if (framePixel(host, x, y) != ((x + y) % 4 == 3 ? on : off)) return false;
    return true;
}
} // namespace

int sceneCanvas(int, char** argv) {
    HostingFactory hosting(YCTL_MODE_CLIENT);
    HostedControlPlace() = HostPlace{360, 60, 220, 100, true};
    ShotStage s;
    const HWND w = s.start(argv[0], "canvas", kDialog, "Canvases and controls");
    if (!w) return 1;
    PK_FuncMap map[] = {{"Paint", reinterpret_cast<PK_EntryFunc>(paintCanvas)}};
    s.expect(PK_BindFunctions(map, 1, s.dialog, 0, 0) != 0, "the canvas function is bound");
    const HWND canvas = ShotStage::ofClass(w, "TPK_Canvas");
    s.expect(canvas != nullptr, "the window holds a canvas");
    if (!canvas) return 1;
    InvalidateRect(canvas, nullptr, TRUE);
    ShotStage::run(200);
    RECT area{};
    GetClientRect(canvas, &area);
    s.expect(ShotStage::pixel(canvas, 5, area.bottom / 2) == kFace,
             "the function paints inside the border");
    s.expect(ShotStage::pixel(canvas, 1, area.bottom / 2) != kFace,
             "the border is none of the function's");
    s.expect(ShotStage::pixel(canvas, area.right / 2, area.bottom / 2) == RGB(255, 255, 255),
             "the function's ellipse shows");
    s.expect(FindWindowA(YI_CONTROL_SERVER_CLASS, nullptr) == nullptr,
             "the default implementation shows no host window");

    PK_Value mode{};
    mode.type = DT_enum;
    mode.v.i = YCTL_MODE_CLIENT;
    s.expect(PK_SetValue(s.at("C"), YA_mode, 0, &mode, 0) != 0, "the control takes client mode");
    ShotStage::run(300);
    const HWND host = FindWindowA(YI_CONTROL_SERVER_CLASS, nullptr);
    s.expect(host != nullptr, "client mode shows the scene's host window");
    if (!host) return 1;
    RECT outer{}, client{};
    GetWindowRect(host, &outer);
    GetClientRect(host, &client);
    s.expect(outer.right - outer.left - client.right == 8 &&
                 outer.bottom - outer.top - client.bottom == 8,
             "the client area is inset by 4 on every side");
    const HWND edit = ShotStage::control(host, "Hosted edit text");
    s.expect(edit != nullptr && GetParent(edit) == host, "the edit text lives in the host");
    s.expect(hatched(host), "the ring is hatched white on black");
    ShotPause("control");

    // The host is made active first: during its activation this Wine refuses the focus to a
    // child (the host keeps it), so the pass is watched on a focus given to the active host.
    SetActiveWindow(host);
    SetFocus(nullptr);
    SetFocus(host);
    char focused[64] = "none";
    if (GetFocus()) GetClassNameA(GetFocus(), focused, sizeof focused);
    s.expect(edit != nullptr && GetFocus() == edit,
             std::string("the host passes the focus to its child (focus: ") + focused + ")");
    return s.ok ? 0 : 1;
}
