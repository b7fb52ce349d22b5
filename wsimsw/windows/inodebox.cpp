// Win32 frame windows of the engine: the window procedure shared by window and nodebox frames
// and their client windows, and the default frame monitor. A frame keeps its object's WSI id
// in window word 0 from its first message on.
#include <windows.h>

#include <algorithm>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/aggreg.h"
#include "object/windows/groupbox.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/inodebox.h"
#include "wsi/wsi.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/visual/iobject_int.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

namespace {
constexpr const char* kModule = "wsi/inodebox";

HWND inodeboxHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// The WSI id a new frame is made with: the last field of the create block, which reaches an
// MDI child inside the system's MDI create block.
LONG_PTR wsiIdOfCreate(const CREATESTRUCTA* cs) {
    // Returns 0 when there is no create block or no parameter. An MDI child's lpCreateParams
    // points to the system's MDICREATESTRUCTA, whose lParam carries the id; any other frame gets
    // the YiCreateBlock that createBox and its callers pass.
    if (!cs || !cs->lpCreateParams) return 0;
    if (cs->dwExStyle & WS_EX_MDICHILD)
        return static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam;
    return static_cast<LONG_PTR>(static_cast<const YiCreateBlock*>(cs->lpCreateParams)->param);
}

// Only the low 16 bits of window word 0 count as the WSI id. YiFrameProc stores that word on
// WM_NCCREATE, so messages that arrive before it read whatever the word held at creation.
PK_ID inodeboxObjectOf(HWND window) {
    return YiWsiIdToObject(static_cast<unsigned>(GetWindowLongPtrA(window, 0)) & 0xFFFF);
}

// The default procedure by the window flags.
LRESULT inodeboxDefaultProc(const YiNodeboxData* data, const YiMsg* m) {
    HWND w = inodeboxHwnd(m->window);
    // Without nodebox data the flags count as 0, so the plain DefWindowProcA answers.
    const uint8_t flags = data ? data->windowFlags : 0;
    if (flags == YIWK_MDICHILD) return DefMDIChildProcA(w, m->message, m->wParam, m->lParam);
    // DefFrameProcA needs the MDI client handle, which the data keeps in `client`.
    if (flags == YIWK_MDIFRAME)
        return DefFrameProcA(w, inodeboxHwnd(data->client), m->message, m->wParam, m->lParam);
    return DefWindowProcA(w, m->message, m->wParam, m->lParam);
}

// A sunken two-pixel frame drawn over the non-client edge.
void paintSunkenFrame(HWND w) {
    // Drawing uses window coordinates: the rectangle is moved so its top left is (0,0). Each of
    // the two rings draws left and top edges in the shadow colour and right and bottom edges in
    // the highlight colour. For a 100x50 window, the outer ring runs from (0,0) to (99,49) and the
    // inner ring from (1,1) to (98,48).
    HDC dc = GetWindowDC(w);
    if (!dc) return;
    RECT r;
    GetWindowRect(w, &r);
    OffsetRect(&r, -r.left, -r.top);
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, dark);
    for (int k = 0; k < 2; ++k) {
        const RECT in{r.left + k, r.top + k, r.right - 1 - k, r.bottom - 1 - k};
        SelectObject(dc, dark);
        MoveToEx(dc, in.left, in.bottom, nullptr);
        LineTo(dc, in.left, in.top);
        LineTo(dc, in.right, in.top);
        SelectObject(dc, light);
        LineTo(dc, in.right, in.bottom);
        LineTo(dc, in.left, in.bottom);
    }
    // The old pen is selected back before both pens are deleted, so neither pen is still in the DC
    // when it goes.
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(light);
    ReleaseDC(w, dc);
}

bool threeDimensional(const YiNodeboxData* data, HWND w) {
    // The sunken look needs both WS_BORDER on the frame and a nonzero `look3d`. Without either,
    // the system frame stays as it is.
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_BORDER)) return false;
    return data->aggreg.plain.operable.window.look3d != 0;
}

