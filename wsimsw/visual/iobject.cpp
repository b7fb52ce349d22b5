// Win32 side of the object requests: the native calls of the portable request code, the
// subclass procedure every native control gets, and the filter of class `object` for the
// messages of those controls.
#include <windows.h>

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/visual/iobject.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsimsw/visual/iobject_int.h"
#include "wsimsw/visual/iprevproc.h"

namespace {
HWND iobjectHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// `controlId` becomes the HMENU argument, which the system takes as the control ID of a child
// window. The block itself goes in as the creation parameter. Without a class name and outside
// MDI, nothing is made and 0 comes back.
uintptr_t iobjectCreate(const YiCreateBody* body, bool mdi, uint16_t controlId) {
    const YiCreateBlock& b = body->block;
    HWND made = nullptr;
    if (mdi) {
        // An MDI child is made by its client window, which receives this structure through
        // WM_MDICREATE. `body->parent` must therefore be the MDI client.
        MDICREATESTRUCTA mcs{b.className, b.title, reinterpret_cast<HANDLE>(b.instance),
                             b.x,         b.y,     b.cx,
                             b.cy,        b.style, static_cast<LPARAM>(b.param)};
        made = reinterpret_cast<HWND>(SendMessageA(iobjectHwnd(body->parent), WM_MDICREATE, 0,
                                                   reinterpret_cast<LPARAM>(&mcs)));
    } else if (b.className) {
        made = CreateWindowExA(
            body->exStyle, b.className, b.title, b.style, b.x, b.y, b.cx, b.cy,
            iobjectHwnd(body->parent), reinterpret_cast<HMENU>(static_cast<uintptr_t>(controlId)),
            reinterpret_cast<HINSTANCE>(b.instance), const_cast<YiCreateBlock*>(&b));
    }
    return reinterpret_cast<uintptr_t>(made);
}

// A nonzero `client` marks an MDI child, which only its client may destroy.
void iobjectDestroy(uintptr_t window, uintptr_t client) {
    if (client)
        SendMessageA(iobjectHwnd(client), WM_MDIDESTROY, static_cast<WPARAM>(window), 0);
    else
        DestroyWindow(iobjectHwnd(window));
}

void enable(uintptr_t window, bool on) {
    EnableWindow(iobjectHwnd(window), on);
}

void invalidate(uintptr_t window) {
    InvalidateRect(iobjectHwnd(window), nullptr, TRUE);
}

// `after` is the window placed before this one in the Z order, and `flags` are the SetWindowPos
// flags as given.
void place(uintptr_t window, uintptr_t after, int x, int y, int cx, int cy, unsigned flags) {
    SetWindowPos(iobjectHwnd(window), iobjectHwnd(after), x, y, cx, cy, flags);
}

// The previous procedure comes back so that the object can pass on the messages it does not take.
uintptr_t iobjectSubclass(uintptr_t window) {
    const LONG_PTR prev = SetWindowLongPtrA(iobjectHwnd(window), GWLP_WNDPROC,
                                            reinterpret_cast<LONG_PTR>(YiSubclassProc));
    // Also kept by window, so that a message arriving when its object is gone still reaches it.
    YiPrevProcKeep(iobjectHwnd(window), static_cast<uintptr_t>(prev));
    return static_cast<uintptr_t>(prev);
}

uintptr_t iobjectInstance() {
    return reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr));
}

void iobjectLook3d(uintptr_t window) {
    YiCtl3dSubclass(window);
}

uint8_t keyModifiers() {
    uint8_t mods = 0;
    // Shift sets two bits of the mask, while Alt and Control set one bit each.
    if (GetKeyState(VK_SHIFT) & 0x8000) mods |= 0x14;
    if (GetKeyState(VK_MENU) & 0x8000) mods |= 0x01;
    if (GetKeyState(VK_CONTROL) & 0x8000) mods |= 0x02;
    return mods;
}

// `rect` gets x, y, width and height. A child window is measured in its parent's client
// coordinates, and any other window from the work area's corner. For example, a top-level window
// at screen (100, 50) with the work area's top at 30 gives (100, 20).
bool iobjectMeasure(uintptr_t window, int32_t rect[4]) {
    RECT r;
    if (!GetWindowRect(iobjectHwnd(window), &r)) return false;
    HWND parent = GetParent(iobjectHwnd(window));
    if (parent && (GetWindowLongA(iobjectHwnd(window), GWL_STYLE) & WS_CHILD)) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    } else {
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        OffsetRect(&r, -work.left, -work.top);
    }
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right - r.left;
    rect[3] = r.bottom - r.top;
    return true;
}

// True only when the window actually holds the focus afterwards.
bool focus(uintptr_t window) {
    SetFocus(iobjectHwnd(window));
    return GetFocus() == iobjectHwnd(window);
}

void show(uintptr_t window, bool on) {
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(iobjectHwnd(window), on ? SW_SHOWNA : SW_HIDE);
}

void style(uintptr_t window, uint32_t bits, bool on) {
    // Read, change and write back, so the style bits not in `bits` stay as they are.
    const auto now = static_cast<uint32_t>(GetWindowLongA(iobjectHwnd(window), GWL_STYLE));
    SetWindowLongA(iobjectHwnd(window), GWL_STYLE,
                   static_cast<LONG>(on ? now | bits : now & ~bits));
}

