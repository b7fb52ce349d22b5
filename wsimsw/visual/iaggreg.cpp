// Win32 side of `aggreg`: a child control tells its parent window what happens to it, and
// asks it for colours and drawing. The container's window hands each such message to the
// object named by the control ID.
#include "wsimsw/visual/iaggreg.h"

#include <windows.h>

#include "object/core/slot.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iplain.h"

namespace {
HWND iaggregHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID childOfId(unsigned controlId) {
    return YiWsiIdToObject(controlId & 0xFFFF);
}

PK_ID childOfWindow(intptr_t window) {
    return childOfId(static_cast<unsigned>(GetDlgCtrlID(reinterpret_cast<HWND>(window))));
}

bool iaggregLook3d(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data && data->look3d;
}

// The 3-D library (for a container in the 3-D look) or the system answers first; a nonzero
// answer of the child wins.
intptr_t colorRequest(void* object, const YiMsg* m) {
    intptr_t result = iaggregLook3d(object) ? YiCtl3dCtlColor(m->message, m->wParam, m->lParam) : 0;
    if (!result) result = DefWindowProcA(iaggregHwnd(m->window), m->message, m->wParam, m->lParam);
    const intptr_t child = YiNotify(childOfWindow(m->lParam), m->message, m->wParam, m->lParam);
    return child ? child : result;
}

// The control ID of an owner-drawn control: none (0) for a menu item.
unsigned ownerDrawnId(const YiMsg* m) {
    if (!m->lParam) return 0;
    if (m->message == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(m->lParam);
        return item->CtlType == ODT_MENU ? 0 : item->CtlID;
    }
    const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(m->lParam);
    return item->CtlType == ODT_MENU ? 0 : item->CtlID;
}
} // namespace

bool YiIsColorRequest(uint32_t message) {
    constexpr uint32_t kWmCtlColor = 0x0019; // the one colour request of old
    return message == kWmCtlColor || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

bool YiAggregRoute(void* object, const YiMsg* m, intptr_t* result) {
    switch (m->message) {
    case WM_COMMAND: // a menu or accelerator command for the container selects it (notify)
    case WM_NOTIFY:
        *result = YiNotify(childOfId(LOWORD(m->wParam)), m->message, m->wParam, m->lParam);
        return true;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        const unsigned id = ownerDrawnId(m);
        if (!id) return false;
        *result = YiNotify(childOfId(id), m->message, m->wParam, m->lParam);
        return true;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!m->lParam) return false; // the window's own bars
        *result = YiNotify(childOfWindow(m->lParam), m->message, m->wParam, m->lParam);
        return true;
    default:
        if (!YiIsColorRequest(m->message)) return false;
        *result = colorRequest(object, m);
        return true;
    }
}

intptr_t YiAggregFilter(void* object, YiFilterArgs* args) {
    intptr_t result = 0;
    if (YiAggregRoute(object, args->msg, &result)) return result;
    return YiPlainFilter(object, args);
}