// A move or resize of a nodebox frame: reported unless the engine made it, the client
// window follows the size, and the geometry is applied again when the report asks for it.
LRESULT nodeboxMove(void* object, YiNodeboxData* data, YiMsg* m) {
    uint32_t asked = 0;
    // Only moves the engine did not make (YiSelfChange is zero) of an object that is really
    // visible are reported as user changes.
    const bool report = !YiSelfChange && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE);
    if (report) {
        YiFilterArgs args{m, 0, YIFA_SUBCLASSED};
        asked = static_cast<uint32_t>(YiMoved(object, &args));
    }
    // The client window is sized to the new client area. YiSelfChange is raised around this so the
    // client's own WM_SIZE does not count as a user change. An MDI frame is left out because
    // DefFrameProcA sizes its MDI client itself on WM_SIZE.
    if (m->message == WM_SIZE && data->client && data->windowFlags != YIWK_MDIFRAME) {
        ++YiSelfChange;
        SetWindowPos(inodeboxHwnd(data->client), nullptr, 0, 0, LOWORD(m->lParam),
                     HIWORD(m->lParam), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        --YiSelfChange;
    }
    const LRESULT result = inodeboxDefaultProc(data, m);
    // The geometry is applied again only after the default procedure has run, and only when
    // YiMoved asked for a relayout of the box or its parent.
    if (report && (asked & (YISF_PARENTLAYOUT | YISF_RELAYOUT))) {
        uint32_t flags = YISF_SIZE;
        if (YiEditedPeer(object)) flags |= YISF_FRAME;
        YiApplyGeometry(object, flags);
    }
    return result;
}

// A message of a nodebox's client window, where the children live, that the group box filter
// left: what the children tell or ask goes to them, the rest to the system.
LRESULT clientMessage(void* object, YiMsg* m) {
    intptr_t result = 0;
    // YiAggregRoute returns true when it answered the message and wrote the answer into `result`.
    if (YiAggregRoute(object, m, &result)) return result;
    return DefWindowProcA(inodeboxHwnd(m->window), m->message, m->wParam, m->lParam);
}

// A window's face: its background colour, else the class's brush.
LRESULT eraseWindow(void* object, const YiNodeboxData* data, YiMsg* m) {
    const auto dc = reinterpret_cast<HDC>(m->wParam);
    // YiColorSetDC yields no brush when the object has no background colour; the default procedure
    // then erases. Returning 1 tells the system the background is done.
    const auto brush = reinterpret_cast<HBRUSH>(YiColorSetDC(object, m->wParam));
    if (!brush) return inodeboxDefaultProc(data, m);
    RECT r{};
    GetClientRect(inodeboxHwnd(m->window), &r);
    FillRect(dc, &r, brush);
    return 1;
}

// The frame messages of a nodebox that is not a window.
LRESULT nodeboxMessage(void* object, YiNodeboxData* data, YiMsg* m) {
    HWND w = inodeboxHwnd(m->window);
    switch (m->message) {
    case WM_NCCALCSIZE:
        // After the default procedure computes the client area, it is shrunk by one pixel on each
        // side. With wParam 0, lParam is a plain RECT; otherwise the new client rectangle is
        // rgrc[0] of NCCALCSIZE_PARAMS.
        if (threeDimensional(data, w)) {
            const LRESULT result = inodeboxDefaultProc(data, m);
            if (!m->wParam)
                InflateRect(reinterpret_cast<RECT*>(m->lParam), -1, -1);
            else
                InflateRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(m->lParam)->rgrc[0], -1, -1);
            return result;
        }
        break;
    case WM_NCPAINT:
        if (threeDimensional(data, w)) {
            // The default frame is painted first, and the sunken rings are drawn over it
            // afterwards.
            const LRESULT result = inodeboxDefaultProc(data, m);
            paintSunkenFrame(w);
            return result;
        }
        break;
    case WM_ERASEBKGND:
        // A nodebox's client window paints; a window's children live on its own face.
        if (data->windowFlags) return eraseWindow(object, data, m);
        // A nodebox frame without window flags leaves its face to the client window, which covers
        // it, so it only reports the erase as done.
        return 1;
    case WM_DESTROY:
        // The client is destroyed only if its handle is still a window. It is then zeroed so no
        // later message of the frame uses the old handle.
        if (data->client && IsWindow(inodeboxHwnd(data->client)))
            DestroyWindow(inodeboxHwnd(data->client));
        data->client = 0;
        break;
    case WM_MOVE:
    case WM_SIZE: return nodeboxMove(object, data, m);
    case WM_SETFOCUS:
        // The focus passes on to the client window, where the children live.
        if (data->client) SetFocus(inodeboxHwnd(data->client));
        return 0;
    case WM_SETCURSOR: {
        // The hit-test code is in the low word of lParam. Only the client area and HTERROR get the
        // object's cursor, and returning 1 ends the handling. Borders and captions keep the system
        // cursor.
        const auto hit = static_cast<int16_t>(LOWORD(m->lParam));
        if (hit == HTCLIENT || hit == HTERROR) {
            YiSetEffectiveCursor(object, m);
            return 1;
        }
        break;
    }
    // The request is made before the default hit test runs, and the message still goes on to it.
    case WM_NCHITTEST: YiInqvalOf(object, YA_SetModComplex, 0); break;
    }
    return inodeboxDefaultProc(data, m);
}
} // namespace

