// Canvas windows: the requests of class `canvas` (each life step and change told to its
// function), its inquiries and filter, and the window procedure's work on each message, which
// draws through the side's calls.
#include "wsi/controls/icanvas.h"

#include "object/controls/canvas.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/inative.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"

namespace {
// The window messages the canvas treats apart.
enum class IcanvasWm : uint32_t {
    // The values are the Win32 message numbers. The mouse range WM_MOUSEMOVE through
    // WM_MBUTTONDBLCLK covers moves and the three buttons, but not the wheel.
    Paint = 0x000F,
    EraseBackground = 0x0014,
    KeyFirst = 0x0100, // WM_KEYDOWN
    Char = 0x0102,
    KeyLast = 0x0107, // WM_SYSDEADCHAR
    MouseMove = 0x0200,
    LButtonDown = 0x0201,
    LButtonUp = 0x0202,
    LButtonDblClk = 0x0203,
    RButtonDown = 0x0204,
    RButtonUp = 0x0205,
    RButtonDblClk = 0x0206,
    MButtonDown = 0x0207,
    MButtonUp = 0x0208,
    MButtonDblClk = 0x0209,
};
constexpr uint32_t icanvasMsg(IcanvasWm m) {
    return static_cast<uint32_t>(m);
}

// A geometry request with this flag is not told to the function.
constexpr uint32_t kIcanvasQuietGeometry = 0x800;

// The range is inclusive, so WM_CHAR and the system key messages are key messages too.
bool icanvasIsKey(uint32_t message) {
    return message >= icanvasMsg(IcanvasWm::KeyFirst) && message <= icanvasMsg(IcanvasWm::KeyLast);
}

bool icanvasIsMouse(uint32_t message) {
    return message >= icanvasMsg(IcanvasWm::MouseMove) &&
           message <= icanvasMsg(IcanvasWm::MButtonDblClk);
}

// 0 when the object has no window data yet.
uintptr_t icanvasWindow(void* canvas) {
    const YiWindowData* data = YiWindowDataOf(canvas);
    return data ? data->window : 0;
}

// Whether the function knows the canvas's window: it hears of it from attach (reason 5) to
// destroy (reason 6), nothing before or after.
bool icanvasTold(void* canvas) {
    // No window data means not told.
    const YiWindowData* data = YiWindowDataOf(canvas);
    return data && (data->flags & YIWD_TOLD);
}

// Without window data the flag cannot be stored, so the call does nothing.
void icanvasSetTold(void* canvas, bool on) {
    if (YiWindowData* data = YiWindowDataOf(canvas))
        data->flags = on ? data->flags | YIWD_TOLD : data->flags & ~uint32_t{YIWD_TOLD};
}

bool icanvasLook3d(void* canvas) {
    const YiWindowData* data = YiWindowDataOf(canvas);
    return data && data->look3d;
}

// A call told a geometry: reason 3 or 5 with the rectangle it has now.
void icanvasTellGeometry(void* canvas, uint32_t reason, const YiGeometry& g) {
    // Before attach and after destroy, geometry changes reach nobody.
    if (!icanvasTold(canvas)) return;
    // Zero-initialised, so the message fields and device context the function sees are 0.
    PK_CanvasUserArgs args{};
    args.window = icanvasWindow(canvas);
    args.reason = reason;
    args.x = g.x;
    args.y = g.y;
    args.width = g.cx;
    args.height = g.cy;
    YCanvasCallFunc(canvas, &args, 0);
}

// A call without a message: the window only.
void icanvasTell(void* canvas, uint32_t reason) {
    if (!icanvasTold(canvas)) return;
    // Message 0 is not a mouse message, so the record's position stays 0.
    YiCanvasCall(canvas, reason, YiMsg{icanvasWindow(canvas), 0, 0, 0}, nullptr);
}

int icanvasCreate(YiTask* task) {
    // The class name must be set before the plain handler makes the window.
    task->create.block.className = YI_CANVAS_CLASS;
    return YiPlainHandler(task);
}

int icanvasAttach(YiTask* task) {
    const int result = YiPlainHandler(task);
    // The function hears of nothing when the plain attach failed or left no window.
    if (!result || !icanvasWindow(task->object)) return result;
    // The told flag is set before the attach call, because icanvasTellGeometry drops calls while
    // it is clear.
    icanvasSetTold(task->object, true);
    icanvasTellGeometry(task->object, YI_CV_ATTACHED, task->create.geometry);
    return result;
}

int icanvasDestroy(YiTask* task) {
    const uintptr_t window = icanvasWindow(task->object);
    // The destroy call goes out only while the system still has the window.
    if (window && YiCanvasSide().exists(window)) icanvasTell(task->object, YI_CV_DESTROYED);
    // The flag is cleared before the plain handler destroys the window, so messages arriving
    // during destruction get the system's default from YiCanvasWindowMessage.
    icanvasSetTold(task->object, false);
    return YiPlainHandler(task);
}

// `plain` first; the border repaints the window, `.active` cannot be shown; the function
// hears of the change.
int icanvasSetval(YiTask* task) {
    int marked = YiPlainHandler(task);
    // A request that recreates the window returns plain's count without marking any updates or
    // telling the function.
    if (task->flags & YISF_RECREATE) return marked;
    void* canvas = task->object;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        // Only updates still waiting are claimed. A failed `.active` counts in the answer just as
        // a finished border change does.
        if (u.status != YUPD_WAITING) continue;
        if (u.attribute == YA_active) {
            u.status = YUPD_FAILED;
        } else if (u.attribute == YA_bordercolor || u.attribute == YA_borderwidth) {
            // Without a window the border change is still marked done; only the repaint is
            // skipped.
            if (const uintptr_t window = icanvasWindow(canvas)) YiNative().invalidate(window);
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++marked;
    }
    // The function is told even when none of its own attributes changed; icanvasTell drops the
    // call while it is not told.
    icanvasTell(canvas, YI_CV_ATTRIBUTE);
    return marked;
}

int icanvasGeometry(YiTask* task) {
    const int result = YiPlainHandler(task);
    // Requests carrying kIcanvasQuietGeometry change the geometry through plain without calling
    // the function.
    if (!(task->flags & kIcanvasQuietGeometry))
        icanvasTellGeometry(task->object, YI_CV_GEOMETRY, task->geometry);
    return result;
}

int icanvasToolkitData(YiTask* task) {
    // Only YA_CanvasData is kept in the canvas's user word. Set stores the datum and get copies it
    // into the task, answering 1 without plain.
    if (task->attribute != YA_CanvasData) return YiPlainHandler(task);
    uintptr_t& word = YCanvasUserData(task->object);
    if (task->code == YIT_SETTOOLKITDATA)
        word = task->datum;
    else
        task->datum = word;
    return 1;
}
} // namespace

int YiCanvasHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return icanvasCreate(task);
    case YIT_ATTACH: return icanvasAttach(task);
    case YIT_DESTROY: return icanvasDestroy(task);
    case YIT_SETVAL: return icanvasSetval(task);
    case YIT_GEOMETRY: return icanvasGeometry(task);
    case YIT_SETTOOLKITDATA:
    case YIT_GETTOOLKITDATA: return icanvasToolkitData(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiCanvasInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    // The answer is only whether there is a border (1) or not (0), not the border's width.
    case YA_borderwidth: return YCanvasPartOf(object)->borderwidth ? 1 : 0;
    case YA_PrefSize: return YiPackSize(100, 100);
    default: return YiPlainInqval(object, attribute, arg);
    }
}

intptr_t YiCanvasFilter(void* object, YiFilterArgs* args) {
    const YiMsg& m = *args->msg;
    // Key messages reach the function only while it knows the window; mouse messages go through
    // the window procedure instead.
    if (icanvasIsKey(m.message) && icanvasTold(object)) {
        const uint32_t reason =
            m.message == icanvasMsg(IcanvasWm::Char) ? YI_CV_INPUT : YI_CV_MESSAGE;
        PK_CanvasUserArgs record{};
        // When the function does not handle the key, plain's filter gets it as if the canvas had
        // no function.
        if (YiCanvasCall(object, reason, m, &record)) return record.result;
    }
    return YiPlainFilter(object, args);
}

bool YiCanvasCall(void* canvas, uint32_t reason, const YiMsg& m, PK_CanvasUserArgs* args) {
    PK_CanvasUserArgs own{};
    // A caller that passes no record gets a local one, which is discarded after the call.
    PK_CanvasUserArgs& a = args ? *args : own;
    a.reason = reason;
    a.window = m.window;
    a.message = m.message;
    a.wParam = m.wParam;
    a.lParam = m.lParam;
    if (icanvasIsMouse(m.message)) {
        // The coordinates are the signed low and high words, so positions left of or above the
        // client origin come out negative. For example, lParam 0x0005FFFE gives x -2 and y 5.
        a.x = static_cast<int16_t>(m.lParam & 0xFFFF);
        a.y = static_cast<int16_t>(m.lParam >> 16 & 0xFFFF);
    }
    // Nonzero from the function means handled.
    return YCanvasCallFunc(canvas, &a, 0) != 0;
}

YiBox YiCanvasClip(const YiBox& client, int borderWidth) {
    // An inset larger than half the client gives an inverted box. For example, client (0, 0, 100,
    // 50) with border 2 gives (2, 2, 98, 48).
    return {client.left + borderWidth, client.top + borderWidth, client.right - borderWidth,
            client.bottom - borderWidth};
}

void YiCanvasBrushOrigin(int32_t x, int32_t y, int32_t origin[2]) {
    // C++ `%` keeps the dividend's sign, so -13 gives -5 and 21 gives 5.
    origin[0] = x % 8;
    origin[1] = y % 8;
}

