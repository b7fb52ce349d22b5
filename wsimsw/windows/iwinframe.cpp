// Win32 frame messages of window objects: activation, closing, iconifying, moving and sizing
// become the window's events; the drag of a size-move loop becomes one event; the system
// menu, the track sizes, the icon and the messages of MDI frames and children. The window's
// class filter sits here too.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "file/value.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/plain.h"
#include "object/windows/window.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/iwindow.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

namespace {
// Events of a window.
// The system's "client size unchanged" bit of WINDOWPOS: cleared so that an MDI child hears
// of every change of its frame.
constexpr UINT kNoClientSize = 0x0800;
constexpr int16_t kUnlimited = 0x7FFF;

// Set while a window that may not be an icon is restored: some systems activate a window they
// restore from an icon, and the rules are to hear nothing of the whole affair.
int silentRestore = 0;

HWND iwinframeHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}
PK_ID iwinframeIdOf(void* object) {
    return YHeader(object)->id;
}
YWindowPart& windowPart(void* object) {
    return static_cast<YWindowRecord*>(object)->window;
}
bool hasStyle(void* object, uint32_t bit) {
    return windowPart(object).style & bit;
}
uint8_t iwinframeKindOf(const YiFrameWindowData* data) {
    return data->nodebox.windowFlags;
}

// A frame flag the window system changed: the object takes it over without telling the
// window system back.
void takeFlag(void* object, PK_Attribute attribute, bool on) {
    YValue v = YValueInt(on ? 1 : 0, DT_boolean);
    YObjectSetValue(iwinframeIdOf(object), attribute, nullptr, nullptr, &v, YMODE_NOUPDATE, 0, 0);
}

LRESULT iwinframeDefaultProc(const YiFrameWindowData* data, const YiMsg* m) {
    HWND w = iwinframeHwnd(m->window);
    if (iwinframeKindOf(data) == YIWK_MDICHILD)
        return DefMDIChildProcA(w, m->message, m->wParam, m->lParam);
    if (iwinframeKindOf(data) == YIWK_MDIFRAME)
        return DefFrameProcA(w, iwinframeHwnd(data->nodebox.client), m->message, m->wParam,
                             m->lParam);
    return DefWindowProcA(w, m->message, m->wParam, m->lParam);
}

// --- activation and closing -------------------------------------------------------------------

// Every activation and deactivation the system reports is an event, also the same twice.
LRESULT iwinframeActivate(void* object, YiFrameWindowData* data, const YiMsg* m, bool active) {
    HWND w = iwinframeHwnd(m->window);
    const PK_ID id = iwinframeIdOf(object);
    const uint8_t kind = iwinframeKindOf(data);
    data->active = active ? 1 : 0;
    if (!silentRestore) YiQueueEvent(active ? YEB_ACTIVATE : YEB_DEACTIVATE, object);
    if (active) {
        if (kind == YIWK_MDIFRAME)
            YiCurrentMdiClient = data->nodebox.client;
        else if (m->message != WM_MDIACTIVATE || GetParent(w) == iwinframeHwnd(YiCurrentMdiClient))
            YiWindowSetFocus(object);
        if (!(kind & YIWF_CHILD)) YiLastActiveWindow = id;
        UpdateWindow(w);
    } else {
        if (kind == YIWK_MDIFRAME && YiCurrentMdiClient == data->nodebox.client)
            YiCurrentMdiClient = 0;
        if (YiLastActiveWindow == id) YiLastActiveWindow = 0;
    }
    return 0;
}

// The system never closes a window: a closeable one tells the rules, and one that closes by
// itself is hidden and its native window goes.
LRESULT iwinframeClose(void* object) {
    if (!hasStyle(object, YWS_CLOSEABLE) || !(YWsiFlags(object) & YWSI_REALIZED)) return 0;
    YiQueueEvent(YEB_CLOSE, object);
    if (hasStyle(object, YWS_AUTO_CLOSE)) {
        takeFlag(object, YA_visible, false);
        YiDestroyNative(object, 0);
    }
    return 0;
}

// --- moves and sizes ----------------------------------------------------------------------------

