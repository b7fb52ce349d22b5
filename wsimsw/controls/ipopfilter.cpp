// The messages of a pop-up text's combo box and of its children: the keys that open, close
// and browse the list, Escape restoring the chosen entry, colours and the background, and
// the children's subclass procedures, which find their object through the box and leave
// messages that come after it died to the child's own procedure.
#include <windows.h>

#include <algorithm>

#include "object/core/slot.h"
#include "object/visual/objbase.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/imonitor.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"
#include "wsimsw/controls/ipoptext.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/visual/iprevproc.h"

namespace {
// Filter flag: the focus gained queues no `focus` (the box's CBN_SETFOCUS queues the one).
constexpr uint32_t kIpopfilterNoFocusEvent = 0x10000000;

HWND ipopfilterHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

LRESULT ipopfilterCallPrev(const YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    if (!args->prevProc)
        return DefWindowProcA(ipopfilterHwnd(m->window), m->message, m->wParam, m->lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(args->prevProc), ipopfilterHwnd(m->window),
                           m->message, m->wParam, m->lParam);
}

YiPopLook ipopfilterLook(void* object) {
    return YiPoptextLook(object);
}

void showList(HWND combo, bool open) {
    SendMessageA(combo, CB_SHOWDROPDOWN, open, 0);
}

// Escape: the chosen entry is shown again and the list closes, queuing nothing.
intptr_t escape(void* object, HWND combo) {
    YiPoptextState& s = YiPoptextModule();
    s.escaping = true;
    YiPoptextShowActive(object);
    if (ipopfilterLook(object) != YiPopLook::List) showList(combo, false);
    s.escaping = false;
    return 1;
}

// The background of the 'LB' look is its parent's.
intptr_t eraseBackground(void* object, HWND combo, HDC dc) {
    RECT r{};
    GetClientRect(combo, &r);
    const PK_ID parent = YiObjectPart(object)->parent;
    HBRUSH brush = nullptr;
    if (const YObjectLockGuard lock = YObjectLockGuard::ifLive(parent))
        brush =
            reinterpret_cast<HBRUSH>(YiColorSetDC(lock.object(), reinterpret_cast<uintptr_t>(dc)));
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    return 1;
}

intptr_t color(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    const YiWindowData* data = YiWindowDataOf(object);
    intptr_t result = data && data->look3d ? YiCtl3dCtlColor(m->message, m->wParam, m->lParam) : 0;
    if (!result) result = YiEditableFilter(object, args);
    const intptr_t brush = YiColorSetDC(object, m->wParam);
    return brush ? brush : result;
}

intptr_t ipopfilterKeyDown(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    HWND combo = ipopfilterHwnd(m->window);
    const YiPopLook l = ipopfilterLook(object);
    const bool open = YiPoptextDropped(combo);
    switch (m->wParam) {
    case VK_ESCAPE: return escape(object, combo);
    case VK_SPACE:
        if (l != YiPopLook::Drop) break;
        showList(combo, !open);
        return 1;
    case VK_UP:
    case VK_DOWN:
        if (l == YiPopLook::List || open) return ipopfilterCallPrev(args);
        showList(combo, true);
        return 1;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME: return ipopfilterCallPrev(args);
    case VK_F4:
        if (l == YiPopLook::List) break;
        showList(combo, !open);
        return 1;
    case VK_RETURN:
        // An open list is closed by the box itself, which takes its choice.
        if (open) return ipopfilterCallPrev(args);
        [[fallthrough]];
    default:
        if (l == YiPopLook::Drop) return YiPlainFilter(object, args);
        break;
    }
    return YiEditableFilter(object, args);
}

intptr_t charTyped(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    if (ipopfilterLook(object) != YiPopLook::Drop) return YiEditableFilter(object, args);
    if (m->wParam <= ' ') return YiPlainFilter(object, args);
    HWND combo = ipopfilterHwnd(m->window);
    if (!YiPoptextDropped(combo)) showList(combo, true);
    return ipopfilterCallPrev(args); // the box's incremental search
}

intptr_t sysKeyDown(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    HWND combo = ipopfilterHwnd(m->window);
    if ((m->wParam == VK_UP || m->wParam == VK_DOWN) && ipopfilterLook(object) != YiPopLook::List &&
        !YiPoptextDropped(combo)) {
        showList(combo, true);
        return 1;
    }
    return YiEditableFilter(object, args);
}

// Subclasses a child of a look, keeping its own procedure by window (once: a second
// subclass of the same child keeps what the first kept).
void ipopfilterSubclass(HWND child, WNDPROC proc) {
    if (!child) return;
    const auto was = SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    if (reinterpret_cast<WNDPROC>(was) != proc) YiPrevProcKeep(child, static_cast<uintptr_t>(was));
}

// Whether a message of a child goes to the box (the engine's own questions, and the keys
// the box handles for it).
bool forBox(void* object, const MSG& m) {
    if (m.message >= 0x6FFD && m.message <= 0x6FFF) return true;
    if (m.message != WM_KEYDOWN) return false;
    switch (m.wParam) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_F4: return true;
    case VK_RETURN: return ipopfilterLook(object) == YiPopLook::Drop;
    default: return false;
    }
}

LRESULT own(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? CallWindowProcA(proc, window, message, wParam, lParam)
                : DefWindowProcA(window, message, wParam, lParam);
}