bool YiFrameClassRegister(const char* name, int background, HICON icon) {
    WNDCLASSA wc{};
    // Every frame class registered here, window or nodebox, runs YiFrameProc.
    wc.lpfnWndProc = YiFrameProc;
    // One LONG_PTR of extra window memory holds the WSI id read by inodeboxObjectOf.
    wc.cbWndExtra = sizeof(LONG_PTR); // the WSI id
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = icon;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Win32 takes a system colour index plus one as a class background brush, so `background` is a
    // COLOR_* index.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    wc.lpszClassName = name;
    // A class that is already registered counts as success, so repeated registration does not
    // fail.
    return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

int YiNodeboxRegister() {
    // Both the frame class and the client class of a nodebox are registered. The first failure
    // raises YE_RegisterClass.
    for (const char* name : {YI_FRAME_NODEBOX, YI_CLIENT_NODEBOX})
        if (!YiFrameClassRegister(name, COLOR_WINDOW, nullptr)) return Y_RAISE(YE_RegisterClass, 1);
    return 1;
}

LRESULT CALLBACK YiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    // The WSI id is stored on the very first message, before anything below reads it.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, 0, wsiIdOfCreate(reinterpret_cast<CREATESTRUCTA*>(lParam)));
    const PK_ID id = inodeboxObjectOf(window);
    if (message == YIM_GETWINDOWID || message == YIM_GETWINDOWHWND) {
        // A window being torn down may have lost its object: nobody answers then.
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (!lock) return 0;
        const YiNodeboxData* data = YiNodeboxDataOf(lock.object());
        // Only a frame with YIWF_WINDOW answers with its own object id or handle. Any other frame
        // passes the question to its parent, so it climbs to the nearest window frame.
        if (data && (data->windowFlags & YIWF_WINDOW))
            return message == YIM_GETWINDOWID ? static_cast<LRESULT>(id)
                                              : reinterpret_cast<LRESULT>(window);
        return SendMessageA(GetParent(window), message, wParam, lParam);
    }
    // A frame whose object is no longer live answers 0.
    if (message == YIM_GETOBJECTID) return static_cast<LRESULT>(YObjectIsLive(id) ? id : 0);
    YiMsg msg{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    if (YObjectIsLive(id)) return YiMonitorCall(YI_OBJFRAME_MONITOR, id, &msg);
    // Without a live object, the default frame monitor is called directly with id 0 instead of
    // through the monitor table.
    return YiObjFrameMonitor(0, &msg);
}

intptr_t YiObjFrameMonitor(PK_ID id, YiMsg* msg) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    // A frame without a live object, or whose object has no nodebox data, gets DefWindowProcA.
    if (!lock)
        return DefWindowProcA(inodeboxHwnd(msg->window), msg->message, msg->wParam, msg->lParam);
    void* object = lock.object();
    YiNodeboxData* data = YiNodeboxDataOf(object);
    if (!data)
        return DefWindowProcA(inodeboxHwnd(msg->window), msg->message, msg->wParam, msg->lParam);
    if (data->windowFlags & YIWF_WINDOW) {
        intptr_t result = 0;
        // Window objects go first to the window code, then to the aggregate router. Messages of a
        // window's client window skip the router and go to the group box filter below.
        if (YiWindowFrameMessage(object, msg, &result)) return result;
        // A window's children live on its own face: their drawing, colour and scroll
        // requests come to the frame.
        if (msg->window != data->client && YiAggregRoute(object, msg, &result)) return result;
    }
    if (msg->window == data->client) {
        // Filter flags 0: the client is not marked subclassed, so the plain filter's native
        // handling does not apply to it.
        YiFilterArgs args{msg, 0, 0};
        return YiGroupboxFilter(object, &args);
    }
    return nodeboxMessage(object, data, msg);
}

// --- the group box --------------------------------------------------------------------------

