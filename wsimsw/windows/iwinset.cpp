// Win32 attribute updates of a window: a first pass before the group box's (what must not reach
// it, or asks for a new peer), a second after it (the frame's style, show state, icon,
// activation). An entry's status says done or failed (YUPD_DONE, YUPD_FAILED).
#include <windows.h>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "wsi/core/ientries.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"
#include "wsimsw/windows/iwinint.h"

namespace {
constexpr const char* kModule = "wsi/iwindow";

// Turns the peer handle kept as an integer back into an HWND; a zero handle gives a null HWND,
// which the passes read as "no peer yet".
HWND iwinsetHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

// The state both passes share, built once per task in YiWindowSetval; `kind` is tested both as a
// bit set (YIWF_CHILD) and as a whole value (YIWK_CHILD, YIWK_MDICHILD).
struct Pass {
    void* object;
    YiFrameWindowData* data;
    HWND window; // null before the peer exists
    YWindowPart* part;
    uint8_t kind;
};

// In edit mode a dialog box is not treated as modal, so activating it is not refused.
bool modalBox(const Pass& p) {
    return (p.part->style & YWS_DIALOGBOX) && !YEditMode();
}

// Raises the prohibited-attribute error and marks the entry failed; callers also return
// YUPD_FAILED because the entry's status is then set from their result.
void refuse(YWsiUpdate& u) {
    Y_RAISE(YE_AttrGetProhib, 1);
    u.status = YUPD_FAILED;
}

// `.sensitive`: a dialog box stays sensitive; another top-level window only records the change
// while a modal window exists, the modal chain keeps its native state.
uint8_t firstSensitive(const Pass& p, YWsiUpdate& u) {
    YObjectPart* base = YiObjectPart(p.object);
    const bool wanted = base->flags & YOB_SENSITIVE_VALUE;
    // A dialog box refuses to become insensitive, and its peer is enabled again so the native
    // state matches the refused change.
    if ((p.part->style & YWS_DIALOGBOX) && !wanted) {
        refuse(u);
        if (p.window) EnableWindow(p.window, TRUE);
        return YUPD_FAILED;
    }
    // Child windows, and all windows while no modal window exists, stay waiting so the group box's
    // handler takes the entry.
    if ((p.kind & YIWF_CHILD) || !YiModalCurrent()) return YUPD_WAITING;
    const PK_ID parent = base->parent;
    // Real sensitivity needs the wanted value and, when there is a parent, a really sensitive
    // parent: wanted true with a parent answering false gives off.
    const bool on = wanted && (!parent || YObjectQuery(parent, YA_real_sensitive, 0));
    base->flags =
        on ? base->flags | YOB_REAL_SENSITIVE : base->flags & ~uint32_t{YOB_REAL_SENSITIVE};
    // A window that turns insensitive has its peer handed to the modal chain, which keeps the
    // native state.
    if (!on && p.window) YiWindowReownModal(reinterpret_cast<uintptr_t>(p.window));
    return YUPD_DONE;
}

uint8_t firstDialogbox(const Pass& p, YWsiUpdate& u) {
    const bool on = p.part->style & YWS_DIALOGBOX;
    // A child window with a peer cannot become a dialog box: the style bit is taken back and the
    // entry fails.
    if (on && (p.kind & YIWF_CHILD) && p.window) {
        p.part->style &= ~uint32_t{YWS_DIALOGBOX};
        refuse(u);
        return YUPD_FAILED;
    }
    // Without a peer, or in edit mode, there is nothing native to change yet.
    if (YEditMode() || !p.window) return YUPD_WAITING;
    const PK_ID id = YHeader(p.object)->id;
    if (on) {
        YiWindowBeginModal(id);
        SetActiveWindow(p.window);
    } else {
        SetWindowLongPtrA(p.window, GWLP_HWNDPARENT, 0);
        YiWindowEndModal(id);
    }
    return YUPD_WAITING; // the style follows in the second pass
}

uint8_t firstTitlebar(const Pass& p, YiTask* task) {
    const bool on = p.part->style & YWS_TITLEBAR;
    // An MDI child must keep its title bar, so removing it fails without an error. A plain child
    // gains one in place; every other case asks for a new peer, and then YiWindowSetval skips the
    // second pass.
    if (p.kind == YIWK_MDICHILD && !on) return YUPD_FAILED;
    if (p.kind == YIWK_CHILD && on) return YUPD_DONE;
    task->flags |= YISF_RECREATE;
    return YUPD_DONE;
}

// `.options`: clipping and the three-dimensional look are made with the peer.
uint8_t firstOptions(const Pass& p, YiTask* task) {
    // Without a peer there is nothing to compare, and a later peer takes its clipping and look
    // when it is made.
    if (!p.window) return YUPD_WAITING;
    const bool clip = !(p.part->flags & YWN_NO_CLIPPING_VALUE);
    const bool clipNow = GetWindowLongA(p.window, GWL_STYLE) & WS_CLIPCHILDREN;
    const bool look = p.part->flags & YWN_USE_3D_VALUE;
    const bool lookNow = p.data->nodebox.aggreg.plain.operable.window.look3d != 0;
    // For example, when NO_CLIPPING is set but the peer has WS_CLIPCHILDREN, clip is false and
    // clipNow is true, so the peer is recreated.
    if (clip != clipNow || look != lookNow) task->flags |= YISF_RECREATE;
    return YUPD_WAITING; // the help entry changes the style in the second pass
}

// Relies on the position attributes being numbered as one unbroken range from YA_xleft to
// YA_yauto.
bool isPosition(uint16_t a) {
    return a >= YA_xleft && a <= YA_yauto;
}

// A maximized window given a new position or size is no longer maximized; the system's
// geometry is reported unless it is iconic.
void firstPosition(const Pass& p) {
    if (!(p.part->style & YWS_MAXIMIZED)) return;
    p.part->style &= ~uint32_t{YWS_MAXIMIZED};
    if (p.window) {
        // The native maximize bit is cleared straight in the style word, without a ShowWindow
        // call.
        SetWindowLongA(p.window, GWL_STYLE, GetWindowLongA(p.window, GWL_STYLE) & ~WS_MAXIMIZE);
        if (!(p.part->style & YWS_ICONIC)) YiWindowReportGeometry(p.object);
    }
}

void iwinsetFirstPass(const Pass& p, YiTask* task) {
    bool position = false;
    // Entries that already have a status are skipped. Several position attributes in one task
    // cause a single firstPosition call, through the `position` flag.
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_sensitive:
        case YA_real_sensitive: u.status = firstSensitive(p, u); break;
        case YA_title:
            if (p.window) {
                char title[512];
                YiTextShown(p.part->title, title, sizeof title);
                SetWindowTextA(p.window, title);
            }
            u.status = YUPD_DONE;
            break;
        case YA_dialogbox: u.status = firstDialogbox(p, u); break;
        case YA_titlebar: u.status = firstTitlebar(p, task); break;
        case YA_options: u.status = firstOptions(p, task); break;
        default:
            if (isPosition(u.attribute) && !position) {
                position = true;
                firstPosition(p);
            }
            break;
        }
    }
}