// The status bar child's native window, with its preferred height; null without one.
HWND statusBar(void* object, int* height) {
    YObjectLockGuard bar = YObjectLockGuard::ifLive(windowPart(object).statusbar);
    if (!bar || !(YWsiFlags(bar.object()) & YWSI_REALIZED)) return nullptr;
    const YiWindowData* data = YiWindowDataOf(bar.object());
    if (!data || !data->window) return nullptr;
    *height = static_cast<int>(YiInqvalOf(bar.object(), YA_PrefSize, 0) >> 16 & 0xFFFF);
    return iwinframeHwnd(data->window);
}

// WM_SIZE's client size less the status bar: the bar lays itself out again and the children
// get the height above it, never less than nothing.
LPARAM aboveStatusBar(void* object, LPARAM size) {
    int barHeight = 0;
    HWND bar = statusBar(object, &barHeight);
    if (!bar) return size;
    ++YiSelfChange;
    SetWindowPos(bar, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    --YiSelfChange;
    const int height = std::max(static_cast<int>(HIWORD(size)) - std::max(barHeight - 1, 0), 0);
    return MAKELPARAM(LOWORD(size), height);
}

// After a move or size the engine made, or one it took in, the object and the system agree
// on where the window stands.
void knowPlace(void* object) {
    if (YiSelfChange || (YiObjectPart(object)->flags & YOB_REAL_VISIBLE)) YiWindowKnowPlace(object);
}

// A move or size the engine did not make becomes the object's position attributes and the
// move and resize events; the geometry is applied again when the report asks for it. Either
// way the window's place is then known.
void report(void* object, YiMsg* m) {
    if (!YiSelfChange && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE)) {
        YiFilterArgs args{m, 0, YIFA_SUBCLASSED | YIMF_ATTRS};
        const auto asked = static_cast<uint32_t>(YiMoved(object, &args));
        if (asked & (YISF_PARENTLAYOUT | YISF_RELAYOUT)) {
            uint32_t flags = YISF_SIZE;
            if (YiEditedPeer(object)) flags |= YISF_FRAME;
            YiApplyGeometry(object, flags);
        }
    }
    knowPlace(object);
}

void saveNormal(void* object, YiFrameWindowData* data) {
    const YPlainPart& p = static_cast<YPlainRecord*>(object)->plain;
    data->normal[0] = p.xleft;
    data->normal[1] = p.ytop;
    data->normal[2] = static_cast<int16_t>(p.width);
    data->normal[3] = static_cast<int16_t>(p.height);
    data->normal[4] = p.xauto;
    data->normal[5] = p.yauto;
}

// An MDI frame knows its maximized child: the child tells it when it is sized or goes.
void tellFrame(void* object, bool maximized) {
    YObjectLockGuard frame = YObjectLockGuard::ifLive(YiObjectPart(object)->parent);
    YiFrameWindowData* data = frame ? YiFrameWindowDataOf(frame.object()) : nullptr;
    if (!data) return;
    const PK_ID id = iwinframeIdOf(object);
    if (maximized)
        data->maximizedChild = id;
    else if (data->maximizedChild == id)
        data->maximizedChild = 0;
}

// Minimised by the system: an iconifyable window becomes an icon and tells the rules, any
// other is restored at once without a word.
void minimized(void* object) {
    if (YiSelfChange || hasStyle(object, YWS_ICONIC)) return;
    if (hasStyle(object, YWS_ICONIFYABLE)) {
        takeFlag(object, YA_iconic, true);
        YiQueueEvent(YEB_ICONIFY, object);
        return;
    }
    ++YiSelfChange;
    ++silentRestore;
    ShowWindow(iwinframeHwnd(YiWindowDataOf(object)->window), SW_SHOWNOACTIVATE);
    --silentRestore;
    --YiSelfChange;
}

LRESULT sizeOrMove(void* object, YiFrameWindowData* data, const YiMsg* m) {
    YiMsg msg = *m;
    if (m->message == WM_SIZE) {
        msg.lParam = aboveStatusBar(object, m->lParam);
        if (iwinframeKindOf(data) == YIWK_MDICHILD) tellFrame(object, m->wParam == SIZE_MAXIMIZED);
    }
    const LONG style = GetWindowLongA(iwinframeHwnd(m->window), GWL_STYLE);
    if (style & WS_MINIMIZE) {
        minimized(object);
        knowPlace(object); // an icon's place is no geometry to take in
        return iwinframeDefaultProc(data, &msg);
    }
    if (!YiSelfChange) {
        const bool zoomed = style & WS_MAXIMIZE;
        if (zoomed != hasStyle(object, YWS_MAXIMIZED)) takeFlag(object, YA_maximized, zoomed);
        if (hasStyle(object, YWS_ICONIC)) {
            takeFlag(object, YA_iconic, false);
            YiQueueEvent(YEB_DEICONIFY, object);
        }
    }
    if (data->sizeMove && !YiSelfChange)
        data->collected |= m->message == WM_MOVE ? YEB_MOVE : YEB_RESIZE; // told when the drag ends
    else
        report(object, &msg);
    const LRESULT result = iwinframeDefaultProc(data, &msg);
    if (m->message == WM_SIZE && iwinframeKindOf(data) == YIWK_MDIFRAME && data->nodebox.client)
        SendMessageA(iwinframeHwnd(data->nodebox.client), WM_MDIICONARRANGE, 0, 0);
    if (!(style & WS_MAXIMIZE)) saveNormal(object, data);
    return result;
}