namespace {
// Indexed by axis: 0 queues the horizontal scroll event, 1 the vertical one.
constexpr uint32_t kScrollEvent[2] = {YEB_SCROLL | YEB_HSCROLL, YEB_SCROLL | YEB_VSCROLL};

YGroupboxPart& inodeboxBoxPart(void* object) {
    return static_cast<YGroupboxRecord*>(object)->groupbox;
}

bool inodeboxIsWindow(void* object) {
    return YClassDerives(YHeader(object)->cls, &YWindowClassRec);
}

bool hasBorder(void* object) {
    return static_cast<YAggregObject*>(object)->aggreg.borderWidth != 0;
}

// The client extent of an axis (0 horizontal, 1 vertical): the computed size less the border.
int clientExtent(void* object, int axis) {
    const YiPlainData* plain = YiPlainDataOf(object);
    // One system border is taken off each side when the aggregate has a border width. For example,
    // a width of 100 with a one-pixel border gives 98; the result never goes below 0.
    const int border = hasBorder(object) ? GetSystemMetrics(axis ? SM_CYBORDER : SM_CXBORDER) : 0;
    return std::max((axis ? plain->height : plain->width) - 2 * border, 0);
}

bool barVisible(void* object, int axis) {
    return inodeboxBoxPart(object).flagsA & (axis ? YGB_VSB_VISIBLE_VALUE : YGB_HSB_VISIBLE_VALUE);
}
bool barOptional(void* object, int axis) {
    return inodeboxBoxPart(object).flagsA &
           (axis ? YGB_VSB_OPTIONAL_VALUE : YGB_HSB_OPTIONAL_VALUE);
}
// An axis scrolls when it has a virtual size and a bar that may show.
bool scrolls(void* object, int axis) {
    const YGroupboxPart& p = inodeboxBoxPart(object);
    // Both a nonzero virtual size and a bar that is visible or optional are needed. A zero
    // `vwidth` or `vheight` means that axis never scrolls, whatever its bar flags say.
    return (axis ? p.vheight : p.vwidth) && (barVisible(object, axis) || barOptional(object, axis));
}
// A group box with a raster of its own (a reference font, `.xraster` or `.yraster`) scrolls
// in raster units; else the unit is the pixel.
int scrollUnit(void* object, int axis) {
    const YAggregPart& part = static_cast<YAggregObject*>(object)->aggreg;
    if (!part.refFont && !part.xraster && !part.yraster) return 1;
    // YA_Raster packs the horizontal raster in the low 16 bits and the vertical one in the high 16
    // bits. For example, 0x00100008 gives 8 pixels across and 16 down. A zero half is raised to 1.
    const intptr_t raster = YiAggregInqval(object, YA_Raster, 0);
    return std::max(static_cast<int>(axis ? (raster >> 16) & 0xFFFF : raster & 0xFFFF), 1);
}
// The content's extent in pixels: the virtual size where the axis scrolls (in raster units
// less one unit for the border, times the raster), else the client extent.
int virtualExtent(void* object, int axis) {
    const YGroupboxPart& p = inodeboxBoxPart(object);
    if (!scrolls(object, axis)) return clientExtent(object, axis);
    const int size = axis ? p.vheight : p.vwidth;
    const int unit = scrollUnit(object, axis);
    if (unit == 1) return size;
    // For example, a vheight of 10 units with a border and a unit of 16 gives (10 - 1) * 16 = 144
    // pixels. In pixel units, the virtual size is returned unchanged.
    return std::max(size - (hasBorder(object) ? 1 : 0), 0) * unit;
}
int16_t& originOf(void* object, int axis) {
    return axis ? inodeboxBoxPart(object).yorigin : inodeboxBoxPart(object).xorigin;
}

YiScrollAxis scrollAxis(void* object, int axis) {
    const YGroupboxPart& p = inodeboxBoxPart(object);
    const int other = 1 - axis;
    // The visible extent of this axis shrinks by the other axis's bar only when that other axis
    // overflows, because only then does the other bar take room.
    const bool otherOverflows = virtualExtent(object, other) > clientExtent(object, other);
    const int otherBar = GetSystemMetrics(axis ? SM_CYHSCROLL : SM_CXVSCROLL);
    const int unit = scrollUnit(object, axis);
    // The origin, total, visible part, line and page motions are all in scroll units, so pixel
    // extents are divided by the unit. The unit is passed along for converting back to pixels.
    return YiScrollAxis{originOf(object, axis),
                        virtualExtent(object, axis) / unit,
                        YiScrollVisible(clientExtent(object, axis), otherBar, otherOverflows) /
                            unit,
                        axis ? p.vsbLineMotion : p.hsbLineMotion,
                        axis ? p.vsbPageMotion : p.hsbPageMotion,
                        unit};
}

// Shows each bar as the content asks; a changed origin asks for the children's layout.
uint32_t setUpScrollBars(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!data || !data->window) return 0;
    HWND frame = inodeboxHwnd(data->window);
    uint32_t result = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const YiScrollAxis a = scrollAxis(object, axis);
        const YiScrollBar bar =
            YiScrollBarFor(a, barVisible(object, axis), barOptional(object, axis));
        const int which = axis ? SB_VERT : SB_HORZ;
        // Showing or hiding a bar changes the frame's client area and sends it WM_SIZE. The raised
        // YiSelfChange keeps that change from being reported as a user change.
        ++YiSelfChange;
        ShowScrollBar(frame, which, bar.shown);
        --YiSelfChange;
        if (bar.shown) {
            // The range maximum is at least 1.
            SetScrollRange(frame, which, 0, std::max(bar.rangeMax, 1), FALSE);
            SetScrollPos(frame, which, bar.position, TRUE);
            UINT arrows = ESB_ENABLE_BOTH;
            // Each arrow is disabled when the bar is at that end, and both are disabled when
            // neither may move.
            if (!bar.upArrow && !bar.downArrow)
                arrows = ESB_DISABLE_BOTH;
            else if (!bar.upArrow)
                arrows = ESB_DISABLE_LTUP;
            else if (!bar.downArrow)
                arrows = ESB_DISABLE_RTDN;
            EnableScrollBar(frame, which, arrows);
        }
        // When YiScrollBarFor puts the bar somewhere other than the stored origin, the origin
        // follows it, and the children need a new layout.
        if (bar.position != a.origin) {
            originOf(object, axis) = static_cast<int16_t>(bar.position);
            result |= YISF_RELAYOUT;
        }
    }
    return result;
}

