// Win32 window side of the class `window`: the frame window class and its icon, making a
// window object's frame (top-level, MDI frame with its MDI client, child or MDI child), showing
// and placing it, taking it down, and the inquiries the window answers itself. The two passes
// of attribute updates live in wsimsw/windows/iwinset.cpp; what the window leaves goes to the group
// box.
#include "wsimsw/windows/iwindow.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "file/error.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/ilayout.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwinint.h"

namespace {
constexpr const char* kModule = "wsi/iwindow";
// Passed as the MDI client's idFirstChild, so the client numbers its MDI children upward from this
// id.
constexpr UINT kFirstMdiChildId = 0x8000;
// Task flag bits tested by iwindowGeometry: a request with none of them set goes to the group box
// unchanged.
constexpr uint32_t kGeometryCarried = 0x80000 | 0x800;

// The icon that frames show when they have no icon tile of their own. YiWindowRegister loads it
// from the module's resources; YiWindowInit falls back to the system application icon.
HICON iwindowFrameIcon = nullptr;
// True when iwindowFrameIcon is the system icon taken in YiWindowInit. YiWindowExit destroys the
// icon only while this is false.
bool frameIconShared = false;

HWND iwindowHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID iwindowIdOf(void* object) {
    return YHeader(object)->id;
}

PK_ID iwindowParentOf(void* object) {
    return YiObjectPart(object)->parent;
}

// A live object whose class derives from `window`. 0 and dead ids never count.
bool iwindowIsWindow(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClass(id), &YWindowClassRec);
}

// A parent with a label table of its own: a module or a dialog.
bool isModule(PK_ID id) {
    // 0 or a dead id is no module, so a window with such a parent is never made top-level on that
    // account.
    if (!id || !YObjectIsLive(id)) return false;
    const YClassRecord* cls = YObjectClass(id);
    return YClassDerives(cls, &YModuleClassRec) || YClassDerives(cls, &YDialogClassRec);
}

// The MDI client of a window, 0 when it is no MDI frame.
uintptr_t mdiClientOf(PK_ID window) {
    // ifLive gives an empty guard for a dead id, and that answers 0.
    YObjectLockGuard lock = YObjectLockGuard::ifLive(window);
    if (!lock) return 0;
    const YiNodeboxData* data = YiNodeboxDataOf(lock.object());
    // Only a node box flagged exactly YIWK_MDIFRAME has its client read. Any other kind answers 0
    // even when its client field is set.
    return data && data->windowFlags == YIWK_MDIFRAME ? data->client : 0;
}

// The native handle of the current modal window, or 0 when nothing is modal. iwindowAttach uses it
// to slide new windows behind that window.
uintptr_t modalWindow() {
    const PK_ID modal = YiModalCurrent();
    return modal ? static_cast<uintptr_t>(YiInqval(modal, YA_WinHandle, 0)) : 0;
}

// The title converted to the window code page, bounded by the buffer.
void titleOf(void* object, char* out, size_t capacity) {
    YiTextShown(YiWindowPartOf(object).title, out, capacity);
}

// The kind a window is made as. The parent may have to become an MDI frame first: then its
// peer is made again, with this window as its MDI child.
enum class Kind { Top, Child, MdiChild, ParentRemade };

Kind iwindowKindOf(void* object) {
    const PK_ID parent = iwindowParentOf(object);
    // A module or dialog parent makes a top-level window, even if it is also a window.
    if (isModule(parent)) return Kind::Top;
    // A parent that is neither a module nor a window is reported, and the window is still made as
    // a plain child.
    if (!iwindowIsWindow(parent)) {
        YReport('E', "Creating non MDI child window");
        return Kind::Child;
    }
    // A parent that already has an MDI client takes this window as its MDI child straight away.
    if (mdiClientOf(parent)) return Kind::MdiChild;
    YObjectLockGuard lock(parent);
    const YiWindowData* data = YiWindowDataOf(lock.object());
    // A parent without a native window, or one that is no MDI frame by its facts, takes a plain
    // child.
    if (!data || !data->window || !YiWindowIsMdiFrame(lock.object())) return Kind::Child;
    // The parent's peer is taken down before it is made again. While it is remade, this window's
    // own peer may get made as well, which iwindowCreate checks.
    YiDestroyNative(lock.object(), 0);
    YiCreateNative(lock.object(), 0, 0);
    return Kind::ParentRemade;
}

