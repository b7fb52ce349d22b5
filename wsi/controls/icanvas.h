// The window-system half of `canvas`: a window of class "TPK_Canvas" whose painting, mouse and
// keys and whose life steps go to the application's canvas function. The requests, the
// inquiries, the filter and what the window procedure does with each message are here; the
// drawing itself goes through YiCanvasSide(): the Win32 side (wsimsw/controls/icanvas.cpp)
// paints with the system, the headless side (wsiheadless/icanvas.cpp) records the calls.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/imonitor.h"
#include "wsi/itask.h"
#include "wsi/windows/istatic.h"

constexpr const char* YI_CANVAS_CLASS = "TPK_Canvas";

// Why the canvas function is called (PK_CanvasUserArgs::reason).
enum YiCanvasReason : uint32_t {
    YI_CV_PAINT = 1,     // paint the clip box
    YI_CV_INPUT = 2,     // a mouse button pressed, released or double-clicked; WM_CHAR
    YI_CV_GEOMETRY = 3,  // moved or sized
    YI_CV_ATTRIBUTE = 4, // attributes changed
    YI_CV_ATTACHED = 5,  // the window was made
    YI_CV_DESTROYED = 6, // the window is being destroyed
    YI_CV_MESSAGE = 7,   // any other message, mouse moves and the other key messages too
};

int YiCanvasHandler(YiTask* task);
// `.borderwidth` 1 with a border, else 0; `.PrefSize` 100 x 100; the rest `plain`'s.
intptr_t YiCanvasInqval(void* object, uint32_t attribute, intptr_t arg);
// The key messages of the canvas go to its function (WM_CHAR as input, the others as other
// messages): the record's result when it handles them; the rest to `plain`'s filter.
intptr_t YiCanvasFilter(void* object, YiFilterArgs* args);

// Calls the function of a locked canvas for `reason` with a window message (its window, the
// message, its parameters; for the mouse the position from lParam). `args` is filled and
// returned with what the function left; the answer is whether it handled the message.
bool YiCanvasCall(void* canvas, uint32_t reason, const YiMsg& m, PK_CanvasUserArgs* args);

// The painted area: the client rectangle inset by the border width on each side.
YiBox YiCanvasClip(const YiBox& client, int borderWidth);
// The brush origin of a client origin at (x, y) on the screen: each modulo 8, the remainder
// with the sign of the position.
void YiCanvasBrushOrigin(int32_t x, int32_t y, int32_t origin[2]);
// The frame YiDrawFrame draws for a message (YIDF_ options; 0 none): erasing, a button
// pressed, a button released; each with the three-dimensional edges in the 3-D look.
uint32_t YiCanvasFrameMode(uint32_t message, bool look3d);

// What the window procedure of a canvas does with one message: the answer to the system.
// `canvas` is the locked canvas of the window, or null when it is gone: then, and before its
// function is told of the window or after it was told of its end, the system's default.
intptr_t YiCanvasWindowMessage(void* canvas, const YiMsg& m);

// Room for the system's paint structure between BeginPaint and EndPaint.
struct YiCanvasPaintBlock {
    alignas(8) unsigned char bytes[96];
};

// What the portable code asks of a screen for a canvas window.
struct YiCanvasSideOps {
    // BeginPaint: the device context (0 when none); EndPaint ends every BeginPaint.
    uintptr_t (*beginPaint)(uintptr_t window, YiCanvasPaintBlock* block);
    void (*endPaint)(uintptr_t window, YiCanvasPaintBlock* block);
    YiBox (*client)(uintptr_t window);
    // The screen position of the client origin.
    void (*origin)(uintptr_t window, int32_t at[2]);
    // Clips `dc` to `clip`, selects the canvas's font, colours, the brush origin and the
    // background brush; what was selected before goes to `saved`. The clip box that results.
    YiBox (*prepare)(void* canvas, uintptr_t dc, const YiBox& clip, const int32_t brush[2],
                     uintptr_t saved[2]);
    void (*restore)(uintptr_t dc, const uintptr_t saved[2]);
    // Draws the canvas's frame in a YiDrawFrame mode through `dc` (0: the window's own).
    void (*frame)(void* canvas, uintptr_t window, uintptr_t dc, uint32_t mode);
    // The system's default procedure.
    intptr_t (*defaultProc)(const YiMsg& m);
    bool (*exists)(uintptr_t window);
};
const YiCanvasSideOps& YiCanvasSide();