bool zoomed(const Pass& p) {
    return p.window && IsZoomed(p.window);
}

// `.active`: only true can be applied, on a shown and really sensitive window.
uint8_t secondActive(const Pass& p, YWsiUpdate& u) {
    // Activation needs a peer; there is nothing to activate before one exists.
    if (!p.window) return YUPD_FAILED;
    const bool isMdiChild = p.kind == YIWK_MDICHILD;
    HWND client = isMdiChild ? GetParent(p.window) : nullptr;
    const bool activeNow =
        isMdiChild ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) == p.window
                   : GetActiveWindow() == p.window;
    // The recorded active state is refreshed from the system before any check, so it is updated
    // even when the request then fails.
    p.data->active = activeNow;
    // The object layer keeps no value of its own: the entry's first index is the wanted state.
    if (!u.i) return YUPD_FAILED;
    const YObjectPart* base = YiObjectPart(p.object);
    // A hidden window, or one that is not really sensitive, cannot be activated.
    if (!IsWindowVisible(p.window) || !(base->flags & YOB_REAL_SENSITIVE)) return YUPD_FAILED;
    if (isMdiChild) {
        SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(p.window), 0);
        return YUPD_DONE;
    }
    const PK_ID modal = YiModalCurrent(), self = YHeader(p.object)->id;
    // A modal dialog box that is not the current modal window is refused with an error.
    if (modalBox(p) && modal != self) {
        refuse(u);
        return YUPD_FAILED;
    }
    // Another window waits behind the modal one; the modal window itself comes forward.
    const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (modal && modal != self) {
        const auto behind = static_cast<uintptr_t>(YiInqval(modal, YA_WinHandle, 0));
        // The window is placed just below the modal window's peer in the z-order, without being
        // activated.
        SetWindowPos(p.window, iwinsetHwnd(behind), 0, 0, 0, 0, keep);
        return YUPD_DONE;
    }
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    // When the foreground belongs to another process, the window goes just below it without
    // activation, and YiWindowToTop records its handle.
    if (foreground && process != GetCurrentProcessId()) {
        SetWindowPos(p.window, foreground, 0, 0, 0, 0, keep);
        YiWindowToTop = reinterpret_cast<uintptr_t>(p.window);
        return YUPD_DONE;
    }
    BringWindowToTop(p.window);
    return YUPD_DONE;
}