// The size in the layout's units kept within the window's limits; a size of 0 becomes a third
// of the parent's.
void clampGeometry(void* object, YiGeometry* g) {
    const YWindowPart& p = YiWindowPartOf(object);
    // Units below 1 become 1 so the divisions below never divide by zero.
    const int ux = std::max<int>(g->sizeUnitX, 1), uy = std::max<int>(g->sizeUnitY, 1);
    int w = g->cx / ux, h = g->cy / uy;
    const int w0 = w, h0 = h;
    YiWindowClampSize(&w, &h, {p.minwidth, p.minheight, p.maxwidth, p.maxheight}, g->parentWidth,
                      g->parentHeight, ux, uy);
    // Only a dimension that the clamp changed is written back, so a size that is no exact multiple
    // keeps its remainder. Example: cx 205 with unit 8 gives w 25; within limits cx stays 205, but
    // with a maximum of 20 cx becomes 160.
    if (w != w0) g->cx = w * ux;
    if (h != h0) g->cy = h * uy;
}

YiFrameMetrics metrics() {
    // Zero-initialized before the native layer fills it.
    YiFrameMetrics m{};
    YiNative().frameMetrics(&m);
    return m;
}

void toOuter(void* object, YiGeometry* g) {
    // Replaces the client rectangle in g, in place, with the outer rectangle derived from the
    // window's facts and the frame metrics. iwindowMoved goes the other way with
    // YiWindowInnerRect.
    const YiRect r =
        YiWindowOuterRect(YiWindowFactsOf(object), metrics(), {g->x, g->y, g->cx, g->cy});
    g->x = r.x;
    g->y = r.y;
    g->cx = r.cx;
    g->cy = r.cy;
}

// The window keeps its client size as its computed size: its children are laid out in it.
void keepClientSize(void* object) {
    YiPlainData* plain = YiPlainDataOf(object);
    const YiWindowData* data = YiWindowDataOf(object);
    // Nothing is kept before the peer exists.
    if (!plain || !data || !data->window) return;
    RECT r{};
    GetClientRect(iwindowHwnd(data->window), &r);
    // The client rectangle starts at 0,0, so right and bottom are the width and height. Both are
    // narrowed to int16_t.
    plain->width = static_cast<int16_t>(r.right);
    plain->height = static_cast<int16_t>(r.bottom);
}

bool makeMdiClient(void* object) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    // The frame's own peer must already exist; iwindowCreate calls this only after the group box
    // has made it.
    HWND frame = iwindowHwnd(data->nodebox.aggreg.plain.operable.window.window);
    RECT r{};
    GetClientRect(frame, &r);
    // No window menu is given for the child list; child ids start at kFirstMdiChildId.
    CLIENTCREATESTRUCT ccs{nullptr, kFirstMdiChildId};
    HWND client =
        CreateWindowExA(0, YI_MDI_CLIENT, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                        r.right, r.bottom, frame, nullptr, GetModuleHandleA(nullptr), &ccs);
    // On failure no client is stored, and the caller fails the creation.
    if (!client) return false;
    data->nodebox.client = reinterpret_cast<uintptr_t>(client);
    // An empty menu bar is set only when the frame has none yet; an existing bar is kept.
    if (!GetMenu(frame)) SetMenu(frame, CreateMenu());
    return true;
}

// One use of a tile's picture: taken (flags 0, counted) or given back.
void useTile(PK_ID tile, uint16_t code) {
    // 0 and dead tiles are skipped, so windows without an icon tile need no special case.
    if (!tile || !YObjectIsLive(tile)) return;
    YObjectLockGuard lock(tile);
    // YIT_CREATE takes one use and YIT_DESTROY gives one back, so every create sent here must be
    // matched by a destroy.
    YiSendCode(code, lock.object(), 0);
}

// The window's `.icon` when its tile is an icon, else the frame icon; the tile is used while
// the window shows it.
void setIcon(void* object) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const uintptr_t window = data->nodebox.aggreg.plain.operable.window.window;
    if (!window) return;
    const PK_ID icon = YiWindowPartOf(object).icon;
    uintptr_t handle = reinterpret_cast<uintptr_t>(iwindowFrameIcon);
    // The tile held so far is given back and the field cleared first. Calling this again therefore
    // never counts a use twice.
    useTile(std::exchange(data->icon, 0), YIT_DESTROY);
    if (icon && YObjectIsLive(icon)) {
        useTile(icon, YIT_CREATE);
        const auto own = static_cast<uintptr_t>(YiInqval(icon, YA_wsidata, 0));
        // Only a tile whose type answers 4 and that has native data is shown and kept in
        // data->icon. Otherwise the use taken just above is given back, and the frame icon is
        // shown.
        if (YiInqval(icon, YA_type, 0) == 4 && own) {
            handle = own;
            data->icon = icon;
        } else {
            useTile(icon, YIT_DESTROY);
        }
    }
    // Sent in every case, so a window whose icon tile went away falls back to the frame icon.
    SendMessageA(iwindowHwnd(window), WM_SETICON, ICON_BIG, static_cast<LPARAM>(handle));
}