// The end of the user's drag: what it moved and sized is told once.
void endSizeMove(void* object, YiFrameWindowData* data, HWND w) {
    data->sizeMove = 0;
    const uint32_t collected = std::exchange(data->collected, 0);
    if (!collected || !IsWindow(w)) return;
    RECT r{};
    GetClientRect(w, &r);
    YiMsg msg{reinterpret_cast<uintptr_t>(w), WM_SIZE, SIZE_RESTORED,
              static_cast<intptr_t>(MAKELPARAM(r.right, r.bottom))};
    if (collected & YEB_RESIZE)
        msg.lParam = aboveStatusBar(object, msg.lParam);
    else
        msg = {reinterpret_cast<uintptr_t>(w), WM_MOVE, 0, 0};
    report(object, &msg);
    if (!(GetWindowLongA(w, GWL_STYLE) & WS_MAXIMIZE)) saveNormal(object, data);
}

// The track sizes the window keeps: its minimum, and its maximum when it has one. A maximum
// below the minimum counts as the minimum.
LRESULT minMaxInfo(const YiFrameWindowData* data, const YiMsg* m) {
    const LRESULT result = iwinframeDefaultProc(data, m);
    auto* info = reinterpret_cast<MINMAXINFO*>(m->lParam);
    if (!info) return result;
    LONG minimum[2] = {info->ptMinTrackSize.x, info->ptMinTrackSize.y};
    for (int axis = 0; axis < 2; ++axis)
        if (data->minTrack[axis] > 0) minimum[axis] = data->minTrack[axis];
    info->ptMinTrackSize = {minimum[0], minimum[1]};
    LONG* track[2] = {&info->ptMaxTrackSize.x, &info->ptMaxTrackSize.y};
    LONG* size[2] = {&info->ptMaxSize.x, &info->ptMaxSize.y};
    for (int axis = 0; axis < 2; ++axis) {
        const int16_t limit = data->maxTrack[axis];
        if (limit <= 0 || limit >= kUnlimited) continue;
        const LONG most = std::max<LONG>(limit, minimum[axis]);
        *track[axis] = std::min(*track[axis], most);
        *size[axis] = std::min(*size[axis], most);
    }
    return result;
}

// --- the icon ---------------------------------------------------------------------------------

// The frame icon: the frame class's, else the system's (shared, never destroyed).
HICON iwinframeFrameIcon(HWND w) {
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrA(w, GCLP_HICON))) return icon;
    return LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

LRESULT paintIcon(HWND w) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (dc) {
        RECT r{};
        GetClientRect(w, &r);
        DrawIcon(dc, (r.right - GetSystemMetrics(SM_CXICON)) / 2,
                 (r.bottom - GetSystemMetrics(SM_CYICON)) / 2, iwinframeFrameIcon(w));
    }
    EndPaint(w, &ps);
    return 0;
}

// --- MDI children -----------------------------------------------------------------------------