void secondPass(const Pass& p, YiTask* task) {
    bool restyle = false, geometry = false;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        // The dialog box entry is taken even with a status set, since the first pass leaves it
        // waiting for its style; one that failed there stays failed.
        if (u.status && u.attribute != YA_dialogbox) continue;
        switch (u.attribute) {
        case YA_titlefgc:
        case YA_titlebgc:
        case YA_menufgc:
        // Title and menu colours cannot be applied here, so these entries always fail.
        case YA_menubgc: u.status = YUPD_FAILED; break;
        case YA_closeable:
        case YA_moveable:
            YiWindowSysMenu(p.object);
            u.status = YUPD_DONE;
            break;
        case YA_sizeable:
            restyle = geometry = true;
            // A zoomed window is shown at its normal size again, without activation, when its
            // sizeability changes.
            if (zoomed(p)) ShowWindow(p.window, SW_SHOWNOACTIVATE);
            u.status = YUPD_DONE;
            break;
        case YA_iconic:
            if (p.window)
                ShowWindow(p.window,
                           p.part->style & YWS_ICONIC ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
            u.status = YUPD_DONE;
            break;
        case YA_iconifyable:
        case YA_options:
            restyle = true;
            u.status = YUPD_DONE;
            break;
        case YA_dialogbox:
            if (u.status != YUPD_FAILED) {
                restyle = true;
                u.status = YUPD_DONE;
            }
            break;
        case YA_minheight:
        case YA_minwidth:
        case YA_maxheight:
        case YA_maxwidth:
        case YA_borderwidth:
        case YA_vwidth:
        case YA_vheight:
        case YA_xraster:
        case YA_yraster:
        case YA_reffont:
            geometry = true;
            u.status = YUPD_DONE;
            break;
        case YA_icon:
            if (p.window) {
                YiWindowSetIcon(p.object);
                if (IsIconic(p.window)) InvalidateRect(p.window, nullptr, TRUE);
            }
            u.status = YUPD_DONE;
            break;
        case YA_ignorecursor:
            YiCursorDistribute(p.object);
            u.status = YUPD_DONE;
            break;
        case YA_maximized:
            // Maximizing requires a sizeable window. Clearing the flag on a zoomed peer restores
            // it natively; otherwise the layout is redone.
            if (!(p.part->style & YWS_SIZEABLE)) {
                u.status = YUPD_FAILED;
            } else {
                if (!(p.part->style & YWS_MAXIMIZED) && zoomed(p))
                    ShowWindow(p.window, SW_SHOWNOACTIVATE);
                else
                    geometry = true;
                u.status = YUPD_DONE;
            }
            break;
        case YA_active: u.status = secondActive(p, u); break;
        default: break;
        }
    }
    // Style changes are gathered over all entries and applied once; the frame is marked only when
    // the native style really changed.
    if (restyle && YiWindowRestyle(p.object)) task->flags |= YISF_FRAME;
    if (geometry) task->flags |= YISF_PARENTLAYOUT | YISF_SIZE;
}
} // namespace