// A scroll command on an axis: the origin moves, the event is queued, the bar and the children
// follow. The change in pixels.
int scroll(void* object, int axis, int command, int position) {
    const YiScrollAxis a = scrollAxis(object, axis);
    // When the command leaves the origin unchanged, nothing is queued, moved or laid out, and 0
    // comes back.
    const int origin = YiScrollOrigin(a, command, position);
    if (origin == a.origin) return 0;
    originOf(object, axis) = static_cast<int16_t>(origin);
    YiQueueEventValue(kScrollEvent[axis], object, static_cast<uint32_t>(origin));
    if (const YiWindowData* data = YiWindowDataOf(object); data && data->window) {
        const int which = axis ? SB_VERT : SB_HORZ;
        SetScrollPos(inodeboxHwnd(data->window), which, origin, TRUE);
        // Arrow states are recomputed from the new origin as if the bar were visible and not
        // optional.
        const YiScrollBar bar = YiScrollBarFor(scrollAxis(object, axis), true, false);
        EnableScrollBar(inodeboxHwnd(data->window), which,
                        bar.upArrow ? (bar.downArrow ? ESB_ENABLE_BOTH : ESB_DISABLE_RTDN)
                                    : ESB_DISABLE_LTUP);
    }
    YiAggregLayoutChildren(object, 0);
    // The change is converted from scroll units to pixels. For example, an origin moving from 3 to
    // 5 in 16-pixel units returns 32.
    return (origin - a.origin) * a.unit;
}

// The frame grows by the system border on each side: the client area keeps the layout's size.
void growByBorder(void* object, YiGeometry* g, int sign) {
    // With sign 1 the frame grows around the layout rectangle; with sign -1 a frame rectangle is
    // turned back into the client rectangle. For a one-pixel border, sign 1 turns x 10, cx 100
    // into x 9, cx 102.
    if (!hasBorder(object)) return;
    const int bx = GetSystemMetrics(SM_CXBORDER), by = GetSystemMetrics(SM_CYBORDER);
    g->x -= sign * bx;
    g->y -= sign * by;
    g->cx += sign * 2 * bx;
    g->cy += sign * 2 * by;
}

int createBox(YiTask* task) {
    YiCreateBody& body = task->create;
    // When no frame class is given, the nodebox frame class is used. The client class comes from
    // the first class word, else the nodebox client class.
    if (!body.block.className) body.block.className = YI_FRAME_NODEBOX;
    const auto* clientClass =
        body.classWords[0] ? reinterpret_cast<const char*>(body.classWords[0]) : YI_CLIENT_NODEBOX;
    DWORD clientStyle = WS_CHILD | WS_VISIBLE;
    if (!(task->flags & YICF_NOCLIPCHILD)) clientStyle |= WS_CLIPCHILDREN;
    // The frame is made hidden; attachBox shows it once the children are in.
    body.removeStyle |= WS_VISIBLE; // shown at attach, once the children are in
    growByBorder(task->object, &body.geometry, 1);
    if (!YiAggregHandler(task)) return 0;
    YiNodeboxData* data = YiNodeboxDataOf(task->object);
    HWND frame = inodeboxHwnd(body.window);
    RECT r{};
    GetClientRect(frame, &r);
    YiCreateBlock param = body.block;
    // The frame's WSI id is both the client's control id and its create parameter. Through
    // wsiIdOfCreate, the client's window word 0 then holds the same id as the frame, so both map
    // to one object.
    param.param = YiWindowDataOf(task->object)->wsiId;
    HWND client =
        CreateWindowExA(0, clientClass, nullptr, clientStyle, 0, 0, r.right, r.bottom, frame,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(param.param)),
                        GetModuleHandleA(nullptr), &param);
    if (!client) return 0;
    data->client = reinterpret_cast<uintptr_t>(client);
    data->clientWidth = static_cast<int16_t>(r.right);
    data->clientHeight = static_cast<int16_t>(r.bottom);
    // After this, the create body names the client window, not the frame.
    body.window = data->client;
    return 1;
}