// Asks the window under the pointer to hit-test, set its cursor and see a mouse move, as if the
// pointer had moved. A cursor change then shows without the user moving the mouse.
void refreshCursor() {
    POINT at;
    if (!GetCursorPos(&at)) return;
    HWND under = WindowFromPoint(at);
    if (!under) return;
    const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    ScreenToClient(under, &at);
    SendMessageA(under, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
}

void frameMetrics(YiFrameMetrics* m) {
    // Frames are drawn with a dialog frame around titled windows since version 4.
    const bool newShell = LOBYTE(LOWORD(GetVersion())) >= 4;
    *m = YiFrameMetrics{GetSystemMetrics(SM_CXBORDER),
                        GetSystemMetrics(SM_CYBORDER),
                        GetSystemMetrics(SM_CXDLGFRAME),
                        GetSystemMetrics(SM_CYDLGFRAME),
                        GetSystemMetrics(SM_CXFRAME),
                        GetSystemMetrics(SM_CYFRAME),
                        GetSystemMetrics(SM_CYCAPTION),
                        GetSystemMetrics(SM_CYMENU),
                        GetSystemMetrics(SM_CXVSCROLL),
                        GetSystemMetrics(SM_CYHSCROLL),
                        newShell};
}

void iobjectActivate(uintptr_t window) {
    SetActiveWindow(iobjectHwnd(window));
}

uintptr_t owner(uintptr_t window) {
    return reinterpret_cast<uintptr_t>(GetWindow(iobjectHwnd(window), GW_OWNER));
}

// Setting GWLP_HWNDPARENT on a top-level window changes its owner.
void setOwner(uintptr_t window, uintptr_t owner) {
    SetWindowLongPtrA(iobjectHwnd(window), GWLP_HWNDPARENT, static_cast<LONG_PTR>(owner));
}

// Gives 0 when nothing has the focus, when the focused window belongs to another process, or when
// it is neither `within` nor one of its descendants. The object ID otherwise comes from
// YIM_GETOBJECTID, which YiSubclassProc answers.
PK_ID focusObject(uintptr_t within) {
    HWND focused = GetFocus();
    if (!focused) return 0;
    DWORD process = 0;
    GetWindowThreadProcessId(focused, &process);
    if (process != GetCurrentProcessId()) return 0;
    if (within && focused != iobjectHwnd(within) && !IsChild(iobjectHwnd(within), focused))
        return 0;
    return static_cast<PK_ID>(SendMessageA(focused, YIM_GETOBJECTID, 0, 0));
}

bool toClient(uintptr_t window, int32_t point[2]) {
    POINT at{point[0], point[1]};
    if (!window || !ScreenToClient(iobjectHwnd(window), &at)) return false;
    point[0] = at.x;
    point[1] = at.y;
    return true;
}

void workArea(int32_t size[2]) {
    RECT work{};
    // Falls back to the whole screen when the work area cannot be read or is empty.
    if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left) {
        size[0] = work.right - work.left;
        size[1] = work.bottom - work.top;
        return;
    }
    size[0] = GetSystemMetrics(SM_CXSCREEN);
    size[1] = GetSystemMetrics(SM_CYSCREEN);
}

// Filled by position, so the order must follow the fields of `YiNativeOps`.
constexpr YiNativeOps kIobjectOps = {
    iobjectCreate,   iobjectDestroy, enable,       invalidate,      place, iobjectSubclass,
    iobjectInstance, iobjectLook3d,  keyModifiers, iobjectMeasure,  focus, show,
    style,           refreshCursor,  frameMetrics, iobjectActivate, owner, setOwner,
    focusObject,     toClient,       workArea};

// A window with no previous procedure gets default processing.
LRESULT iobjectCallPrev(uintptr_t prev, const YiMsg* m) {
    if (!prev) return DefWindowProcA(iobjectHwnd(m->window), m->message, m->wParam, m->lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(prev), iobjectHwnd(m->window), m->message,
                           m->wParam, m->lParam);
}

// The control goes: its own procedure comes back, its cursor peer goes, and the object
// forgets the window (a later destroy request finds none to destroy). This is done at the
// window's last message, not at WM_DESTROY: a WM_DESTROY sent by anyone to a live control
// would otherwise make the object forget a window that stays, which then leaks and is doubled
// when the object makes its peer again.
LRESULT destroyed(void* object, YiFilterArgs* args) {
    // The control's own procedure sees its last message before it is taken back.
    const LRESULT result = iobjectCallPrev(args->prevProc, args->msg);
    HWND w = iobjectHwnd(args->msg->window);
    if (args->prevProc) SetWindowLongPtrA(w, GWLP_WNDPROC, static_cast<LONG_PTR>(args->prevProc));
    if (YiWindowData* data = YiWindowDataOf(object)) {
        YiDestroyById(data->ownCursor);
        data->ownCursor = data->effCursor = 0;
        data->window = 0;
        data->prevProc = 0;
    }
    return result;
}

} // namespace

