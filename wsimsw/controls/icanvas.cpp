// The Win32 half of canvases: the window class "TPK_Canvas", its window procedure (which
// finds the canvas by the control ID and leaves each message to the portable code) and the
// system calls the portable code paints through.
#include <windows.h>

#include "file/error.h"
#include "object/controls/canvas.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "wsi/controls/icanvas.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/istatic.h"

namespace {
constexpr const char* kModule = "wsi/icanvas";

HWND mcanvasHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

HDC mcanvasDc(uintptr_t dc) {
    return reinterpret_cast<HDC>(dc);
}

// The paint structure lives in the portable code's block from BeginPaint to EndPaint.
static_assert(sizeof(PAINTSTRUCT) <= sizeof(YiCanvasPaintBlock) &&
              alignof(PAINTSTRUCT) <= alignof(YiCanvasPaintBlock));
// The paint structure lives in the caller's block, so the same block must be passed unchanged from
// mcanvasBegin to mcanvasEnd, because EndPaint reads what BeginPaint wrote there.
PAINTSTRUCT* mcanvasPaintOf(YiCanvasPaintBlock* block) {
    return reinterpret_cast<PAINTSTRUCT*>(block->bytes);
}

// Returns the device context from BeginPaint as an integer, or zero when BeginPaint fails.
uintptr_t mcanvasBegin(uintptr_t window, YiCanvasPaintBlock* block) {
    return reinterpret_cast<uintptr_t>(BeginPaint(mcanvasHwnd(window), mcanvasPaintOf(block)));
}

void mcanvasEnd(uintptr_t window, YiCanvasPaintBlock* block) {
    EndPaint(mcanvasHwnd(window), mcanvasPaintOf(block));
}

// Client coordinates, so left and top are 0 and right and bottom are the width and height; if
// GetClientRect fails, the zeroed rectangle gives an empty box.
YiBox mcanvasClient(uintptr_t window) {
    RECT r{};
    GetClientRect(mcanvasHwnd(window), &r);
    return {r.left, r.top, r.right, r.bottom};
}

// Maps the client origin (0,0) to the screen: a client area whose corner sits at screen (120,80)
// gives at = {120,80}.
void mcanvasOrigin(uintptr_t window, int32_t at[2]) {
    POINT p{0, 0};
    ClientToScreen(mcanvasHwnd(window), &p);
    at[0] = p.x;
    at[1] = p.y;
}

// The font resource keeps its system handle as YA_wsidata; with no font this is null, and
// mcanvasPrepare then leaves the context's current font selected.
HFONT mcanvasFont(void* canvas) {
    const PK_ID font = YiResourceId(YiObjectPart(canvas)->font);
    return reinterpret_cast<HFONT>(font ? YiInqval(font, YA_wsidata, 0) : 0);
}

// The clip is narrowed first, so the clip box read at the end is the paint region cut down to
// clip. The brush origin aligns the background pattern. saved[0] and saved[1] get the font and
// brush that were selected before, or 0 when nothing was selected, for mcanvasRestore.
YiBox mcanvasPrepare(void* canvas, uintptr_t dcHandle, const YiBox& clip, const int32_t brush[2],
                     uintptr_t saved[2]) {
    HDC dc = mcanvasDc(dcHandle);
    IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    HFONT font = mcanvasFont(canvas);
    saved[0] = font ? reinterpret_cast<uintptr_t>(SelectObject(dc, font)) : 0;
    const YObjectPart* part = YiObjectPart(canvas);
    const auto background = reinterpret_cast<HBRUSH>(
        YiColorSetDC(dcHandle, YiResourceId(part->fgc), YiResourceId(part->bgc), true));
    SetBrushOrgEx(dc, brush[0], brush[1], nullptr);
    saved[1] = background ? reinterpret_cast<uintptr_t>(SelectObject(dc, background)) : 0;
    RECT box{};
    GetClipBox(dc, &box);
    return {box.left, box.top, box.right, box.bottom};
}

// Takes the saved array from the matching mcanvasPrepare; putting the old objects back also takes
// the canvas font and brush out of the context, and zero entries are skipped.
void mcanvasRestore(uintptr_t dcHandle, const uintptr_t saved[2]) {
    HDC dc = mcanvasDc(dcHandle);
    if (saved[0]) SelectObject(dc, reinterpret_cast<HGDIOBJ>(saved[0]));
    if (saved[1]) SelectObject(dc, reinterpret_cast<HGDIOBJ>(saved[1]));
}

// With a context given, as during painting, the frame goes into it; otherwise the window's own
// context is borrowed and released, and nothing is drawn if GetDC fails.
void mcanvasFrame(void* canvas, uintptr_t window, uintptr_t dc, uint32_t mode) {
    const YCanvasPart* p = YCanvasPartOf(canvas);
    const PK_ID colour = YiResourceId(p->bordercolor);
    if (dc) {
        YiDrawFrame(canvas, colour, p->borderwidth, mode, window, dc);
        return;
    }
    HDC own = GetDC(mcanvasHwnd(window));
    if (!own) return;
    YiDrawFrame(canvas, colour, p->borderwidth, mode, window, reinterpret_cast<uintptr_t>(own));
    ReleaseDC(mcanvasHwnd(window), own);
}

intptr_t mcanvasDefault(const YiMsg& m) {
    return DefWindowProcA(mcanvasHwnd(m.window), m.message, m.wParam, m.lParam);
}

bool mcanvasExists(uintptr_t window) {
    return IsWindow(mcanvasHwnd(window));
}

// Aggregate initialisation is positional, so these entries must follow the member order of
// YiCanvasSideOps.
constexpr YiCanvasSideOps kMcanvasOps = {mcanvasBegin,  mcanvasEnd,     mcanvasClient,
                                         mcanvasOrigin, mcanvasPrepare, mcanvasRestore,
                                         mcanvasFrame,  mcanvasDefault, mcanvasExists};

// The low 16 bits of the control ID name the engine object, and the lock holds it for the whole
// message. A dead object, or one not derived from the canvas class, reaches the portable code as a
// null canvas.
LRESULT CALLBACK YiCanvasProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    const PK_ID id = YiWsiIdToObject(static_cast<unsigned>(GetDlgCtrlID(window)) & 0xFFFF);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    void* canvas = lock.object();
    if (canvas && !YClassDerives(YHeader(canvas)->cls, &YCanvasClassRec)) canvas = nullptr;
    const YiMsg m{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    return YiCanvasWindowMessage(canvas, m);
}
} // namespace

const YiCanvasSideOps& YiCanvasSide() {
    return kMcanvasOps;
}

// Returns 1 even when the class already exists, so a second call does no harm. The redraw styles
// repaint the whole canvas on resize, and CS_DBLCLKS lets double clicks arrive. Any other failure
// goes through Y_RAISE.
int YiCanvasRegister() {
    WNDCLASSA wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = YiCanvasProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = YI_CANVAS_CLASS;
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return 1;
    return Y_RAISE(YE_RegisterClass, 1);
}
