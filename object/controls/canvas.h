// The class `canvas`: a visible area an application canvas function draws in and takes the
// mouse and keys of. The object keeps its border (width and colour), the function, three
// options and the application's user word (`.CanvasData`, outside the image).
// Halves: object/controls/canvas.cpp, object/controls/canvascall.cpp (the function's call),
// wsi/controls/icanvas.*, wsimsw/controls/icanvas.cpp, format/print/canvasprint.cpp,
// format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"

struct YStream;
struct YFuncPart;

// Inherited bits of the flags word, and the options' value bits.
enum : uint32_t {
    YCV_BORDERCOLOR = 0x1,
    YCV_BORDERWIDTH = 0x2,
    YCV_CANVASFUNC = 0x4,
    YCV_ACCEPT_CHILD = 0x8,
    YCV_MOTIF_SHADOW = 0x10,
    YCV_FOCUS_FRAME = 0x20,
    YCV_INHERITED = 0x3F,
    YCV_ACCEPT_CHILD_VALUE = 0x100,
    YCV_MOTIF_SHADOW_VALUE = 0x200,
    YCV_FOCUS_FRAME_VALUE = 0x400,
};

struct YCanvasPart {
    uint32_t flags;
    PK_ID bordercolor; // counted colour
    PK_ID canvasfunc;  // counted function object
    uint8_t borderwidth;
};

// The part, then the user word the canvas function gets and leaves (in no file).
struct YCanvasRecord {
    YPlainRecord plain;
    YCanvasPart canvas;
    uintptr_t userData;
};

extern const YCanvasPart YCanvasDefaults;

#define YCV_AT(f) static_cast<uint16_t>(offsetof(YCanvasPart, f))
inline constexpr YKitRow YCanvasRows[] = {
    YKitField("flags", YCV_AT(flags), 0, 4),
    YKitRef(YA_bordercolor, YCV_AT(bordercolor), YCV_BORDERCOLOR, DT_color, YAssignColor, YA_color)
        .Image("bordercolor", 4)
        .Line(2),
    YKitRef(YA_canvasfunc, YCV_AT(canvasfunc), YCV_CANVASFUNC, DT_function, YAssignFunction, 0)
        .Image("canvasfunc", 8)
        .Line(3),
    YKitInt(YA_borderwidth, YKitKind::UInt8, YCV_AT(borderwidth), YCV_BORDERWIDTH, 0, 255)
        .Image("borderwidth", 12)
        .Line(1),
};
#undef YCV_AT
inline constexpr YKitPart YCanvasKit = {"object/canvas",     offsetof(YCanvasRecord, canvas),
                                        sizeof(YCanvasPart), &YCanvasDefaults,
                                        YCanvasRows,         YCount(YCanvasRows)};
// `.options`, by index or (in this order) as bits 0, 1 and 2 of an integer.
inline constexpr YKitOption YCanvasOptions[] = {
    {YEN_opt_accept_child, YCV_ACCEPT_CHILD, YCV_ACCEPT_CHILD_VALUE},
    {YEN_opt_motif_shadow, YCV_MOTIF_SHADOW, YCV_MOTIF_SHADOW_VALUE},
    {YEN_opt_focus_frame, YCV_FOCUS_FRAME, YCV_FOCUS_FRAME_VALUE},
};
inline constexpr auto YCanvasFields =
    YKitFields<YKitFieldCount(YCanvasRows)>(YCanvasRows, offsetof(YCanvasRecord, canvas));
constexpr size_t YCANVAS_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YCanvasFields.data(), YCanvasFields.size());
static_assert(YCANVAS_IMAGE == 193);

int YCanvasClassFunc(YMessage* msg);
int YPrintCanvas(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// An image whose flags carry unknown bits is corrupt.
bool YCanvasImageSound(const void* record);

// The part and the user word of a canvas object.
inline YCanvasPart* YCanvasPartOf(void* object) {
    return &static_cast<YCanvasRecord*>(object)->canvas;
}
inline uintptr_t& YCanvasUserData(void* object) {
    return static_cast<YCanvasRecord*>(object)->userData;
}

// Calls the locked canvas's function with `args` (the canvas and its user word are filled in
// here; the user word the function leaves is kept). Without a function the default result;
// a function without a bound canvas-function entry writes what it would have been called
// with to the log stream and answers the default result; else the function's answer.
int YCanvasCallFunc(void* canvas, PK_CanvasUserArgs* args, int defaultResult);

// How the bound entry is called: a plain C call until the function-call layer puts its own.
using YCanvasEntryCaller = int (*)(const YFuncPart* function, PK_CanvasUserArgs* args);
extern YCanvasEntryCaller YCanvasEntryCall;