LRESULT mouseActivate(const YiFrameWindowData* data, const YiMsg* m) {
    const LRESULT result = iwinframeDefaultProc(data, m);
    if (result == MA_ACTIVATE || result == MA_ACTIVATEANDEAT) {
        HWND w = iwinframeHwnd(m->window);
        SendMessageA(GetParent(w), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
    }
    return result;
}

LRESULT positionChanged(const YiFrameWindowData* data, const YiMsg* m) {
    if (auto* pos = reinterpret_cast<WINDOWPOS*>(m->lParam)) pos->flags &= ~kNoClientSize;
    return iwinframeDefaultProc(data, m);
}

// The Return key on an MDI frame opens its active child when that is an icon.
bool restoreActiveIcon(const YiNodeboxData* data) {
    if (!data->client) return false;
    auto child =
        reinterpret_cast<HWND>(SendMessageA(iwinframeHwnd(data->client), WM_MDIGETACTIVE, 0, 0));
    if (!child || !IsWindowVisible(child) || !IsIconic(child)) return false;
    SendMessageA(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    return true;
}
} // namespace

int YiWindowFrameMessage(void* object, YiMsg* msg, intptr_t* result) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    if (!data) return 0;
    HWND w = iwinframeHwnd(msg->window);
    const uint8_t kind = iwinframeKindOf(data);
    const bool mdiChild = kind == YIWK_MDICHILD;
    LRESULT answer = 0;
    switch (msg->message) {
    case WM_ACTIVATE:
        answer = iwinframeActivate(object, data, msg, LOWORD(msg->wParam) != 0);
        break;
    case WM_MDIACTIVATE:
        if (!mdiChild) return 0;
        answer = iwinframeActivate(object, data, msg,
                                   iwinframeHwnd(static_cast<uintptr_t>(msg->lParam)) == w);
        break;
    case WM_CLOSE: answer = iwinframeClose(object); break;
    case WM_SIZE:
    case WM_MOVE: answer = sizeOrMove(object, data, msg); break;
    case WM_ENTERSIZEMOVE:
        data->sizeMove = 1;
        data->collected = 0;
        break;
    case WM_EXITSIZEMOVE: endSizeMove(object, data, w); break;
    case WM_GETMINMAXINFO: answer = minMaxInfo(data, msg); break;
    case WM_INITMENUPOPUP:
        if (!HIWORD(msg->lParam)) return 0; // only the system menu
        YiWindowSysMenuPopup(object, static_cast<uintptr_t>(msg->wParam));
        break;
    case WM_QUERYOPEN:
        // The engine's own restore of a window that may not be an icon is always allowed.
        answer = YiSelfChange || hasStyle(object, YWS_ICONIFYABLE) ? 1 : 0;
        break;
    case WM_QUERYDRAGICON: answer = reinterpret_cast<LRESULT>(iwinframeFrameIcon(w)); break;
    case WM_PAINT:
        if (!IsIconic(w)) return 0;
        answer = paintIcon(w);
        break;
    case WM_COMMAND: {
        const PK_ID target = YiWsiIdToObject(LOWORD(msg->wParam));
        if (!target || !YObjectIsLive(target)) return 0;
        answer = YiNotify(target, msg->message, msg->wParam, msg->lParam);
        break;
    }
    case WM_MENUCHAR:
        answer = mdiChild ? iwinframeDefaultProc(data, msg) : YiAccelMenuChar(msg);
        break;
    case WM_MENUSELECT:
        if (kind != YIWK_MDIFRAME || !data->nodebox.client) return 0;
        answer = SendMessageA(iwinframeHwnd(data->nodebox.client), msg->message, msg->wParam,
                              msg->lParam);
        break;
    case WM_ACTIVATEAPP: {
        if (!msg->wParam || !YiWindowToTop) return 0;
        HWND top = iwinframeHwnd(std::exchange(YiWindowToTop, 0));
        if (IsWindow(top)) BringWindowToTop(top);
        break;
    }
    case WM_MOUSEACTIVATE:
        if (!mdiChild) return 0;
        answer = mouseActivate(data, msg);
        break;
    case WM_WINDOWPOSCHANGED:
        if (!mdiChild) return 0;
        answer = positionChanged(data, msg);
        break;
    case WM_DESTROY:
        if (mdiChild) tellFrame(object, false);
        return 0; // the frame's own handling goes on
    default: return 0;
    }
    *result = answer;
    return 1;
}

intptr_t YiWindowFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    const YiNodeboxData* data = YiNodeboxDataOf(object);
    const YiWindowData* window = YiWindowDataOf(object);
    if (data && window && m->window == window->window) {
        if (m->message == WM_SETFOCUS && data->windowFlags != YIWK_MDIFRAME) {
            YiWindowSetFocus(object);
            return 0;
        }
        const uint8_t held = YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY;
        if (m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
            data->windowFlags == YIWK_MDIFRAME && !(YiAccelModifiers() & held) &&
            restoreActiveIcon(data))
            return 0;
    }
    return YiGroupboxFilter(object, args);
}
