// Win32 side of `plain`, what every native control of a visible object does alike: tooltips
// for its `.toolhelp`, moves and sizes the window system made, the focus event, the navigation
// and clipboard keys, the start of a drag, status help and the Alt-key menu counter. What is
// left goes to the filter of `object`.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/visual/objbase.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inavi.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/iwsiid.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsimsw/controls/imenu.h"
#include "wsimsw/resources/idataexch.h"

namespace {
constexpr UINT_PTR kDragTimer = 0x444D;
constexpr uint32_t kIplainNoFocusEvent = 0x10000000; // filter flag: WM_SETFOCUS queues nothing
constexpr uint32_t kFromMove = 0x200000;             // geometry flag: applied after a user move
constexpr int kMaxChildTools = 64;                   // bound on `.ChildHandles` answers
constexpr size_t kTipChars = 512;

// Tool registration of a peer (YiPlainData::tooltip): in which tooltip window.
enum : uint32_t { kToolNone = 0, kToolMain = 1, kToolAlways = 2 };

struct PlainState {
    HWND tips = nullptr;       // the tooltip window
    HWND alwaysTips = nullptr; // shows tips also for inactive windows (the editor's)
    UINT dragDelay = 200;      // ms a still press waits before it starts a drag
    int dragMinDist = 2;       // pixels a move with the button down may go without a drag
    int altCounter = -1;       // Alt-key menu counter: -1 none, else menus shown so far
    char tipA[kTipChars] = "";
    wchar_t tipW[kTipChars] = L"";
};
PlainState iplainState;

HWND iplainHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID iplainIdOf(void* object) {
    return YHeader(object)->id;
}

const YPlainPart* plainPart(void* object) {
    return &static_cast<YPlainRecord*>(object)->plain;
}

bool mapped(void* object) {
    return YiObjectPart(object)->flags & YOB_REAL_VISIBLE;
}

// --- tooltips ----------------------------------------------------------------------------

HWND tipsOf(uint32_t registration) {
    return registration == kToolAlways ? iplainState.alwaysTips : iplainState.tips;
}

// A tool of the object in one of its windows; flags 0: the text is asked for when shown.
TOOLINFOA toolFor(HWND window, uint16_t wsiId) {
    TOOLINFOA ti{};
    ti.cbSize = TTTOOLINFOA_V1_SIZE;
    ti.hwnd = window;
    ti.uId = wsiId;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    GetClientRect(window, &ti.rect);
    return ti;
}

// Sends `message` for the tool of the peer and of every window of its `.ChildHandles`.
void eachTool(void* object, HWND tips, UINT message) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!tips || !data->window) return;
    TOOLINFOA ti = toolFor(iplainHwnd(data->window), data->wsiId);
    SendMessageA(tips, message, 0, reinterpret_cast<LPARAM>(&ti));
    for (int k = 0; k < kMaxChildTools; ++k) {
        const auto child = static_cast<uintptr_t>(YiInqvalOf(object, YA_ChildHandles, k));
        if (!child) break;
        ti = toolFor(iplainHwnd(child), data->wsiId);
        SendMessageA(tips, message, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void addTools(void* object, YiPlainData* data) {
    const uint32_t where = YiEditedPeer(object) && iplainState.alwaysTips ? kToolAlways : kToolMain;
    if (!tipsOf(where)) return;
    eachTool(object, tipsOf(where), TTM_ADDTOOLA);
    data->tooltip = where;
}

void removeTools(void* object, YiPlainData* data) {
    if (data->tooltip == kToolNone) return;
    eachTool(object, tipsOf(data->tooltip), TTM_DELTOOLA);
    data->tooltip = kToolNone;
}

void hideTip() {
    if (iplainState.tips) SendMessageA(iplainState.tips, TTM_POP, 0, 0);
}

// Mouse messages let the tooltip window see where the pointer is.
void relayMouse(void* object, const YiMsg* m) {
    const YiPlainData* data = YiPlainDataOf(object);
    if (m->message < WM_MOUSEMOVE || m->message > WM_MBUTTONDBLCLK || !data->tooltip) return;
    MSG msg{iplainHwnd(m->window), m->message, m->wParam, m->lParam, 0, {}};
    SendMessageA(tipsOf(data->tooltip), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// --- drag start --------------------------------------------------------------------------

void dragCancel(HWND window, YiPlainData* data) {
    if (data->dragTimer) KillTimer(window, kDragTimer);
    data->dragTimer = 0;
}

// The pending drag starts for an object with a source; a refused or failed one beeps.
void dragStart(void* object, HWND window, YiPlainData* data) {
    dragCancel(window, data);
    if (plainPart(object)->source && !YiDragStart(object, window)) YiPlainRefuse();
}

void dragMessage(void* object, const YiMsg* m) {
    YiPlainData* data = YiPlainDataOf(object);
    HWND window = iplainHwnd(m->window);
    const int x = static_cast<int16_t>(LOWORD(m->lParam));
    const int y = static_cast<int16_t>(HIWORD(m->lParam));
    constexpr WPARAM buttons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
    switch (m->message) {
    case WM_LBUTTONDOWN:
        if ((m->wParam & buttons) != MK_LBUTTON) return;
        data->dragX = x;
        data->dragY = y;
        data->dragTimer = SetTimer(window, kDragTimer, iplainState.dragDelay, nullptr);
        return;
    case WM_MOUSEMOVE:
        if (!data->dragTimer || !(m->wParam & MK_LBUTTON)) return;
        if (std::abs(x - data->dragX) > iplainState.dragMinDist ||
            std::abs(y - data->dragY) > iplainState.dragMinDist)
            dragStart(object, window, data);
        return;
    case WM_LBUTTONUP: dragCancel(window, data); return;
    default: return;
    }
}

// The drag timer ran out: the drag starts when the pointer is still over the window.
void dragExpired(void* object, HWND window) {
    YiPlainData* data = YiPlainDataOf(object);
    if (!data->dragTimer) {
        KillTimer(window, kDragTimer);
        return;
    }
    POINT p{};
    if (GetCursorPos(&p) && WindowFromPoint(p) == window)
        dragStart(object, window, data);
    else
        dragCancel(window, data);
}

// --- keys --------------------------------------------------------------------------------

uint8_t plainMods() {
    return YiAccelModifiers() & (YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY);
}

// The clipboard message a key down stands for, 0 for none.
UINT clipboardKey(WPARAM key, uint8_t mods) {
    if (mods == YI_MOD_CTRL) {
        switch (key) {
        case VK_INSERT:
        case 'C': return WM_COPY;
        case 'V': return WM_PASTE;
        case 'X': return WM_CUT;
        default: return 0;
        }
    }
    if (mods == YI_MOD_SHIFTKEY) {
        if (key == VK_INSERT) return WM_PASTE;
        if (key == VK_DELETE) return WM_CUT;
    }
    return 0;
}

// Page up and down of a control that does not scroll that way go to the parent window.
bool pageToParent(HWND window, WPARAM key, uint8_t mods) {
    if (key != VK_PRIOR && key != VK_NEXT) return false;
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (mods == 0) return !(style & WS_VSCROLL);
    if (mods == YI_MOD_CTRL) return !(style & WS_HSCROLL);
    return false;
}

// A window that took the focus is brought into view: the scrolled containers around it
// scroll until its rectangle shows.
void bringIntoView(HWND target) {
    const auto id = static_cast<PK_ID>(SendMessageA(target, YIM_GETOBJECTID, 0, 0));
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!lock || !YiWindowDataOf(lock.object())) return;
    const PK_ID parent = YiObjectPart(lock.object())->parent;
    RECT r{};
    GetWindowRect(target, &r);
    YiInqval(parent, YA_ObjAtCoor, reinterpret_cast<intptr_t>(&r));
}

// Carries out a navigation step from the object: true when the key was used.
bool navigate(void* object, const YiMsg* m, const YiNaviStep& step) {
    if (step.move == YiNaviMove::None) return false;
    if (step.move == YiNaviMove::Swallow) return true;
    if (step.move == YiNaviMove::ToParent) {
        SendMessageA(GetParent(iplainHwnd(m->window)), m->message, m->wParam, m->lParam);
        return true;
    }
    const uintptr_t target = YiNaviTarget(iplainIdOf(object), step);
    if (!target) return false;
    SetFocus(iplainHwnd(target));
    bringIntoView(iplainHwnd(target));
    return true;
}

bool iplainKeyDown(void* object, const YiMsg* m) {
    const uint8_t mods = plainMods();
    HWND window = iplainHwnd(m->window);
    if (pageToParent(window, m->wParam, mods)) {
        SendMessageA(GetParent(window), m->message, m->wParam, m->lParam);
        return true;
    }
    if (const UINT clip = clipboardKey(m->wParam, mods)) {
        SendMessageA(window, clip, 0, 0);
        return true;
    }
    return navigate(object, m, YiNaviKeyDown(static_cast<uint32_t>(m->wParam), YiAccelModifiers()));
}

// --- the rest ------------------------------------------------------------------------------

bool isContainerPeer(void* object) {
    const YClassRecord* cls = YHeader(object)->cls;
    return YClassDerives(cls, &YWindowClassRec) || YClassDerives(cls, &YGroupboxClassRec);
}

void focusGained(void* object, const YiFilterArgs* args) {
    if (!mapped(object) || isContainerPeer(object)) return;
    YiInqvalOf(object, YA_focus, static_cast<intptr_t>(iplainIdOf(object)));
    if (!(args->flags & kIplainNoFocusEvent)) YiQueueEvent(YEB_FOCUS, object);
}

// A move or size the window system made becomes the object's attributes and events.
LRESULT iplainMoved(void* object, YiFilterArgs* args) {
    if (YiSelfChange || !mapped(object)) return YiObjectFilter(object, args);
    const auto asked = static_cast<uint32_t>(YiMoved(object, args));
    YiObjectFilter(object, args);
    if (asked & (YISF_RELAYOUT | YISF_PARENTLAYOUT)) {
        uint32_t flags = (asked & (YISF_RELAYOUT | YISF_PARENTLAYOUT)) | kFromMove;
        if (YiEditedPeer(object)) flags |= YISF_FRAME;
        YiApplyGeometry(object, flags);
    }
    YiPlainData* data = YiPlainDataOf(object);
    if (args->msg->message == WM_SIZE && data->tooltip) {
        TOOLINFOA ti = toolFor(iplainHwnd(args->msg->window), YiWindowDataOf(object)->wsiId);
        SendMessageA(tipsOf(data->tooltip), TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
    }
    return 0;
}

// Status help of the item of a menu selection, or of none when the menu closed.
void menuSelect(void* object, const YiMsg* m) {
    if (HIWORD(m->wParam) == 0xFFFF && !m->lParam) {
        YiInqvalOf(object, YA_SetModComplex, 0);
        return;
    }
    PK_ID help = 0;
    if (const YObjectLockGuard item = YObjectLockGuard::ifLive(YiWsiIdToObject(LOWORD(m->wParam))))
        if (YiWindowDataOf(item.object())) help = YiObjectPart(item.object())->statusHelp;
    if (help) YiInqvalOf(object, YA_SetModSimple, static_cast<intptr_t>(help));
}

// The peer of the object a popup menu belongs to.
uintptr_t menuOwnerWindow(PK_ID menu) {
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(menu);
    const PK_ID owner = lock ? YiObjectPart(lock.object())->parent : 0;
    const YObjectLockGuard held = YObjectLockGuard::ifLive(owner);
    const YiWindowData* data = held ? YiWindowDataOf(held.object()) : nullptr;
    return data ? data->window : 0;
}

// The Alt key: pressed, the counter starts; released alone, the next popup menu up the parent
// chain shows at the top left of its owner; a missing one ends the walk. True when a menu
// showed: the key is used up (the system's own menu-bar mode does not follow).
bool altKey(void* object, const YiMsg* m) {
    if (m->wParam != VK_MENU) return false;
    if (m->message == WM_SYSKEYDOWN) {
        iplainState.altCounter = 0;
        hideTip();
        return false;
    }
    if (iplainState.altCounter < 0 || (plainMods() & ~YI_MOD_ALT)) return false;
    const int next = iplainState.altCounter + 1;
    const auto menu = static_cast<PK_ID>(YiInqvalOf(object, YA_menu, next));
    const uintptr_t owner = menu ? menuOwnerWindow(menu) : 0;
    if (!owner) {
        iplainState.altCounter = -1;
        return false;
    }
    iplainState.altCounter = next;
    return YiPopupMenu(object, owner, 0, 0, next) != 0;
}

LRESULT nativeMessage(void* object, YiFilterArgs* args, bool* done) {
    const YiMsg* m = args->msg;
    *done = true;
    switch (m->message) {
    case WM_MOVE:
    case WM_SIZE: return iplainMoved(object, args);
    case WM_SETFOCUS: focusGained(object, args); break;
    case WM_KEYDOWN:
        if (iplainKeyDown(object, m)) return 1;
        break;
    case WM_CHAR:
        if (navigate(object, m, YiNaviChar(static_cast<uint32_t>(m->wParam), YiAccelModifiers())))
            return 0;
        break;
    case WM_TIMER:
        if (m->wParam == kDragTimer) {
            dragExpired(object, iplainHwnd(m->window));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: dragMessage(object, m); break;
    default: break;
    }
    *done = false;
    return 0;
}
} // namespace

intptr_t YiPlainFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    relayMouse(object, m);
    if (args->flags & YIFA_SUBCLASSED) {
        bool done = false;
        const LRESULT result = nativeMessage(object, args, &done);
        if (done) return result;
    }
    switch (m->message) {
    case WM_NCHITTEST: YiInqvalOf(object, YA_SetModSimple, 0); break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (altKey(object, m)) return 0;
        break;
    case WM_MENUSELECT: menuSelect(object, m); break;
    case WM_RBUTTONDOWN:
        if ((m->wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == MK_RBUTTON) {
            hideTip();
            iplainState.altCounter = -1;
            if (YiPopupMenu(object, m->window, GET_X_LPARAM(m->lParam), GET_Y_LPARAM(m->lParam), 1))
                iplainState.altCounter = 0;
        }
        break;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        if (YiNotify(iplainIdOf(object), m->message, m->wParam, m->lParam)) return 0;
        break;
    default: break;
    }
    return YiObjectFilter(object, args);
}

void YiPlainTool(void* object, YiTool op) {
    YiPlainData* data = YiPlainDataOf(object);
    if (!data) return;
    const bool wanted = plainPart(object)->toolhelp != 0;
    if (op == YiTool::Remove || (op == YiTool::Update && !wanted)) {
        removeTools(object, data);
    } else if (data->tooltip == kToolNone) {
        if (wanted) addTools(object, data);
    } else if (op == YiTool::Update) {
        eachTool(object, tipsOf(data->tooltip), TTM_UPDATETIPTEXTA);
    }
}

bool YiPlainTipText(void* object, uint32_t message, intptr_t lParam) {
    if (message != WM_NOTIFY || !lParam) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == TTN_SHOW || header->code == TTN_POP) return true;
    if (header->code != TTN_NEEDTEXTA && header->code != TTN_NEEDTEXTW) return false;
    YiToolhelpText(object, iplainState.tipA, sizeof iplainState.tipA);
    if (header->code == TTN_NEEDTEXTA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        info->hinst = nullptr;
        info->szText[0] = '\0';
        info->lpszText = iplainState.tipA;
        return true;
    }
    if (!MultiByteToWideChar(CP_ACP, 0, iplainState.tipA, -1, iplainState.tipW,
                             static_cast<int>(std::size(iplainState.tipW))))
        iplainState.tipW[0] = L'\0';
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    info->hinst = nullptr;
    info->szText[0] = L'\0';
    info->lpszText = iplainState.tipW;
    return true;
}

void YiPlainRefuse() {
    MessageBeep(0);
}

namespace {
bool ownFileIs(const char* name) {
    char path[MAX_PATH] = "";
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (!n || n >= sizeof path) return false;
    const char* base = strrchr(path, '\\');
    return lstrcmpiA(base ? base + 1 : path, name) == 0;
}

HWND makeTips(DWORD style) {
    return CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}
} // namespace

void YiPlainInit() {
    iplainState.tips = makeTips(0);
    if (ownFileIs("tpked2.exe")) iplainState.alwaysTips = makeTips(TTS_ALWAYSTIP);
    iplainState.dragDelay = GetProfileIntA("windows", "DragDelay", 200);
    iplainState.dragMinDist = static_cast<int>(GetProfileIntA("windows", "DragMinDist", 2));
    iplainState.altCounter = -1;
}

void YiPlainExit() {
    YiClipboardFlush();
    if (iplainState.alwaysTips) DestroyWindow(iplainState.alwaysTips);
    if (iplainState.tips) DestroyWindow(iplainState.tips);
    iplainState.tips = iplainState.alwaysTips = nullptr;
}