int attachBox(YiTask* task) {
    const YiWindowData* data = YiWindowDataOf(task->object);
    // Scroll bars are set up before the aggregate attach, so the frame's client size is final
    // while the children attach.
    setUpScrollBars(task->object);
    if (!YiAggregHandler(task)) return 0;
    if (!(task->flags & YICF_HIDDEN) && data->window) {
        ++YiSelfChange;
        // SW_SHOWNA shows the frame without activating it. YiSelfChange keeps the resulting moves
        // and sizes from being reported as user changes.
        ShowWindow(inodeboxHwnd(data->window), SW_SHOWNA);
        UpdateWindow(inodeboxHwnd(data->window));
        --YiSelfChange;
    }
    return 1;
}

bool relayoutAttr(uint16_t a) {
    return a == YA_xorigin || a == YA_yorigin || a == YA_hsb_visible || a == YA_hsb_optional ||
           a == YA_vsb_visible || a == YA_vsb_optional || a == YA_vwidth || a == YA_vheight;
}

int setvalBox(YiTask* task) {
    // The result is the number of updates this handler and the aggregate handler marked. A
    // recreate leaves everything to the aggregate handler.
    int marked = YiAggregHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        // Updates that already have a status were handled elsewhere and are skipped.
        if (u.status) continue;
        const uint16_t a = u.attribute;
        // These attributes cannot be set on a group box, so their updates fail.
        if (a == YA_active || a == YA_hsb_arrows || a == YA_vsb_arrows) {
            u.status = YUPD_FAILED;
        } else if (relayoutAttr(a)) {
            task->flags |= YISF_RELAYOUT;
            u.status = YUPD_DONE;
        } else if (a == YA_hsb_linemotion || a == YA_hsb_pagemotion || a == YA_vsb_linemotion ||
                   a == YA_vsb_pagemotion) {
            // Line and page motions need no action now, because scrollAxis reads them afresh on
            // each scroll.
            u.status = YUPD_DONE;
        } else {
            // Any other attribute is left unmarked for other handlers.
            continue;
        }
        ++marked;
    }
    return marked;
}

int geometryBox(YiTask* task) {
    void* object = task->object;
    YiNodeboxData* data = YiNodeboxDataOf(object);
    // A size given in client terms is grown to the frame size unless the size is not changing.
    if (!(task->geometry.swpFlags & YI_SWP_NOSIZE)) growByBorder(object, &task->geometry, 1);
    const int result = YiAggregHandler(task);
    if (task->flags & 0x800) return result;
    const uint32_t bars = setUpScrollBars(object);
    task->flags |= bars;
    const int width = clientExtent(object, 0), height = clientExtent(object, 1);
    // A changed client size calls for a new layout only on an axis that does not scroll; a
    // scrolling axis keeps its virtual extent. For example, a width going from 200 to 180 on a
    // non-scrolling axis counts as a change.
    const bool changed = (width != data->clientWidth && !scrolls(object, 0)) ||
                         (height != data->clientHeight && !scrolls(object, 1));
    data->clientWidth = static_cast<int16_t>(width);
    data->clientHeight = static_cast<int16_t>(height);
    // The children are laid out here only when no relayout is already asked for, so they are not
    // laid out twice.
    if ((bars || changed) && !(task->flags & YISF_RELAYOUT)) YiAggregLayoutChildren(object, 0);
    return result;
}

// A rectangle of the screen made visible: this box scrolls it into its client area, then its
// parent does the same.
intptr_t scrollIntoView(void* object, intptr_t arg) {
    auto* rect = reinterpret_cast<RECT*>(arg);
    const YiNodeboxData* data = YiNodeboxDataOf(object);
    if (!rect || !data || !data->client) return 0;
    RECT client{};
    GetClientRect(inodeboxHwnd(data->client), &client);
    // The client rectangle is turned into screen coordinates, as the rectangle to show is in
    // screen coordinates (GetWindowRect).
    MapWindowPoints(inodeboxHwnd(data->client), nullptr, reinterpret_cast<POINT*>(&client), 2);
    // With a border, the target area shrinks by half a scroll unit on each side.
    if (hasBorder(object))
        InflateRect(&client, -scrollUnit(object, 0) / 2, -scrollUnit(object, 1) / 2);
    const LONG lo[2] = {rect->left - client.left, rect->top - client.top};
    const LONG hi[2] = {rect->right - client.right, rect->bottom - client.bottom};
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls(object, axis)) continue;
        // A rectangle starting before the area scrolls back by that amount. One ending past the
        // area scrolls forward by the overshoot, but no further than its start. For example, lo 10
        // and hi 30 scroll by 10, so a rectangle wider than the area shows its start.
        const int delta = lo[axis] < 0
                              ? static_cast<int>(lo[axis])
                              : (hi[axis] > 0 ? static_cast<int>(std::min(hi[axis], lo[axis])) : 0);
        if (!delta) continue;
        // The rectangle is moved by what the scroll really did in pixels, so the parent sees where
        // it now is.
        const int moved = scroll(object, axis, YI_SB_PIXELS, delta);
        if (axis)
            OffsetRect(rect, 0, -moved);
        else
            OffsetRect(rect, -moved, 0);
    }
    return YiInqval(YiObjectPart(object)->parent, YA_ObjAtCoor, arg);
}

