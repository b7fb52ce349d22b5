// Win32 side of `control`: the host window class "TPK_ControlServer", in which an
// implementation shows its control and the control's child. The window's word 0 holds the
// object's ID; its frame is a ring as wide as the implementation's border, hatched white on
// black; the children's messages go back to their objects, and the keys move the focus as in
// any container.
#include <windows.h>

#include <cstdint>

#include "file/error.h"
#include "object/controls/control.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/controls/icontrol.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inavi.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/imonitor.h"
#include "wsi/wsi.h"
#include "wsimsw/controls/icontrol.h"
#include "wsimsw/controls/ipoptext.h"
#include "wsimsw/visual/iaggreg.h"

namespace {
constexpr const char* kModule = "wsi/icontrol";

// Event bits the host window queues.

// The class icon: the program's own, else the system's (which is never destroyed).
class YiControlIconHolder {
  public:
    YiControlIconHolder() {
        icon_ = LoadIconA(GetModuleHandleA(nullptr), "TPK_DefIcon");
        own_ = icon_ != nullptr;
        if (!icon_) icon_ = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    }
    ~YiControlIconHolder() {
        if (own_) DestroyIcon(icon_);
    }
    YiControlIconHolder(const YiControlIconHolder&) = delete;
    YiControlIconHolder& operator=(const YiControlIconHolder&) = delete;
    HICON icon() const { return icon_; }

  private:
    HICON icon_ = nullptr;
    bool own_ = false;
};
YiControlIconHolder* icontrolIcons = nullptr;

HWND icontrolHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID icontrolObjectOf(HWND window) {
    return static_cast<PK_ID>(static_cast<uint32_t>(GetWindowLongA(window, 0)));
}

// --- painting --------------------------------------------------------------------------------

void icontrolPaint(PK_ID object, uintptr_t window) {
    PAINTSTRUCT ps;
    HWND w = icontrolHwnd(window);
    HDC dc = BeginPaint(w, &ps);
    if (!dc) return;
    auto brush = reinterpret_cast<HBRUSH>(YiInqval(object, YA_XTile, 0));
    RECT r{};
    GetClientRect(w, &r);
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    EndPaint(w, &ps);
}

uintptr_t icontrolBrush() {
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    UnrealizeObject(brush);
    return reinterpret_cast<uintptr_t>(brush);
}

constexpr YiControlSideOps kIcontrolOps = {icontrolPaint, icontrolBrush};

// The ring between the window's outline and the client area, in a diagonal hatch.
void icontrolPaintRing(HWND window, int border) {
    HDC dc = GetWindowDC(window);
    if (!dc) return;
    RECT outer{};
    GetWindowRect(window, &outer);
    OffsetRect(&outer, -outer.left, -outer.top);
    RECT inner = outer;
    InflateRect(&inner, -border, -border);
    ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
    static const WORD kHatch[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kHatch);
    HBRUSH brush = bits ? CreatePatternBrush(bits) : nullptr;
    if (brush) {
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        FillRect(dc, &outer, brush);
        DeleteObject(brush);
    }
    if (bits) DeleteObject(bits);
    ReleaseDC(window, dc);
}

LRESULT icontrolCalcSize(HWND window, WPARAM wParam, LPARAM lParam, int border) {
    const LRESULT result = DefWindowProcA(window, WM_NCCALCSIZE, wParam, lParam);
    if (!lParam) return result;
    RECT* client = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                          : reinterpret_cast<RECT*>(lParam);
    InflateRect(client, -border, -border);
    if (client->right < client->left) client->right = client->left;
    if (client->bottom < client->top) client->bottom = client->top;
    return result;
}

// --- focus and keys --------------------------------------------------------------------------

HWND icontrolWindowOfObject(PK_ID id) {
    return icontrolHwnd(static_cast<uintptr_t>(id ? YiInqval(id, YA_wsidata, 0) : 0));
}

// The focus goes on to the implementation's focus child, else to the first child that takes
// it.
void icontrolPassFocus(void* object, YiControlImpl* impl) {
    HWND target = nullptr;
    if (const PK_ID child = impl->focusChild()) target = icontrolWindowOfObject(child);
    if (!target)
        target = icontrolWindowOfObject(
            YiNaviGroupEdge(YiNaviObjects(), YHeader(object)->id, YINE_FOCUSABLE));
    if (target && IsWindow(target)) SetFocus(target);
}

// A target found by a key takes the focus and is told with its rectangle.
bool icontrolFocusTarget(PK_ID from, const YiNaviStep& step) {
    const uintptr_t target = YiNaviTarget(from, step);
    if (!target) return false;
    HWND w = icontrolHwnd(target);
    SetFocus(w);
    RECT r{};
    GetWindowRect(w, &r);
    YiInqval(static_cast<PK_ID>(SendMessageA(w, YIM_GETOBJECTID, 0, 0)), YA_ObjAtCoor,
             reinterpret_cast<intptr_t>(&r));
    return true;
}

// True when the key was used: moved the focus, or went to the parent window.
bool icontrolNavigate(HWND window, PK_ID from, const YiMsg& m, const YiNaviStep& step) {
    switch (step.move) {
    case YiNaviMove::None: return false;
    case YiNaviMove::Swallow: return true;
    case YiNaviMove::ToParent:
        SendMessageA(GetParent(window), m.message, m.wParam, m.lParam);
        return true;
    default: return icontrolFocusTarget(from, step);
    }
}

bool icontrolKeyDown(HWND window, PK_ID from, const YiMsg& m) {
    const uint8_t mods = YiAccelModifiers() & (YIKM_ALT | YIKM_CONTROL | YIKM_SHIFT);
    if ((m.wParam == VK_PRIOR || m.wParam == VK_NEXT) && (mods == 0 || mods == YIKM_CONTROL)) {
        SendMessageA(GetParent(window), m.message, m.wParam, m.lParam);
        return true;
    }
    return icontrolNavigate(window, from, m,
                            YiNaviKeyDown(static_cast<uint32_t>(m.wParam), YiAccelModifiers()));
}

// --- messages of the children ------------------------------------------------------------------

// The help event of the child the record names: a window's by its control ID, a menu item's by
// its ID (a handle past 16 bits names none).
LRESULT icontrolHelp(HWND window, LPARAM lParam) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (!info) return 1;
    PK_ID child = 0;
    if (info->iContextType == HELPINFO_WINDOW) {
        child = YiWsiIdToObject(static_cast<unsigned>(info->iCtrlId) & 0xFFFF);
    } else if (info->iContextType == HELPINFO_MENUITEM) {
        const auto item = reinterpret_cast<uintptr_t>(info->hItemHandle);
        if (item <= 0xFFFF) child = YiWsiIdToObject(static_cast<unsigned>(item));
        SendMessageA(window, WM_CANCELMODE, 0, 0);
    }
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(child);
    if (lock) YiQueueEvent(YEB_HELP, lock.object());
    return 1;
}