bool YiWindowRestyle(void* object) {
    const YiWindowData* peer = YiWindowDataOf(object);
    // Without a peer there is no native style to change, so the result is false.
    if (!peer || !peer->window) return false;
    HWND w = iwinsetHwnd(peer->window);
    const YiStyleBits now{static_cast<uint32_t>(GetWindowLongA(w, GWL_STYLE)),
                          static_cast<uint32_t>(GetWindowLongA(w, GWL_EXSTYLE))};
    const YiWindowFacts facts = YiWindowFactsOf(object);
    const YiStyleBits bits = YiWindowStyle(facts, now, {false, YEditMode() != 0});
    // The disabled bit belongs to the modal chain once the window exists; the border to
    // `.borderwidth`.
    uint32_t style = (bits.style & ~YI_WS_DISABLED) | (now.style & YI_WS_DISABLED);
    if (facts.border) style |= WS_BORDER;
    // When nothing differs, the native style words are left alone.
    if (style == now.style && bits.exStyle == now.exStyle) return false;
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(style));
    SetWindowLongA(w, GWL_EXSTYLE, static_cast<LONG>(bits.exStyle));
    // A live status bar whose peer is realized is destroyed and created again after the frame's
    // style changes.
    if (const PK_ID bar = YiWindowPartOf(object).statusbar; bar && YObjectIsLive(bar)) {
        YObjectLockGuard lock(bar);
        if (YWsiFlags(lock.object()) & YWSI_REALIZED) {
            YiDestroyNative(lock.object(), 0);
            YiCreateNative(lock.object(), 0, 0);
        }
    }
    return true;
}

namespace {
// The window's menus follow its real sensitivity.
void iwinsetPassSensitivity(const Pass& p) {
    const YIdVector& menus = p.part->menus;
    // Each live, realized menu gets one real_sensitive entry through YiSetvalDirect; dead or
    // unrealized menus are skipped.
    for (uint16_t k = 0; k < menus.count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(menus.data[k]);
        if (!lock || !(YWsiFlags(lock.object()) & YWSI_REALIZED)) continue;
        YWsiUpdate u{YA_real_sensitive, 0, 0, 0, 0};
        YiSetvalDirect(lock.object(), &u, 1, 0);
    }
}
} // namespace

int YiWindowSetval(YiTask* task) {
    void* object = task->object;
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const uintptr_t window = data->nodebox.aggreg.plain.operable.window.window;
    const Pass p{object, data, iwinsetHwnd(window), &YiWindowPartOf(object),
                 data->nodebox.windowFlags};
    // The order is the first pass, then the group box's handler, then the second pass. A requested
    // recreation returns the group box's count at once.
    iwinsetFirstPass(p, task);
    int marked = YiGroupboxHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    secondPass(p, task);
    // When the window is not maximized afterwards, YiWindowKeepNormal is called.
    if (!(p.part->style & YWS_MAXIMIZED)) YiWindowKeepNormal(object);
    // The menus are updated once, however many sensitivity entries the task holds.
    for (int k = 0; k < task->count; ++k)
        if (task->updates[k].attribute == YA_sensitive ||
            task->updates[k].attribute == YA_real_sensitive) {
            iwinsetPassSensitivity(p);
            break;
        }
    // The result counts every entry that has any status, done or failed, after both passes.
    marked = 0;
    for (int k = 0; k < task->count; ++k)
        if (task->updates[k].status) ++marked;
    return marked;
}