// The object of a child's box, by the box's control ID; 0 without a box.
PK_ID boxObject(HWND combo) {
    return combo ? YiWsiIdToObject(static_cast<unsigned>(GetDlgCtrlID(combo)) & 0xFFFF) : 0;
}

// A child's message: its object found through the box and locked for the call (only when
// the object's window is that box); a message after the object died goes to the child's own
// procedure, which is forgotten with the child's last message.
template <typename Route>
LRESULT childMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Route route) {
    const auto proc = reinterpret_cast<WNDPROC>(YiPrevProcOf(window));
    // The box's requests to its list (each entry of a fill is one) are no input to filter.
    if (message >= LB_ADDSTRING && message <= LB_GETLISTBOXINFO)
        return own(proc, window, message, wParam, lParam);
    YiDispatchScope scope;
    HWND combo = GetParent(window);
    LRESULT result = 0;
    if (message >= 0x6FFD && message <= 0x6FFF) {
        result = combo ? SendMessageA(combo, message, wParam, lParam) : 0;
    } else if (YObjectLockGuard lock = YObjectLockGuard::ifLive(boxObject(combo));
               lock && YiPoptextWindow(lock.object()) == combo) {
        result = route(lock.object(), proc, MSG{window, message, wParam, lParam, 0, {}});
    } else {
        result = own(proc, window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) YiPrevProcForget(window);
    return result;
}
} // namespace

intptr_t YiPoptextFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    if (ipopfilterHwnd(m->window) != YiPoptextWindow(object)) return YiEditableFilter(object, args);
    const YiPopLook l = ipopfilterLook(object);
    if (YiIsColorRequest(m->message)) return color(object, args);
    switch (m->message) {
    case WM_SIZE: {
        const intptr_t result = YiEditableFilter(object, args);
        HWND edit = GetDlgItem(ipopfilterHwnd(m->window), YI_POPTEXT_EDIT_ID);
        if (l != YiPopLook::Drop && edit && GetFocus() != edit)
            SendMessageA(ipopfilterHwnd(m->window), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
        return result;
    }
    case WM_SETFOCUS:
        if (l != YiPopLook::Drop) args->flags |= kIpopfilterNoFocusEvent;
        return YiEditableFilter(object, args);
    case WM_ERASEBKGND:
        if (l != YiPopLook::List) break;
        return eraseBackground(object, ipopfilterHwnd(m->window), reinterpret_cast<HDC>(m->wParam));
    case WM_GETMINMAXINFO: {
        const intptr_t result = YiEditableFilter(object, args);
        if (YiEditedPeer(object) && m->lParam) {
            auto* info = reinterpret_cast<MINMAXINFO*>(m->lParam);
            info->ptMinTrackSize.x =
                std::max<LONG>(info->ptMinTrackSize.x, YiPoptextModule().button + 1);
        }
        return result;
    }
    case WM_KEYDOWN: return ipopfilterKeyDown(object, args);
    case WM_CHAR: return charTyped(object, args);
    case WM_SYSKEYDOWN: return sysKeyDown(object, args);
    case WM_COMMAND:
        if (HIWORD(m->wParam) || m->lParam) return ipopfilterCallPrev(args);
        break;
    case WM_LBUTTONDOWN:
        if (YiEditedPeer(object)) return ipopfilterCallPrev(args);
        break;
    case WM_LBUTTONUP:
        if (YiEditedPeer(object)) {
            YiEditableFilter(object, args);
            return ipopfilterCallPrev(args);
        }
        break;
    default: break;
    }
    return YiEditableFilter(object, args);
}

void YiPoptextSubclassChildren(void* object) {
    HWND combo = YiPoptextWindow(object);
    if (!combo) return;
    const YiPopLook l = ipopfilterLook(object);
    if (l != YiPopLook::Drop)
        ipopfilterSubclass(GetDlgItem(combo, YI_POPTEXT_EDIT_ID), YiPoptextEditProc);
    if (l == YiPopLook::List)
        ipopfilterSubclass(GetDlgItem(combo, YI_POPTEXT_LIST_ID), YiPoptextListProc);
}

LRESULT CALLBACK YiPoptextEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return childMessage(
        window, message, wParam, lParam, [&](void* object, WNDPROC proc, const MSG& m) {
            if (forBox(object, m)) return SendMessageA(GetParent(window), message, wParam, lParam);
            if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN))
                return own(proc, window, message, wParam, lParam);
            if (ipopfilterLook(object) == YiPopLook::Drop)
                return own(proc, window, message, wParam, lParam);
            YiMsg msg{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
            const uint32_t flags =
                YIFA_SUBCLASSED | (message == WM_SETFOCUS ? kIpopfilterNoFocusEvent : 0);
            YiFilterArgs args{&msg, reinterpret_cast<uintptr_t>(proc), flags};
            return static_cast<LRESULT>(YiEditableFilter(object, &args));
        });
}

LRESULT CALLBACK YiPoptextListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return childMessage(
        window, message, wParam, lParam, [&](void* object, WNDPROC proc, const MSG&) {
            if (ipopfilterLook(object) != YiPopLook::List)
                return own(proc, window, message, wParam, lParam);
            YiMsg msg{reinterpret_cast<uintptr_t>(window), message, wParam, lParam};
            YiFilterArgs args{&msg, reinterpret_cast<uintptr_t>(proc), YIFA_SUBCLASSED};
            return static_cast<LRESULT>(YiPlainFilter(object, &args));
        });
}