// A click in the dialog editor selects the control at the position in its parent's terms.
bool icontrolEditClick(void* object, const YiMsg& m) {
    if (!YEditMode() || YObjectPeerMode(object) != 2) return false;
    const intptr_t origin = YiControlInqval(object, YA_CalcOrigin, 0);
    const auto x = static_cast<int16_t>(LOWORD(m.lParam) + static_cast<int16_t>(origin & 0xFFFF));
    const auto y = static_cast<int16_t>(HIWORD(m.lParam) + static_cast<int16_t>(origin >> 16));
    YiQueueEventPos(m.message == WM_LBUTTONUP ? YEB_SELECT : YEB_DBSELECT, object, x, y);
    return true;
}

void icontrolCloseDropDown() {
    if (HWND combo = YiPoptextModule().dropped) SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// The message table of a host window with its object locked and an implementation.
bool icontrolMessage(void* object, YiControlImpl* impl, const YiMsg& m, LRESULT* result) {
    HWND window = icontrolHwnd(m.window);
    const PK_ID id = YHeader(object)->id;
    intptr_t routed = 0;
    *result = 0;
    switch (m.message) {
    case WM_SETFOCUS: icontrolPassFocus(object, impl); return true;
    case WM_PAINT: impl->paint(m.window); return true;
    case WM_NCCALCSIZE:
        *result = icontrolCalcSize(window, m.wParam, m.lParam, impl->borderWidth());
        return true;
    case WM_NCPAINT: icontrolPaintRing(window, impl->borderWidth()); return true;
    case WM_HELP: *result = icontrolHelp(window, m.lParam); return true;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: icontrolCloseDropDown(); return false;
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return icontrolEditClick(object, m);
    case WM_KEYDOWN:
        if (!icontrolKeyDown(window, id, m)) return false;
        *result = 1;
        return true;
    case WM_CHAR: {
        const YiNaviStep step = YiNaviChar(static_cast<uint32_t>(m.wParam), YiAccelModifiers());
        if (!icontrolNavigate(window, id, m, step)) return false;
        *result = 1;
        return true;
    }
    default:
        if (!YiAggregRoute(object, &m, &routed)) return false;
        *result = routed;
        return true;
    }
}
} // namespace

const YiControlSideOps& YiControlSide() {
    return kIcontrolOps;
}

LRESULT CALLBACK YiControlServerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    switch (message) {
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto id =
            cs ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cs->lpCreateParams)) : 0u;
        SetWindowLongA(window, 0, static_cast<LONG>(id));
        break;
    }
    case YIM_GETWINDOWID:
    case YIM_GETOBJECTID: return static_cast<LRESULT>(icontrolObjectOf(window));
    case YIM_GETWINDOWHWND: return reinterpret_cast<LRESULT>(window);
    default: break;
    }
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(icontrolObjectOf(window));
    YiControlImpl* impl = lock ? YiControlImplOf(lock.object()) : nullptr;
    LRESULT result = 0;
    const YiMsg m{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
    if (impl && icontrolMessage(lock.object(), impl, m, &result)) return result;
    return DefWindowProcA(window, message, wParam, lParam);
}

int YiControlRegister() {
    if (!icontrolIcons) icontrolIcons = new YiControlIconHolder;
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = YiControlServerProc;
    wc.cbWndExtra = 4; // the object's ID
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = icontrolIcons->icon();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = YI_CONTROL_SERVER_CLASS;
    if (RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return 1;
    return Y_RAISE(YE_RegisterClass, 0);
}

void YiControlExit() {
    delete icontrolIcons;
    icontrolIcons = nullptr;
}
