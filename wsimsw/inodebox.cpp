// Win32 frame windows of the engine: the window procedure shared by window and nodebox frames
// and their client windows, and the default frame monitor. A frame keeps its object's WSI id
// in window word 0 from its first message on.
#include <windows.h>

#include "file/error.h"
#include "file/runenv.h"
#include "object/slot.h"
#include "object/thing.h"
#include "object/types.h"
#include "object/wsiupd.h"
#include "wsi/ientries.h"
#include "wsi/iobject.h"
#include "wsi/ipump.h"
#include "wsi/iwsiid.h"
#include "wsi/wsi.h"
#include "wsimsw/inodebox.h"
#include "wsimsw/iobject_int.h"

namespace {
constexpr const char* kModule = "wsi/inodebox";

struct DispatchScope {
    uint8_t saved = YiInDispatch;
    DispatchScope() { YiInDispatch = 1; }
    ~DispatchScope() { YiInDispatch = saved; }
};

HWND hwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// The WSI id a new frame is made with: the last field of the create block, which reaches an
// MDI child inside the system's MDI create block.
LONG_PTR wsiIdOfCreate(const CREATESTRUCTA* cs) {
    if (!cs || !cs->lpCreateParams) return 0;
    if (cs->dwExStyle & WS_EX_MDICHILD)
        return static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams)->lParam;
    return static_cast<LONG_PTR>(static_cast<const YiCreateBlock*>(cs->lpCreateParams)->param);
}

PK_ID objectOf(HWND window) {
    return YiWsiIdToObject(static_cast<unsigned>(GetWindowLongPtrA(window, 0)) & 0xFFFF);
}

// The default procedure by the window flags.
LRESULT defaultProc(const YiNodeboxData* data, const YiMsg* m) {
    HWND w = hwnd(m->window);
    const uint8_t flags = data ? data->windowFlags : 0;
    if (flags & YIWF_MDICHILD) return DefMDIChildProcA(w, m->message, m->wParam, m->lParam);
    if (flags & YIWF_MDIFRAME)
        return DefFrameProcA(w, hwnd(data->client), m->message, m->wParam, m->lParam);
    return DefWindowProcA(w, m->message, m->wParam, m->lParam);
}

// A sunken two-pixel frame drawn over the non-client edge.
void paintSunkenFrame(HWND w) {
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
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(light);
    ReleaseDC(w, dc);
}

bool threeDimensional(const YiNodeboxData* data, HWND w) {
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_BORDER)) return false;
    return data->plain.operable.window.look3d != 0;
}

// A move or resize of a nodebox frame: reported unless the engine made it, the client
// window follows the size, and the geometry is applied again when the report asks for it.
LRESULT nodeboxMove(void* object, YiNodeboxData* data, YiMsg* m) {
    uint32_t asked = 0;
    const bool report = !YiSelfChange && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE);
    if (report) {
        YiFilterArgs args{m, 0, YIFA_SUBCLASSED};
        asked = static_cast<uint32_t>(YiMoved(object, &args));
    }
    if (m->message == WM_SIZE && data->client && !(data->windowFlags & YIWF_MDIFRAME)) {
        ++YiSelfChange;
        SetWindowPos(hwnd(data->client), nullptr, 0, 0, LOWORD(m->lParam), HIWORD(m->lParam),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        --YiSelfChange;
    }
    const LRESULT result = defaultProc(data, m);
    if (report && (asked & (YISF_PARENTLAYOUT | YISF_RELAYOUT))) {
        uint32_t flags = YISF_SIZE;
        if (YiEditedPeer(object)) flags |= YISF_FRAME;
        YiApplyGeometry(object, flags);
    }
    return result;
}