// The raster grid of an edited group box: 1-pixel lines in the object's colour.
void paintGrid(void* object, HDC dc, const RECT& r) {
    const bool border = hasBorder(object);
    // The pen takes the DC's current text colour. The old pen is selected back before the new one
    // is deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
    HGDIOBJ old = SelectObject(dc, pen);
    for (int x : YiRasterGridLines(r.right, scrollUnit(object, 0), border)) {
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, r.bottom);
    }
    for (int y : YiRasterGridLines(r.bottom, scrollUnit(object, 1), border)) {
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, r.right, y);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

void paintBackground(void* object, HWND client, HDC dc) {
    RECT r{};
    GetClientRect(client, &r);
    auto brush = reinterpret_cast<HBRUSH>(YiColorSetDC(object, reinterpret_cast<uintptr_t>(dc)));
    // Without a background brush, the system window brush fills the face.
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    // The grid is drawn only in grid edit mode, only on an edited peer, and only when the raster
    // is more than one pixel; a 1x1 pixel unit gets no grid.
    if (YiEditGrid && YiEditedPeer(object) && scrollUnit(object, 0) * scrollUnit(object, 1) > 1)
        paintGrid(object, dc, r);
}

// Page up / page down: vertical without modifiers, horizontal with Ctrl, on the bar the frame has.
bool pageKey(void* object, HWND frame, WPARAM key) {
    const uint8_t mods = YiNative().keyModifiers() & ~uint8_t{0x4};
    const LONG style = GetWindowLongA(frame, GWL_STYLE);
    int axis = -1;
    // The vertical bar pages with no modifier, the horizontal bar with the other accepted
    // combination, and only when the frame has that bar. Otherwise the key is not used and goes on
    // to clientMessage.
    if ((mods == 0 || mods == 0x10) && (style & WS_VSCROLL)) axis = 1;
    if ((mods == 2 || mods == 0x12) && (style & WS_HSCROLL)) axis = 0;
    if (axis < 0) return false;
    scroll(object, axis, key == VK_PRIOR ? YI_SB_PAGEUP : YI_SB_PAGEDOWN, 0);
    return true;
}

// The system's scroll-bar code as a scroll command: the system numbers the thumb's end
// position 4 and its tracking 5, the commands the other way round.
int scrollCommand(WORD code) {
    if (code == SB_THUMBPOSITION) return YI_SB_THUMBPOSITION;
    if (code == SB_THUMBTRACK) return YI_SB_THUMBTRACK;
    // Every other code passes through as the same number.
    return code;
}

LRESULT clientFilter(void* object, YiNodeboxData* data, YiMsg* m) {
    HWND client = inodeboxHwnd(m->window);
    switch (m->message) {
    case WM_ERASEBKGND: paintBackground(object, client, reinterpret_cast<HDC>(m->wParam)); return 1;
    // Capturing on the press lets the release reach the client even outside it. A select event is
    // queued only when the release is inside the client rectangle.
    case WM_LBUTTONDOWN: SetCapture(client); return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == client) {
            ReleaseCapture();
            RECT r{};
            GetClientRect(client, &r);
            const POINT at{static_cast<int16_t>(LOWORD(m->lParam)),
                           static_cast<int16_t>(HIWORD(m->lParam))};
            if (PtInRect(&r, at))
                YiQueueEventPos(YEB_SELECT, object, static_cast<int16_t>(at.x),
                                static_cast<int16_t>(at.y));
        }
        return 0;
    case WM_CANCELMODE:
        // A cancelled mode drops the capture, and the message still goes on to the default
        // handling.
        if (GetCapture() == client) ReleaseCapture();
        break;
    case WM_KEYDOWN:
        if ((m->wParam == VK_PRIOR || m->wParam == VK_NEXT) &&
            pageKey(object, inodeboxHwnd(YiWindowDataOf(object)->window), m->wParam))
            return 0;
        break;
    }
    (void)data;
    return clientMessage(object, m);
}