uint32_t YiCanvasFrameMode(uint32_t message, bool look3d) {
    uint32_t mode = 0;
    switch (static_cast<IcanvasWm>(message)) {
    case IcanvasWm::EraseBackground: mode = YIDF_FILL | YIDF_GROW; break;
    case IcanvasWm::LButtonDown:
    case IcanvasWm::RButtonDown:
    case IcanvasWm::MButtonDown: mode = YIDF_SUNKEN | YIDF_GROW; break;
    case IcanvasWm::LButtonUp:
    case IcanvasWm::RButtonUp:
    case IcanvasWm::MButtonUp: mode = YIDF_RAISED | YIDF_GROW; break;
    // Double-clicks, moves and every other message draw no frame, and get no YIDF_3D bit either.
    default: return 0;
    }
    return look3d ? mode | YIDF_3D : mode;
}

// --- the window procedure ------------------------------------------------------------------

namespace {
// WM_PAINT: the function paints the clip box of the area inside the border, in the canvas's
// font and colours with the brush lined up on the screen. Every BeginPaint is ended.
void icanvasPaint(void* canvas, const YiMsg& m) {
    const YiCanvasSideOps& side = YiCanvasSide();
    YiCanvasPaintBlock block{};
    const uintptr_t dc = side.beginPaint(m.window, &block);
    const YiBox clip = YiCanvasClip(side.client(m.window), YCanvasPartOf(canvas)->borderwidth);
    // With no device context or an empty inner box the function is not called, but endPaint still
    // runs.
    if (dc && clip.left < clip.right && clip.top < clip.bottom) {
        int32_t at[2] = {0, 0}, brush[2] = {0, 0};
        side.origin(m.window, at);
        YiCanvasBrushOrigin(at[0], at[1], brush);
        uintptr_t saved[2] = {0, 0};
        // `saved` receives what prepare replaced in the device context, and restore puts it back
        // after the function has drawn.
        const YiBox box = side.prepare(canvas, dc, clip, brush, saved);
        PK_CanvasUserArgs a{};
        a.reason = YI_CV_PAINT;
        a.window = m.window;
        a.message = m.message;
        a.wParam = m.wParam;
        a.lParam = m.lParam;
        a.dc = dc;
        a.x = box.left;
        a.y = box.top;
        // Width and height come from the clip box that prepare reports, not from the inner box.
        a.width = box.right - box.left;
        a.height = box.bottom - box.top;
        YCanvasCallFunc(canvas, &a, 0);
        side.restore(dc, saved);
    }
    side.endPaint(m.window, &block);
}

// Handled: the record's result; else the system's default.
intptr_t icanvasOffer(void* canvas, uint32_t reason, const YiMsg& m) {
    PK_CanvasUserArgs a{};
    if (YiCanvasCall(canvas, reason, m, &a)) return a.result;
    return YiCanvasSide().defaultProc(m);
}
} // namespace

intptr_t YiCanvasWindowMessage(void* canvas, const YiMsg& m) {
    const YiCanvasSideOps& side = YiCanvasSide();
    // The default procedure handles messages when the canvas is gone, its function is not told yet
    // or no longer, the message is for another window, or it is a key message (the filter sends
    // those to the function).
    if (!canvas || !icanvasTold(canvas) || icanvasWindow(canvas) != m.window ||
        icanvasIsKey(m.message))
        return side.defaultProc(m);
    // The frame mode is computed for every message but used only by erasing and button presses and
    // releases.
    const uint32_t frame = YiCanvasFrameMode(m.message, icanvasLook3d(canvas));
    switch (static_cast<IcanvasWm>(m.message)) {
    case IcanvasWm::Paint: icanvasPaint(canvas, m); return 0;
    case IcanvasWm::EraseBackground: {
        PK_CanvasUserArgs a{};
        if (YiCanvasCall(canvas, YI_CV_MESSAGE, m, &a)) return a.result;
        // Unhandled erasing draws the frame through the message's wParam, which is the erase
        // device context. Answering 1 tells the system the background is erased.
        side.frame(canvas, m.window, m.wParam, frame);
        return 1;
    }
    case IcanvasWm::LButtonDown:
    case IcanvasWm::RButtonDown:
    case IcanvasWm::MButtonDown:
    case IcanvasWm::LButtonUp:
    case IcanvasWm::RButtonUp:
    // Presses and releases draw their frame through the window's own device context before the
    // function is offered the click. Double-clicks skip the frame.
    case IcanvasWm::MButtonUp: side.frame(canvas, m.window, 0, frame); [[fallthrough]];
    case IcanvasWm::LButtonDblClk:
    case IcanvasWm::RButtonDblClk:
    case IcanvasWm::MButtonDblClk: return icanvasOffer(canvas, YI_CV_INPUT, m);
    // Mouse moves and every other message are offered as YI_CV_MESSAGE; unhandled ones get the
    // default procedure.
    default: return icanvasOffer(canvas, YI_CV_MESSAGE, m);
    }
}