int iwindowCreate(YiTask* task) {
    void* object = task->object;
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    YiCreateBody& body = task->create;
    const Kind kind = iwindowKindOf(object);
    if (kind == Kind::ParentRemade) {
        // The parent's new peer made this window's too: no second attach.
        task->flags |= YICF_NOATTACH;
        // If the remake already realized this window, there is nothing left to make.
        if (YiWindowDataOf(object)->flags & YWSI_REALIZED) return 1;
    }
    YWindowPart& part = YiWindowPartOf(object);
    // A window whose parent was remade is made as an MDI child too.
    const bool mdiChild = kind == Kind::MdiChild || kind == Kind::ParentRemade;
    if (mdiChild) {
        data->nodebox.windowFlags = YIWK_MDICHILD;
        task->flags |= YICF_MDICHILD;
        // Its native parent is the parent's MDI client, not the parent's frame.
        body.parent = mdiClientOf(iwindowParentOf(object));
    } else if (kind == Kind::Child) {
        data->nodebox.windowFlags = YIWK_CHILD;
    } else {
        data->nodebox.windowFlags = YiWindowIsMdiFrame(object) ? YIWK_MDIFRAME : YIWK_TOP;
    }
    // Child kinds, those with YIWF_CHILD, may not keep YWS_DIALOGBOX. The part's stored style is
    // changed, not only this creation.
    if ((data->nodebox.windowFlags & YIWF_CHILD) && (part.style & YWS_DIALOGBOX)) {
        part.style &= ~uint32_t{YWS_DIALOGBOX};
        Y_RAISE(YE_AttrGetProhib, 1);
    }
    // The window is made hidden and outside the z-order. iwindowAttach shows it later and, where
    // needed, puts it behind the modal window.
    task->flags |= YICF_HIDDEN | YICF_KEEPZORDER;

    const YiWindowFacts facts = YiWindowFactsOf(object);
    const bool modalExists = YiModalCurrent() != 0;
    // The computed style depends on whether a modal window exists and on edit mode.
    const YiStyleBits bits = YiWindowStyle(facts, {0, 0}, {modalExists, YEditMode() != 0});
    char title[512];
    titleOf(object, title, sizeof title);
    body.block.className = YI_FRAME_WINDOW;
    body.block.title = title;
    body.block.style |= bits.style;
    body.exStyle |= bits.exStyle;
    constexpr uint32_t kFrameBits = YI_WS_POPUP | YI_WS_CAPTION | YI_WS_SYSMENU | YI_WS_THICKFRAME |
                                    YI_WS_MINIMIZEBOX | YI_WS_MAXIMIZEBOX;
    // Frame bits the computed style does not ask for are taken away from what the class chain
    // adds.
    body.removeStyle |= kFrameBits & ~bits.style & ~uint32_t{WS_BORDER}; // the border is aggreg's
    // Only MDI children keep the clipping bits.
    if (!mdiChild) body.removeStyle |= uint32_t{YI_WS_CLIPSIBLINGS} | YI_WS_CLIPCHILDREN;
    // Windows that are no child kind lose WS_CHILD.
    if (!(data->nodebox.windowFlags & YIWF_CHILD)) body.removeStyle |= YI_WS_CHILD;

    // A dialog box is never made insensitive; another window made meanwhile goes behind the
    // modal one.
    YObjectPart* base = YiObjectPart(object);
    // In edit mode a dialog-box window is treated like any other window.
    const bool dialogBox = (part.style & YWS_DIALOGBOX) && !YEditMode();
    if ((part.style & YWS_DIALOGBOX) && !(base->flags & YOB_SENSITIVE_VALUE)) {
        Y_RAISE(YE_DialInsensitiv, 1);
        base->flags |= YOB_SENSITIVE_VALUE;
    }
    // Example: a sensitive, top-level, non-dialog window made while a modal dialog is up gets
    // behindModal. A child or a dialog box never does.
    data->behindModal = !(data->nodebox.windowFlags & YIWF_CHILD) && !dialogBox && modalExists &&
                        (base->flags & YOB_SENSITIVE_VALUE);

    // The limits apply to the client size first; that size is then grown to the outer size the
    // native window is made with.
    clampGeometry(object, &body.geometry);
    toOuter(object, &body.geometry);
    if (!YiGroupboxHandler(task)) {
        // The kind is reset, so later checks for an MDI frame or an MDI child see none.
        data->nodebox.windowFlags = 0;
        return 0;
    }
    // The class chain takes the border away from a window without `.borderwidth`; a caption
    // needs it back.
    if (YiWindowRestyle(object)) {
        ++YiSelfChange;
        SetWindowPos(iwindowHwnd(data->nodebox.aggreg.plain.operable.window.window), nullptr, 0, 0,
                     0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        --YiSelfChange;
    }
    // Read after any frame change, because SWP_FRAMECHANGED recomputes the frame and so the client
    // area.
    keepClientSize(object);
    setIcon(object);
    // An MDI frame that cannot make its client fails the creation (0), although its own peer was
    // already made.
    if (data->nodebox.windowFlags == YIWK_MDIFRAME && !makeMdiClient(object)) return 0;
    YiWindowMenuBar(object, true);
    YiWindowSysMenu(object);
    // In edit mode the MDI client's class gains CS_DBLCLKS so that it receives double clicks. The
    // bit is set on the class, so every window of that class gets it.
    if (YEditMode() && data->nodebox.client)
        SetClassLongPtrA(iwindowHwnd(data->nodebox.client), GCL_STYLE,
                         GetClassLongPtrA(iwindowHwnd(data->nodebox.client), GCL_STYLE) |
                             CS_DBLCLKS);
    YiWindowKeepNormal(object);
    YiAccelRegisterReturn(object, 1);
    return 1;
}

int iwindowAttach(YiTask* task) {
    void* object = task->object;
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    // The visible status bar is made before the group box attaches the window, so its peer exists
    // before the window is placed and shown.
    if (const PK_ID bar = YiWindowPartOf(object).statusbar;
        bar && YObjectIsLive(bar) && YObjectQuery(bar, YA_visible, 0))
        YiCreateById(bar);
    if (!YiGroupboxHandler(task)) return 0;
    HWND w = iwindowHwnd(data->nodebox.aggreg.plain.operable.window.window);
    // Track sizes and the show state are set before the window is shown.
    YiWindowPlace(object);
    const YWindowPart& part = YiWindowPartOf(object);
    if ((part.style & YWS_DIALOGBOX) && !YEditMode()) {
        YiWindowBeginModal(iwindowIdOf(object)); // owned by the window that answers
    }
    // Raising YiSelfChange marks the show as the program's own; iwindowMoved, for one, then leaves
    // the geometry alone.
    ++YiSelfChange;
    if (part.style & YWS_ICONIC) {
        ShowWindow(w, SW_SHOWMINNOACTIVE);
    } else {
        // With behindModal set and a modal window up, the window goes right behind the modal one
        // in z-order. Without one, SWP_NOZORDER keeps its place.
        const HWND after = data->behindModal ? iwindowHwnd(modalWindow()) : nullptr;
        UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE;
        if (!after) flags |= SWP_NOZORDER;
        SetWindowPos(w, after, 0, 0, 0, 0, flags);
    }
    --YiSelfChange;
    // An active MDI child is activated through its client. A top-level window is raised only while
    // nothing is modal, and plain children are never raised.
    if (data->active) {
        if (data->nodebox.windowFlags == YIWK_MDICHILD)
            SendMessageA(GetParent(w), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
        else if (!(data->nodebox.windowFlags & YIWF_CHILD) && !YiModalCurrent())
            BringWindowToTop(w);
    }
    UpdateWindow(w);
    return 1;
}

int iwindowDestroy(YiTask* task) {
    void* object = task->object;
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    YiWindowData& peer = data->nodebox.aggreg.plain.operable.window;
    // The icon tile's use is given back before anything else is taken down.
    useTile(std::exchange(data->icon, 0), YIT_DESTROY);
    YiAccelRegisterReturn(object, 0);
    if (peer.window) {
        HWND w = iwindowHwnd(peer.window);
        YiWindowReownModal(peer.window);
        if (YiWindowPartOf(object).style & YWS_DIALOGBOX) YiWindowEndModal(iwindowIdOf(object));
        // The geometry is reported while the peer still exists to be read.
        YiWindowReportGeometry(object);
        // Hidden as the program's own change, before its menu bar and status bar go.
        ++YiSelfChange;
        ShowWindow(w, SW_HIDE);
        --YiSelfChange;
        YiWindowMenuBar(object, false);
        YiDestroyById(YiWindowPartOf(object).statusbar);
    }
    // An MDI child goes through its MDI client once its children are gone: the object's own
    // destroy finds no window left.
    const uintptr_t mdiChild = data->nodebox.windowFlags == YIWK_MDICHILD ? peer.window : 0;
    if (mdiChild) {
        peer.window = 0;
        peer.flags &= ~uint32_t{YIWD_MDICHILD};
    }
    // Globals naming this window are cleared, so they never point at a dead window.
    if (YiLastActiveWindow == iwindowIdOf(object)) YiLastActiveWindow = 0;
    if (data->nodebox.windowFlags == YIWK_MDIFRAME && YiCurrentMdiClient == data->nodebox.client)
        YiCurrentMdiClient = 0;
    const int result = YiGroupboxHandler(task);
    YiWindowForgetPlace(object);
    // WM_MDIDESTROY lets the MDI client take the child out of its list. Without a live client, the
    // window is destroyed directly.
    if (mdiChild) {
        const uintptr_t client = mdiClientOf(iwindowParentOf(object));
        if (client && IsWindow(iwindowHwnd(client)))
            SendMessageA(iwindowHwnd(client), WM_MDIDESTROY, static_cast<WPARAM>(mdiChild), 0);
        else
            DestroyWindow(iwindowHwnd(mdiChild));
    }
    // Reset last, so the group box's destroy above still saw the kind and the client.
    data->nodebox.client = 0;
    data->nodebox.windowFlags = 0;
    return result;
}

int iwindowGeometry(YiTask* task) {
    void* object = task->object;
    // While a frame lays out its maximized MDI child, a geometry request for that child is
    // answered as done and not applied.
    if (YiMdiChildLaidOut && YiMdiChildLaidOut == iwindowIdOf(object)) return 1;
    // Requests that carry no geometry, or that do not size, pass through unchanged.
    if (!(task->flags & kGeometryCarried) || (task->geometry.swpFlags & YI_SWP_NOSIZE))
        return YiGroupboxHandler(task);
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const PK_ID laidOut = YiMdiChildLaidOut;
    // An MDI frame marks its maximized child as being laid out for the duration. The previous mark
    // is restored at the end, so nested requests unwind correctly.
    if (data->nodebox.windowFlags == YIWK_MDIFRAME) YiMdiChildLaidOut = data->maximizedChild;
    clampGeometry(object, &task->geometry);
    // The clamped client size is saved before toOuter turns it into the frame size.
    const int32_t clientWidth = task->geometry.cx, clientHeight = task->geometry.cy;
    toOuter(object, &task->geometry);
    const int result = YiGroupboxHandler(task);
    // The peer is placed after this request: its client size is the one asked for.
    if (YiPlainData* plain = YiPlainDataOf(object)) {
        plain->width = static_cast<int16_t>(clientWidth);
        plain->height = static_cast<int16_t>(clientHeight);
    }
    YiWindowPlace(object);
    YiMdiChildLaidOut = laidOut;
    return result;
}

int iwindowMoved(YiTask* task) {
    void* object = task->object;
    // Only moves the program did not cause are converted: the frame's outer rectangle becomes the
    // client rectangle. v and h pass whether the peer currently has vertical and horizontal scroll
    // bars.
    if (!YiSelfChange) {
        YiGeometry& g = task->geometry;
        const YiWindowData* data = YiWindowDataOf(object);
        const bool v = data && (GetWindowLongA(iwindowHwnd(data->window), GWL_STYLE) & WS_VSCROLL);
        const bool h = data && (GetWindowLongA(iwindowHwnd(data->window), GWL_STYLE) & WS_HSCROLL);
        const YiRect r =
            YiWindowInnerRect(YiWindowFactsOf(object), metrics(), {g.x, g.y, g.cx, g.cy}, v, h);
        g.x = r.x;
        g.y = r.y;
        g.cx = r.cx;
        g.cy = r.cy;
    }
    return YiGroupboxHandler(task);
}

// A replayed frame event acts on the frame the way the user's did; the recorded values and
// the events are the portable step's.
int iwindowReplay(YiTask* task) {
    const YParseEventRecord* record = task->record;
    const YiWindowData* data = YiWindowDataOf(task->object);
    if (!record || !data || !data->window) return YiGroupboxHandler(task);
    HWND w = iwindowHwnd(data->window);
    const uint32_t bits = record->events;
    // Activation wins over the other bits. Iconify or deiconify is acted on only when the record
    // neither closes nor deactivates.
    if (bits & YEB_ACTIVATE) {
        BringWindowToTop(w);
    } else if (!(bits & (YEB_CLOSE | YEB_DEACTIVATE)) && (bits & (YEB_ICONIFY | YEB_DEICONIFY))) {
        ++YiSelfChange;
        ShowWindow(w, bits & YEB_ICONIFY ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
        --YiSelfChange;
    }
    // The portable step runs next; the group box gets the task only when that step does not handle
    // the record.
    return YiWindowReplay(task) ? 1 : YiGroupboxHandler(task);
}

// A key without one of its own (the Return entry) goes to the first recorded button.
int iwindowAccel(YiTask* task) {
    // A low word of all ones marks a key with no entry of its own. Other keys go to the group box,
    // and the answer names this window's peer.
    if ((task->key & 0xFFFF) != 0xFFFF) {
        const int result = YiGroupboxHandler(task);
        if (const YiWindowData* data = YiWindowDataOf(task->object)) task->window = data->window;
        return result;
    }
    const YiFrameWindowData* data = YiFrameWindowDataOf(task->object);
    // The first live button decides. 0 and dead entries are skipped, and with no live button the
    // key is left unhandled (0).
    for (const PK_ID button : data->returnButtons) {
        if (!button || !YObjectIsLive(button)) continue;
        YObjectLockGuard lock(button);
        return YiAccelHit(lock.object(), task->msg, task->key);
    }
    return 0;
}
} // namespace

YWindowPart& YiWindowPartOf(void* object) {
    // The object must be a window record; no check is made.
    return static_cast<YWindowRecord*>(object)->window;
}

int YiWindowRegister() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // The icon is loaded by name from the executable's resources and registered with the frame
    // class, using the app-workspace background. A failed registration raises YE_RegisterClass.
    iwindowFrameIcon = LoadIconA(instance, "TPK_DefIcon");
    frameIconShared = false;
    if (!YiFrameClassRegister(YI_FRAME_WINDOW, COLOR_APPWORKSPACE, iwindowFrameIcon))
        return Y_RAISE(YE_RegisterClass, 0);
    return 1;
}

int YiWindowInit() {
    // When the resource icon could not be loaded, the system application icon is used and marked
    // as shared.
    if (!iwindowFrameIcon) {
        iwindowFrameIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
        frameIconShared = true;
    }
    return 1;
}

void YiWindowExit() {
    // Only an icon loaded from the module is destroyed; the shared system icon is just forgotten.
    if (iwindowFrameIcon && !frameIconShared) DestroyIcon(iwindowFrameIcon);
    iwindowFrameIcon = nullptr;
    frameIconShared = false;
}

void YiWindowSetIcon(void* object) {
    setIcon(object);
}

uintptr_t YiWindowFrameIcon() {
    return reinterpret_cast<uintptr_t>(iwindowFrameIcon);
}

namespace {
// Where a maximized window goes while it is hidden or an icon: the screen, or an MDI child's
// MDI client, grown by the sizing frame and held to the maximum track size.
RECT maximizedRect(HWND w, const YiFrameWindowData* data, const YiFrameMetrics& m) {
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // For an MDI child, the client area of its parent (the MDI client) replaces the screen.
    if (data->nodebox.windowFlags == YIWK_MDICHILD) GetClientRect(GetParent(w), &r);
    // Example: a 1024x768 screen with a frame of 4 gives -4,-4 to 1028,772 before the track limit
    // applies.
    InflateRect(&r, m.cxFrame, m.cyFrame);
    r.right = std::min<LONG>(r.right, r.left + data->maxTrack[0]);
    r.bottom = std::min<LONG>(r.bottom, r.top + data->maxTrack[1]);
    return r;
}
} // namespace

void YiWindowPlace(void* object) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const YiWindowData& peer = data->nodebox.aggreg.plain.operable.window;
    if (!peer.window) return;
    HWND w = iwindowHwnd(peer.window);
    const YWindowPart& part = YiWindowPartOf(object);
    const YiWindowFacts facts = YiWindowFactsOf(object);
    const YiFrameMetrics m = metrics();
    // Track sizes: the outer size of the limits, in the size units of the layout.
    YiTask layout = YiTaskFor(YIT_CREATE, object, 0);
    YiLayoutOf(object, &layout);
    const int rx = std::max<int>(layout.create.geometry.sizeUnitX, 1);
    const int ry = std::max<int>(layout.create.geometry.sizeUnitY, 1);
    // Minimums below 1 count as one unit.
    const YiRect lo = YiWindowOuterRect(
        facts, m,
        {0, 0, std::max<int>(part.minwidth, 1) * rx, std::max<int>(part.minheight, 1) * ry});
    // Cut to 0x7FFF, the largest int16_t, since the track fields hold int16_t.
    data->minTrack[0] = static_cast<int16_t>(std::min(lo.cx, 0x7FFF));
    data->minTrack[1] = static_cast<int16_t>(std::min(lo.cy, 0x7FFF));
    const YiRect hi = YiWindowOuterRect(facts, m, {0, 0, part.maxwidth * rx, part.maxheight * ry});
    // A maximum of 0 means unbounded and is stored as 0x7FFF. Example: maxwidth 80 with unit 8
    // asks for a 640-wide client, then grows to its outer width.
    data->maxTrack[0] = static_cast<int16_t>(part.maxwidth ? std::min(hi.cx, 0x7FFF) : 0x7FFF);
    data->maxTrack[1] = static_cast<int16_t>(part.maxheight ? std::min(hi.cy, 0x7FFF) : 0x7FFF);

    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    // When no placement can be read, nothing is applied, though the track sizes above were already
    // updated.
    if (!GetWindowPlacement(w, &wp)) return;
    const bool visible = IsWindowVisible(w);
    // YWS_MAXIMIZED counts only for a sizeable window.
    const bool maximized = (part.style & YWS_MAXIMIZED) && (part.style & YWS_SIZEABLE);
    // A hidden window stays hidden, whatever its style.
    if (!visible)
        wp.showCmd = SW_HIDE;
    else if (part.style & YWS_ICONIC)
        wp.showCmd = SW_SHOWMINNOACTIVE;
    else if (maximized)
        wp.showCmd = SW_SHOWMAXIMIZED;
    else
        wp.showCmd = SW_SHOWNOACTIVATE;
    // When no maximized position is recorded (-1), the window maximizes with its sizing frame just
    // off the top-left edge.
    if (maximized && !(wp.flags & WPF_SETMINPOSITION) && wp.ptMaxPosition.x == -1)
        wp.ptMaxPosition = POINT{-m.cxFrame, -m.cyFrame};
    ++YiSelfChange;
    SetWindowPlacement(w, &wp);
    // A window maximized by style but hidden or iconic was not maximized by SetWindowPlacement.
    // The WS_MAXIMIZE bit and the maximized rectangle are therefore set by hand.
    if (maximized && wp.showCmd != SW_SHOWMAXIMIZED) {
        SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_MAXIMIZE);
        const RECT r = maximizedRect(w, data, m);
        SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    --YiSelfChange;
    YiWindowKnowPlace(object);
}