bool YiSetEffectiveCursor(void* object, const YiMsg* m) {
    // The hit-test code is a signed 16-bit value (HTERROR is negative), and the high word is the
    // mouse message. Anywhere other than the client area or an error area is left to default
    // processing, which sets the frame cursors.
    const auto hit = static_cast<int16_t>(LOWORD(m->lParam));
    if (hit != HTCLIENT && hit != HTERROR) return false;
    YiWindowData* data = YiWindowDataOf(object);
    const uintptr_t native = data && data->effCursor
                                 ? static_cast<uintptr_t>(YiInqval(data->effCursor, YA_wsidata, 0))
                                 : 0;
    // Without an effective cursor that has a native handle, false lets the control pick its own
    // cursor.
    if (!native) return false;
    SetCursor(reinterpret_cast<HCURSOR>(native));
    const UINT mouse = HIWORD(m->lParam);
    // A button pressed over an error area also beeps.
    if (hit == HTERROR &&
        (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN))
        MessageBeep(0xFFFFFFFF);
    return true;
}

namespace {

// Help asked for a control of ours: its object gets the help event.
LRESULT help(const YiMsg* m) {
    const auto* info = reinterpret_cast<const HELPINFO*>(m->lParam);
    // Help info that is missing or too short is taken as handled, with no event.
    if (!info || info->cbSize < sizeof(HELPINFO)) return 1;
    const bool menu = info->iContextType == HELPINFO_MENUITEM;
    // Menu items whose IDs do not fit in 16 bits are not treated as objects. Control IDs are
    // masked down to 16 bits.
    if (!menu || info->iCtrlId <= 0xFFFF) {
        const PK_ID id = YiWsiIdToObject(static_cast<unsigned>(info->iCtrlId) & 0xFFFF);
        if (YObjectLockGuard lock = YObjectLockGuard::ifLive(id))
            YiQueueEvent(YEB_HELP, lock.object());
    }
    // Menu help ends the menu mode.
    if (menu) SendMessageA(iobjectHwnd(m->window), WM_CANCELMODE, 0, 0);
    return 1;
}

// In edit mode a click on an edited peer selects it instead of working the control.
bool editClick(void* object, const YiMsg* m, LRESULT* result) {
    if (!YiEditedPeer(object)) return false;
    // Client coordinates are signed, so clicks left of or above the control give negative values.
    const auto x = static_cast<int16_t>(LOWORD(m->lParam));
    const auto y = static_cast<int16_t>(HIWORD(m->lParam));
    switch (m->message) {
    case WM_LBUTTONDOWN: SetFocus(iobjectHwnd(m->window)); break;
    case WM_LBUTTONUP: YiQueueEventPos(YEB_SELECT, object, x, y); break;
    case WM_LBUTTONDBLCLK: YiQueueEventPos(YEB_DBSELECT, object, x, y); break;
    default: return false;
    }
    *result = 0;
    return true;
}

} // namespace

const YiNativeOps& YiNative() {
    return kIobjectOps;
}

LRESULT CALLBACK YiSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    // Window ID and handle queries are answered by the parent, not by the control.
    if (message == YIM_GETWINDOWID || message == YIM_GETWINDOWHWND)
        return SendMessageA(GetParent(window), message, wParam, lParam);
    // Only a child window has a control ID: a top-level one keeps its menu in that slot.
    const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
    const PK_ID id =
        child ? YiWsiIdToObject(static_cast<unsigned>(GetDlgCtrlID(window)) & 0xFFFF) : 0;
    YiMsg msg{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    // A top-level peer has no control ID: its own window procedure knows its object.
    if (message == YIM_GETOBJECTID)
        return id ? static_cast<LRESULT>(id) : iobjectCallPrev(YiPrevProcOf(window), &msg);
    // A control whose object is gone, or never was, still works through its previous procedure.
    const LRESULT result = YObjectIsLive(id) ? YiMonitorCall(YI_OBJ_MONITOR, id, &msg)
                                             : iobjectCallPrev(YiPrevProcOf(window), &msg);
    // The window's last message: whatever took it, the window keeps nothing after.
    if (message == WM_NCDESTROY) YiPrevProcForget(window);
    return result;
}

intptr_t YiObjectFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    LRESULT result = 0;
    switch (m->message) {
    // Handled at WM_NCDESTROY for the reason given on `destroyed`.
    case WM_NCDESTROY: return destroyed(object, args);
    case WM_SETCURSOR:
        // Returning 1 stops the system from setting another cursor.
        if (YiSetEffectiveCursor(object, m)) return 1;
        break;
    case WM_HELP: return help(m);
    case WM_NOTIFY:
    case WM_COMMAND:
        // Commands and notifications go to the object named by the low word of wParam, a control
        // ID.
        return YiNotify(YiWsiIdToObject(LOWORD(m->wParam)), m->message, m->wParam, m->lParam);
    default:
        if (editClick(object, m, &result)) return result;
    }
    // Everything not taken above, including the WM_SETCURSOR cases with no effective cursor, goes
    // to the control's own procedure.
    return iobjectCallPrev(args->prevProc, m);
}