// The brush the face is painted with, for the controls inside that paint their own background:
// that of the background colour, else the system's window brush.
intptr_t faceBrush(void* object) {
    YObjectLockGuard colour = YiResourceLock(YiObjectPart(object)->bgc);
    // The background colour resource answers YA_XTile with its brush when it has one.
    if (colour)
        if (const intptr_t brush = YiInqvalOf(colour.object(), YA_XTile, 0)) return brush;
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    // The system brush has UnrealizeObject called on it before it is handed out.
    UnrealizeObject(brush);
    return reinterpret_cast<intptr_t>(brush);
}
} // namespace

int YiGroupboxHandler(YiTask* task) {
    void* object = task->object;
    // An object of the window class goes entirely to the aggregate handler; the code below is only
    // for nodeboxes.
    if (inodeboxIsWindow(object)) return YiAggregHandler(task);
    switch (task->code) {
    case YIT_CREATE: return createBox(task);
    case YIT_ATTACH: return attachBox(task);
    case YIT_DESTROY:
        // Clearing the window flags makes later frame messages treat the object as a plain
        // nodebox.
        if (YiNodeboxData* data = YiNodeboxDataOf(object)) data->windowFlags = 0;
        return YiAggregHandler(task);
    case YIT_SETVAL: return setvalBox(task);
    case YIT_GEOMETRY: return geometryBox(task);
    case YIT_REPLAY: return YiGroupboxReplay(task) ? 1 : YiAggregHandler(task);
    case YIT_MOVED:
        // A move the user made comes in as a frame rectangle and is shrunk back to client terms,
        // the reverse of createBox's growth.
        if (!YiSelfChange && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE))
            growByBorder(object, &task->geometry, -1);
        return YiAggregHandler(task);
    case YIT_GETTOOLKITDATA:
        if (task->attribute == YA_wsidata) {
            // The toolkit data of a nodebox is its client window, where the children are placed.
            task->datum = YiNodeboxDataOf(object)->client;
            return 1;
        }
        return YiAggregHandler(task);
    default: return YiAggregHandler(task);
    }
}

intptr_t YiGroupboxFilter(void* object, YiFilterArgs* args) {
    YiNodeboxData* data = YiNodeboxDataOf(object);
    YiMsg* m = args->msg;
    if (data && m->window == data->client)
        return inodeboxIsWindow(object) ? clientMessage(object, m) : clientFilter(object, data, m);
    if (data && !inodeboxIsWindow(object) &&
        (m->message == WM_HSCROLL || m->message == WM_VSCROLL) && !m->lParam) {
        scroll(object, m->message == WM_VSCROLL, scrollCommand(LOWORD(m->wParam)),
               static_cast<int16_t>(HIWORD(m->wParam)));
        return 0;
    }
    return YAggregClassRec.wsiFilter ? YAggregClassRec.wsiFilter(object, args) : 0;
}

intptr_t YiGroupboxInqval(void* object, uint32_t attribute, intptr_t arg) {
    // The face brush is answered for windows and nodeboxes alike, before the window shortcut.
    if (attribute == YA_XTile) return faceBrush(object);
    if (inodeboxIsWindow(object)) return YiAggregInqval(object, attribute, arg);
    const YiNodeboxData* data = YiNodeboxDataOf(object);
    switch (attribute) {
    case YA_Size: {
        // On a scrolling axis, the size is the virtual extent in pixels. Otherwise it is the half
        // of the aggregate's packed size, low 16 bits for width and high 16 bits for height.
        const intptr_t plain = YiAggregInqval(object, attribute, arg);
        const int w =
            scrolls(object, 0) ? virtualExtent(object, 0) : static_cast<int>(plain & 0xFFFF);
        const int h =
            scrolls(object, 1) ? virtualExtent(object, 1) : static_cast<int>(plain >> 16 & 0xFFFF);
        return YiPackSize(w, h);
    }
    case YA_CalcOrigin:
        // The origin is given in pixels (units times raster), and as 0 on an axis that does not
        // scroll.
        return YiPackSize(scrolls(object, 0) ? originOf(object, 0) * scrollUnit(object, 0) : 0,
                          scrolls(object, 1) ? originOf(object, 1) * scrollUnit(object, 1) : 0);
    case YA_PrefSize: return YiPackSize(100, 100);
    case YA_ObjAtCoor: return scrollIntoView(object, arg);
    // Status help is asked of the parent.
    case YA_statushelp: return YiInqval(YiObjectPart(object)->parent, attribute, arg);
    case YA_WinHandle:
    case YA_FocusChildHandle:
    // Window handle, focus and child handle questions are all answered with the client window, or
    // 0 when there is no data.
    case YA_ChildHandles: return static_cast<intptr_t>(data ? data->client : 0);
    default: return YiAggregInqval(object, attribute, arg);
    }
}

// Runs the same path as the frame's own scroll bars: origin, event, bar and children all follow,
// and the pixel change comes back.
int YiGroupboxScroll(void* object, int axis, int command, int position) {
    return scroll(object, axis, command, position);
}