int YiWindowHandler(YiTask* task) {
    // An object without frame-window data is handled wholly by the group box.
    if (!YiFrameWindowDataOf(task->object)) return YiGroupboxHandler(task);
    switch (task->code) {
    case YIT_CREATE: return iwindowCreate(task);
    case YIT_ATTACH: return iwindowAttach(task);
    case YIT_DESTROY: return iwindowDestroy(task);
    case YIT_SETVAL: return YiWindowSetval(task);
    case YIT_GEOMETRY: return iwindowGeometry(task);
    case YIT_MOVED: return iwindowMoved(task);
    case YIT_REPLAY: return iwindowReplay(task);
    case YIT_ACCEL: return iwindowAccel(task);
    default: return YiGroupboxHandler(task);
    }
}

namespace {
// The status bar child when its peer exists.
PK_ID statusBarPeer(void* object) {
    const PK_ID bar = YiWindowPartOf(object).statusbar;
    if (!bar || !YObjectIsLive(bar)) return 0;
    YObjectLockGuard lock(bar);
    // A bar whose peer is not realized answers 0, so status inquiries then fall back to the group
    // box.
    return (YWsiFlags(lock.object()) & YWSI_REALIZED) ? bar : 0;
}

intptr_t optionsAnswer(void* object) {
    const YWindowPart& part = YiWindowPartOf(object);
    intptr_t answer = 0;
    // Only windows that do not clip their children answer a clipping option. The 3D look also
    // needs YiCtl3dLoad to answer 1.
    if (part.flags & YWN_NO_CLIPPING_VALUE) {
        answer = YICF_NOCLIPCHILD;
        if ((part.flags & YWN_USE_3D_VALUE) && YiCtl3dLoad() == 1) answer |= YICF_3DLOOK;
    }
    const YiNodeboxData* data = YiNodeboxDataOf(object);
    // An MDI frame adds YICF_MDICHILD to what its children are made with.
    if (data && data->windowFlags == YIWK_MDIFRAME) answer |= YICF_MDICHILD;
    return answer;
}

bool isMenuChild(void* object, PK_ID child) {
    const YIdVector& menus = YiWindowPartOf(object).menus;
    for (uint16_t k = 0; k < menus.count; ++k)
        if (menus.data[k] == child) return child != 0;
    return false;
}

intptr_t window(const YiFrameWindowData* data) {
    return static_cast<intptr_t>(data->nodebox.aggreg.plain.operable.window.window);
}

// The menu bar, made empty and set when the window has none. While the window is taken down
// (its peer flag is cleared first) there is none to make.
uintptr_t menuHandle(void* object) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const YiWindowData& peer = data->nodebox.aggreg.plain.operable.window;
    // Returns the existing bar, or 0 when the peer is not realized or has no handle.
    if (data->menuBar || !(peer.flags & YWSI_REALIZED) || !peer.window) return data->menuBar;
    if (data->nodebox.windowFlags & YIWF_CHILD) return 0; // child windows have no bar
    HMENU bar = CreateMenu();
    if (!bar) return 0;
    ++YiSelfChange;
    SetMenu(iwindowHwnd(peer.window), bar);
    --YiSelfChange;
    // Kept, so the next call returns this bar instead of making another.
    data->menuBar = reinterpret_cast<uintptr_t>(bar);
    return data->menuBar;
}

