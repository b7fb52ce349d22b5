// The menus that are no entries of another menu: a window's menu bar, built from its menu
// children and taken down before the window goes, and the popup menu an object shows on a
// right click.
#include <windows.h>

#include "file/error.h"
#include "object/controls/menu.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/windows/window.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"
#include "wsi/windows/iwindow.h"
#include "wsimsw/controls/imenu.h"

// --- popup menus ---------------------------------------------------------------------------

namespace {
constexpr const char* kModule = "wsi/imenu";
bool tracking = false; // one popup menu at a time

HMENU imenubarMenu(uintptr_t handle) {
    return reinterpret_cast<HMENU>(handle);
}

// A popup menu that is shown and sensitive in a really sensitive object.
bool showable(void* menuObject) {
    const uint32_t flags = YiObjectPart(menuObject)->flags;
    const PK_ID parent = YiObjectPart(menuObject)->parent;
    return YHeader(menuObject)->cls == &YMenuboxClassRec && (flags & YOB_SHOWN) &&
           (flags & YOB_SENSITIVE_VALUE) && (!parent || YObjectQuery(parent, YA_real_sensitive, 0));
}
} // namespace

int YiPopupMenu(void* object, uintptr_t window, int x, int y, int index) {
    const auto id = static_cast<PK_ID>(YiInqvalOf(object, YA_menu, index));
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!lock || tracking || !showable(lock.object()) || !YiWindowDataOf(lock.object())) return 0;
    const HWND w = reinterpret_cast<HWND>(window);
    const HMENU popup = CreatePopupMenu();
    if (!popup) return Y_RAISE(YE_SysError, 1);
    tracking = true;
    SetCapture(w);
    const int made = YiCreateNative(lock.object(), reinterpret_cast<uintptr_t>(popup), 0);
    UINT command = 0;
    if (made) {
        POINT at{x, y};
        ClientToScreen(w, &at);
        // The command comes back here, while its item still has its peer.
        command = static_cast<UINT>(
            TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, w, nullptr));
    }
    ReleaseCapture();
    if (command) YiNotify(YiWsiIdToObject(command), WM_COMMAND, command, 0);
    YiDestroyNative(lock.object(), YICF_KEEPSENSITIVE);
    DestroyMenu(popup);
    tracking = false;
    return made;
}

// --- the window's menu bar ------------------------------------------------------------------

void YiWindowMenuBar(void* object, bool build) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    if (!data) return;
    const HWND frame = reinterpret_cast<HWND>(data->nodebox.aggreg.plain.operable.window.window);
    const YIdVector& menus = static_cast<YWindowRecord*>(object)->window.menus;
    ++YiSelfChange;
    if (build) {
        if (menus.count && frame && !(data->nodebox.windowFlags & YIWF_CHILD)) {
            HMENU bar = GetMenu(frame); // an MDI frame has its empty one already
            if (!bar) bar = CreateMenu();
            data->menuBar = reinterpret_cast<uintptr_t>(bar);
            YiMenuBuildingBar = true;
            for (uint16_t k = 0; k < menus.count; ++k) {
                YObjectLockGuard lock = YObjectLockGuard::ifLive(menus.data[k]);
                if (!lock || !YiWindowDataOf(lock.object())) continue;
                if (!(YiObjectPart(lock.object())->flags & YOB_SHOWN)) continue;
                YiCreateNative(lock.object(), data->menuBar, 0);
            }
            YiMenuBuildingBar = false;
            SetMenu(frame, bar);
        }
    } else {
        // The entries go first, while the bar they stand in still exists.
        for (int k = menus.count - 1; k >= 0; --k) {
            YObjectLockGuard lock = YObjectLockGuard::ifLive(menus.data[k]);
            if (lock && (YWsiFlags(lock.object()) & YWSI_REALIZED))
                YiDestroyNative(lock.object(), 0);
        }
        if (data->menuBar) {
            if (frame && IsWindow(frame) && GetMenu(frame) == imenubarMenu(data->menuBar))
                SetMenu(frame, nullptr);
            DestroyMenu(imenubarMenu(data->menuBar));
            data->menuBar = 0;
        }
    }
    --YiSelfChange;
}