// A message of a nodebox's client window, where the children live: their notifications and
// colour requests go back to them; the rest is the default's until the group box's own
// filter takes the client's messages.
LRESULT clientMessage(YiMsg* m) {
    switch (m->message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        return YiNotify(YiWsiIdToObject(LOWORD(m->wParam)), m->message, m->wParam, m->lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const auto child = static_cast<unsigned>(GetDlgCtrlID(reinterpret_cast<HWND>(m->lParam)));
        if (const intptr_t brush =
                YiNotify(YiWsiIdToObject(child & 0xFFFF), m->message, m->wParam, m->lParam))
            return brush;
        break;
    }
    }
    return DefWindowProcA(hwnd(m->window), m->message, m->wParam, m->lParam);
}

// The frame messages of a nodebox that is not a window.
LRESULT nodeboxMessage(void* object, YiNodeboxData* data, YiMsg* m) {
    HWND w = hwnd(m->window);
    switch (m->message) {
    case WM_NCCALCSIZE:
        if (threeDimensional(data, w)) {
            const LRESULT result = defaultProc(data, m);
            if (!m->wParam)
                InflateRect(reinterpret_cast<RECT*>(m->lParam), -1, -1);
            else
                InflateRect(&reinterpret_cast<NCCALCSIZE_PARAMS*>(m->lParam)->rgrc[0], -1, -1);
            return result;
        }
        break;
    case WM_NCPAINT:
        if (threeDimensional(data, w)) {
            const LRESULT result = defaultProc(data, m);
            paintSunkenFrame(w);
            return result;
        }
        break;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY:
        if (data->client && IsWindow(hwnd(data->client))) DestroyWindow(hwnd(data->client));
        data->client = 0;
        break;
    case WM_MOVE:
    case WM_SIZE: return nodeboxMove(object, data, m);
    case WM_SETFOCUS:
        if (data->client) SetFocus(hwnd(data->client));
        return 0;
    case WM_SETCURSOR: {
        const auto hit = static_cast<int16_t>(LOWORD(m->lParam));
        if (hit == HTCLIENT || hit == HTERROR) {
            YiSetEffectiveCursor(object, m);
            return 1;
        }
        break;
    }
    case WM_NCHITTEST: YiInqvalOf(object, YA_SetModComplex, 0); break;
    }
    return defaultProc(data, m);
}
} // namespace

int YiNodeboxRegister() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    for (const char* name : {YI_FRAME_NODEBOX, YI_CLIENT_NODEBOX}) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = YiFrameProc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = name;
        if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return Y_RAISE(YE_RegisterClass, 1);
    }
    return 1;
}

LRESULT CALLBACK YiFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchScope scope;
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, 0, wsiIdOfCreate(reinterpret_cast<CREATESTRUCTA*>(lParam)));
    const PK_ID id = objectOf(window);
    if (message == YIM_GETWINDOWID || message == YIM_GETWINDOWHWND) {
        // A window being torn down may have lost its object: nobody answers then.
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (!lock) return 0;
        const YiNodeboxData* data = YiNodeboxDataOf(lock.object());
        if (data && (data->windowFlags & YIWF_WINDOW))
            return message == YIM_GETWINDOWID ? static_cast<LRESULT>(id)
                                              : reinterpret_cast<LRESULT>(window);
        return SendMessageA(GetParent(window), message, wParam, lParam);
    }
    if (message == YIM_GETOBJECTID) return static_cast<LRESULT>(YObjectIsLive(id) ? id : 0);
    YiMsg msg{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    if (YObjectIsLive(id)) return YiMonitorCall(YI_OBJFRAME_MONITOR, id, &msg);
    return YiObjFrameMonitor(0, &msg);
}

intptr_t YiObjFrameMonitor(PK_ID id, YiMsg* msg) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!lock) return DefWindowProcA(hwnd(msg->window), msg->message, msg->wParam, msg->lParam);
    void* object = lock.object();
    YiNodeboxData* data = YiNodeboxDataOf(object);
    if (!data) return DefWindowProcA(hwnd(msg->window), msg->message, msg->wParam, msg->lParam);
    if (data->windowFlags & YIWF_WINDOW) {
        intptr_t result = 0;
        if (YiWindowFrameMessage(object, msg, &result)) return result;
    }
    if (msg->window == data->client) return clientMessage(msg);
    return nodeboxMessage(object, data, msg);
}