// The position of a menu child among the realized ones before it.
intptr_t menuIndex(void* object, PK_ID menu) {
    const YiFrameWindowData* data = YiFrameWindowDataOf(object);
    const YIdVector& menus = YiWindowPartOf(object).menus;
    // Example: menus A (realized), B (not realized), C: C's index is 1, or 2 for an MDI frame with
    // a maximized child. A menu not in the list gets the count of all realized menus.
    intptr_t index = data->nodebox.windowFlags == YIWK_MDIFRAME && data->maximizedChild ? 1 : 0;
    for (uint16_t k = 0; k < menus.count && menus.data[k] != menu; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(menus.data[k]);
        if (lock && (YWsiFlags(lock.object()) & YWSI_REALIZED)) ++index;
    }
    return index;
}
} // namespace

intptr_t YiWindowInqval(void* object, uint32_t attribute, intptr_t arg) {
    YiFrameWindowData* data = YiFrameWindowDataOf(object);
    if (!data) return YiGroupboxInqval(object, attribute, arg);
    const PK_ID parent = iwindowParentOf(object);
    const PK_ID ownCursor = YiObjectPart(object)->cursor;
    switch (attribute) {
    // Every framed window answers a border width of 1.
    case YA_borderwidth: return 1;
    case YA_options: return optionsAnswer(object);
    case YA_focus:
        // The child is remembered as the focus child either way. Only an active window passes the
        // request on to its parent; an inactive one answers 0.
        data->focusChild = static_cast<PK_ID>(arg);
        return data->active ? YiInqval(parent, attribute, arg) : 0;
    case YA_focusitem: return static_cast<intptr_t>(data->focusChild);
    case YA_Size: // a window laid out before its peer exists answers its computed size
        return YiGroupboxInqval(object, attribute, arg);
    // A menu among the window's menus is answered with the window's peer handle as its bar; any
    // other object gets 0.
    case YA_Menubar: return isMenuChild(object, static_cast<PK_ID>(arg)) ? window(data) : 0;
    case YA_MenuHandle: return static_cast<intptr_t>(menuHandle(object));
    case YA_SetModSimple:
    case YA_SetModComplex:
    case YA_statushelp:
        // With a realized status bar, the parent is told first (with argument 0) and the bar then
        // answers. Without one, the group box answers.
        if (const PK_ID bar = statusBarPeer(object)) {
            YiInqval(parent, attribute, 0);
            return YiInqval(bar, attribute, arg);
        }
        return YiGroupboxInqval(object, attribute, arg);
    case YA_MenuIndex: return menuIndex(object, static_cast<PK_ID>(arg));
    case YA_XCursor:
        // A window with its own cursor answers that cursor and, when arg is given, writes
        // YA_DistCursor through it.
        if (ownCursor) {
            if (arg) *reinterpret_cast<uint32_t*>(arg) = YA_DistCursor;
            return static_cast<intptr_t>(ownCursor);
        }
        return YiGroupboxInqval(object, attribute, arg);
    case YA_LoadAtStart: return (YiWindowPartOf(object).flags & YWN_PRELOAD_VALUE) != 0;
    case YA_ChildDeleted:
        if (data->focusChild == static_cast<PK_ID>(arg)) data->focusChild = 0;
        return YiGroupboxInqval(object, attribute, arg);
    case YA_DistCursor:
        // The window's own cursor replaces the one passed down to the group box.
        return YiGroupboxInqval(object, attribute,
                                ownCursor ? static_cast<intptr_t>(ownCursor) : arg);
    case YA_DistOverrideCursor:
        return YiGroupboxInqval(object, attribute,
                                ownCursor ? static_cast<intptr_t>(ownCursor) : arg);
    case YA_ChildCreated:
        // The first child created becomes the focus child through the YA_focus case. If the window
        // is active, it takes the focus at once.
        if (!data->focusChild && arg) {
            YiWindowInqval(object, YA_focus, arg);
            if (data->focusChild && data->active) YiWindowSetFocus(object);
        }
        return YiGroupboxInqval(object, attribute, arg);
    case YA_HasChildFocus:
        // Only the active window's focus child is referred to the parent; everything else answers
        // 0.
        return data->focusChild == static_cast<PK_ID>(arg) && data->active
                   ? YiInqval(parent, attribute, arg)
                   : 0;
    default: return YiGroupboxInqval(object, attribute, arg);
    }
}
