// The Win32 half of `treeview`: a "SysTreeView32" control filled from the tree's items
// (wsi/items/itreeview.h), whose expansions, selection changes, clicks, double clicks and
// Return come back as indexed events. While the engine fills or moves the control itself its
// filling counter is up, and the control's notifications are ignored.
#include "wsimsw/items/itreeview.h"

#include <windows.h>

#include <commctrl.h>

#include <iterator>
#include <span>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/list.h"
#include "object/items/tree.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/ifinder.h"
#include "wsi/items/itreeview.h"
#include "wsi/iwindata.h"
#include "wsi/resources/iimglist.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsimsw/items/ifinder.h"

namespace {
// One set of flags shared by every tree view in the process; only YiTreeviewFilter sets or clears
// them, on the left button's down, up and double-click messages.
struct ItreeviewState {
    bool buttonDown = false;  // the left button is down in a tree view
    bool doubleClick = false; // a double click came to a tree view
} itreeviewState;

// The object's ID is the key of its tree state, so every lookup of that state goes through this
// header field.
PK_ID itreeviewIdOf(void* object) {
    return YHeader(object)->id;
}

// Callers check for null, because the state exists only from YiTreeStateMake in itreeviewCreate
// until YiTreeStateDrop on destroy or on a failed create.
YiTreeState* stateOf(void* object) {
    return YiTreeStateOf(itreeviewIdOf(object));
}

// Null when the object has no window data; nextItem then answers 0, so callers that read the caret
// or top item get no item.
HWND itreeviewWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}

// Raised while the engine changes the control itself.
struct Filling {
    // Counts up on construction and down on destruction, so the count stays raised for exactly one
    // scope; copying is deleted so it cannot change twice. A null state is allowed and changes
    // nothing. While the count is above zero, itreeviewNotify answers the control's own
    // notifications with 0 and queues no events.
    explicit Filling(YiTreeState* s) : state(s) {
        if (state) ++state->filling;
    }
    ~Filling() {
        if (state) --state->filling;
    }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    YiTreeState* state;
};

// Hands the message to the procedure that was in place before the filter, or to DefWindowProcA
// when there is none. The control then handles the message itself and YiPlainFilter never sees it.
LRESULT itreeviewCallPrev(const YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    HWND w = reinterpret_cast<HWND>(m->window);
    if (!args->prevProc) return DefWindowProcA(w, m->message, m->wParam, m->lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(args->prevProc), w, m->message, m->wParam,
                           m->lParam);
}

// --- the control operations of a fill ------------------------------------------------------

// The control a fill works on: its messages go straight to the control's own procedure.
struct ItreeviewTarget {
    HWND w;
    WNDPROC proc;
};
// Both fields are null when the object has no window data, and then every operation of the fill
// returns 0 through itreeviewDirect.
ItreeviewTarget itreeviewTargetOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!data) return {nullptr, nullptr};
    return {reinterpret_cast<HWND>(data->window), reinterpret_cast<WNDPROC>(data->prevProc)};
}
// Calls the control's own procedure directly, going past the filter installed on the window;
// SendMessageA is used only when no earlier procedure was stored. With no window it does nothing
// and returns 0.
LRESULT itreeviewDirect(void* ctx, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    const ItreeviewTarget& t = *static_cast<ItreeviewTarget*>(ctx);
    if (!t.w) return 0;
    if (!t.proc) return SendMessageA(t.w, message, wParam, lParam);
    return CallWindowProcA(t.proc, t.w, message, wParam, lParam);
}

// The parameter and the expanded bit are always written. Text is set only when `in.text` is
// non-null, so an update with no text keeps the old label. An image of 3 sets both iImage and
// iSelectedImage to 3, while a negative image leaves both unset.
TVITEMA itemOf(const YiTreeItemShown& in) {
    TVITEMA item{};
    item.mask = TVIF_PARAM | TVIF_STATE;
    if (in.text) {
        item.mask |= TVIF_TEXT;
        item.pszText = const_cast<char*>(in.text);
    }
    item.lParam = in.param;
    item.state = in.open ? TVIS_EXPANDED : 0;
    item.stateMask = TVIS_EXPANDED;
    if (in.image >= 0) {
        item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        item.iImage = item.iSelectedImage = in.image;
    }
    return item;
}

HTREEITEM asItem(uintptr_t handle) {
    return reinterpret_cast<HTREEITEM>(handle);
}

// Builds the callback table that YiTreeFillWith drives: redraw, count, clear, image list, insert,
// update and caret selection. Its context is the pointer `t`, which must outlive the fill;
// YiTreeFill keeps it on its stack for the length of the call.
YiTreeOps itreeviewOpsOf(ItreeviewTarget* t) {
    return {
        t,
        [](void* c, bool on) { itreeviewDirect(c, WM_SETREDRAW, on); },
        [](void* c) { return static_cast<unsigned>(itreeviewDirect(c, TVM_GETCOUNT)); },
        [](void* c) { itreeviewDirect(c, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); },
        [](void* c, uintptr_t list) {
            itreeviewDirect(c, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(list));
        },
        [](void* c, uintptr_t parent, const YiTreeItemShown& in) {
            // A parent of 0 means the root. Each item goes in last under its parent, so siblings
            // keep the order they are inserted in. The new handle is returned, or 0 if the insert
            // fails.
            TVINSERTSTRUCTA insert{};
            insert.hParent = parent ? asItem(parent) : TVI_ROOT;
            insert.hInsertAfter = TVI_LAST;
            insert.item = itemOf(in);
            return static_cast<uintptr_t>(
                itreeviewDirect(c, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        },
        [](void* c, uintptr_t handle, const YiTreeItemShown& in) {
            // Returns false, with nothing expanded or collapsed, when the control rejects the item
            // update.
            TVITEMA item = itemOf(in);
            item.mask |= TVIF_HANDLE;
            item.hItem = asItem(handle);
            if (!itreeviewDirect(c, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return false;
            // The state alone does not open or close an item that has children.
            const UINT shown = static_cast<UINT>(
                itreeviewDirect(c, TVM_GETITEMSTATE, handle, TVIS_EXPANDED) & TVIS_EXPANDED);
            // If the item should be open but the control shows it closed (or the reverse),
            // TVM_EXPAND is sent to bring the control in line with `in.open`.
            if (shown != (item.state & TVIS_EXPANDED))
                itreeviewDirect(c, TVM_EXPAND, in.open ? TVE_EXPAND : TVE_COLLAPSE,
                                static_cast<LPARAM>(handle));
            return true;
        },
        [](void* c, uintptr_t handle) {
            itreeviewDirect(c, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(handle));
        }};
}

uintptr_t nextItem(HWND w, WPARAM which) {
    return w ? static_cast<uintptr_t>(SendMessageA(w, TVM_GETNEXTITEM, which, 0)) : 0;
}

// The item number of the caret item, 0 none.
int caretItem(void* object) {
    // A caret of 0 (no window, or nothing selected) is passed on to YiTreeIndexOf.
    return YiTreeIndexOf(stateOf(object), nextItem(itreeviewWindowOf(object), TVGN_CARET));
}

// --- create, attach and updates --------------------------------------------------------------

int itreeviewCreate(YiTask* task) {
    // The class name and styles must be in the create block before YiListHandler makes the window.
    // The state is made first and dropped again when creation fails, so no state is left behind
    // without a control.
    const YTreePart* tree = YTreePartOf(task->object);
    task->create.block.className = WC_TREEVIEWA;
    task->create.block.style |= YiTreeviewStyle(tree->style);
    task->create.exStyle |= YI_TV_WS_EX_CLIENTEDGE;
    YiTreeStateMake(itreeviewIdOf(task->object));
    const int result = YiListHandler(task);
    if (!result) YiTreeStateDrop(itreeviewIdOf(task->object));
    return result;
}

int itreeviewAttach(YiTask* task) {
    // The list handler attaches first. Only when that succeeds and a state exists does the tree
    // build its image cache and do a full rebuild fill.
    const int result = YiListHandler(task);
    YiTreeState* state = stateOf(task->object);
    if (!result || !state) return result;
    state->images = YiTreeImagesFor(task->object);
    YiTreeFill(task->object, true);
    return result;
}

// Attributes the control shows in no way, or that need a new control. A new default picture
// of another size needs a new cache, and with it a new control; of the same size a fill.
int itreeviewFirstPass(YiTask* task, bool* pictures) {
    // Skips updates that already have a status. Text colours and border width are failed and
    // counted in `marked`. Style and selstyle ask for a new control without being marked, and a
    // picture only sets `*pictures`.
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_textfgc:
        case YA_textbgc:
        case YA_borderwidth: u.status = YUPD_FAILED; break;
        case YA_style:
        case YA_selstyle: task->flags |= YISF_RECREATE; continue;
        case YA_picture: *pictures = true; continue;
        default: continue;
        }
        ++marked;
    }
    // The image list is queried for the size it was made with. A nonzero default size that differs
    // from it forces a new control; an equal size, or a zero size, leaves the work to a fill.
    if (*pictures) { // the default picture's size is measured once for the whole run
        const YiTreeState* state = stateOf(task->object);
        const uint32_t size = YiTreeDefaultPictureSize(task->object);
        const auto cached =
            static_cast<uint32_t>(YiImageListQuery(YA_PrefSize, state ? state->images : nullptr));
        if (size && size != cached) task->flags |= YISF_RECREATE;
    }
    return marked;
}

// `.activeitem` and `.topitem` without a fill: whether each could be shown.
uint32_t showPositions(void* object, uint32_t mask) {
    // Returns 0 when there is no window or state, or when the stored handles do not match the item
    // count, since stale handles cannot be selected. Filling is raised so the control's selection
    // notices queue no events.
    HWND w = itreeviewWindowOf(object);
    YiTreeState* state = stateOf(object);
    const YiTreeFillIn in = YiTreeFillInOf(object);
    const YListPart* list = YListPartOf(object);
    uint32_t shown = 0;
    if (!w || !state || state->handles.size() != in.count) return 0;
    Filling filling(state);
    if (mask & YILB_ACTIVEITEM) {
        const unsigned active = in.activeitem;
        // The active item is 1-based: with 5 items and activeitem 3, handles[2] is selected. An
        // activeitem of 0, or one past the count, gives handle 0, which clears the caret and still
        // counts as shown.
        const uintptr_t handle = active && active <= in.count ? state->handles[active - 1] : 0;
        if (SendMessageA(w, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(handle)) || !handle)
            shown |= YILB_ACTIVEITEM;
    }
    if (mask & YILB_TOPITEM) {
        const unsigned top = list->top;
        // The item is first made visible and then made the first visible one; only a successful
        // TVM_SELECTITEM sets the bit. YiTreeTopItem then stores whatever the control actually
        // shows on top.
        if (top >= 1 && top <= in.count) {
            const auto handle = static_cast<LPARAM>(state->handles[top - 1]);
            SendMessageA(w, TVM_ENSUREVISIBLE, 0, handle);
            if (SendMessageA(w, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, handle)) shown |= YILB_TOPITEM;
        }
        YiTreeTopItem(object);
    }
    return shown;
}

// Runs the first pass and the list handler, then returns early if a new control is wanted, because
// attaching that control refills it.
int itreeviewSetval(YiTask* task) {
    void* object = task->object;
    bool pictures = false;
    int marked = itreeviewFirstPass(task, &pictures);
    marked += YiListHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    const std::span<YWsiUpdate> updates(task->updates, static_cast<size_t>(task->count));
    const YiListboxMask m = YiListboxMaskOf(updates);
    const uint32_t mask = m.mask;
    marked += m.marked;
    // Changes to count, content, open state or level need a fill; only a level change rebuilds
    // every item (the second argument to YiTreeFill).
    constexpr uint32_t kRefill =
        YILB_ITEMCOUNT | YILB_CONTENTVEC | YILB_CONTENT | YILB_OPEN | YILB_LEVEL;
    uint32_t shown = 0;
    if ((mask & kRefill) || pictures) {
        shown = YiTreeFill(object, mask & YILB_LEVEL);
        // A fill can scroll, so a requested top item is applied again, but only when the fill
        // itself showed something.
        if (shown && (mask & YILB_TOPITEM)) shown |= showPositions(object, YILB_TOPITEM);
    } else if (mask & (YILB_ACTIVEITEM | YILB_TOPITEM)) {
        shown = showPositions(object, mask);
    }
    // A picture update has no bit of its own. It is counted as done when the fill or positioning
    // showed anything, and as failed otherwise.
    for (YWsiUpdate& u : updates) {
        if (u.status || u.attribute != YA_picture) continue;
        u.status = shown ? YUPD_DONE : YUPD_FAILED;
        ++marked;
    }
    return marked + YiListboxMarkUpdates(updates, shown);
}

// --- the control's notifications -----------------------------------------------------------

void expanded(void* object, const NMTREEVIEWA* nm) {
    // Handles the control does not know map to item 0 and are ignored. An event is queued only
    // when YTreeSetItemOpen accepts the change. The item number is truncated to 16 bits for the
    // event.
    const int item = YiTreeIndexOf(stateOf(object), reinterpret_cast<uintptr_t>(nm->itemNew.hItem));
    const bool open = nm->action & TVE_EXPAND;
    if (!item || !YTreeSetItemOpen(object, item, open)) return;
    YiQueueEventIndex(open ? YEB_OPEN : YEB_CLOSE, object, static_cast<uint16_t>(item));
}

void selected(void* object, const NMTREEVIEWA* nm) {
    // A selection of the item that is already active queues nothing, so selections that repeat the
    // current active item raise no activate event.
    const int item = YiTreeIndexOf(stateOf(object), reinterpret_cast<uintptr_t>(nm->itemNew.hItem));
    if (!item || item == YListPartOf(object)->active) return;
    YTreeRevealItem(object, item, 0);
    YiQueueEventIndex(YEB_ACTIVATE, object, static_cast<uint16_t>(item));
}

void dbselect(void* object) {
    if (const int item = caretItem(object))
        YiQueueEventIndex(YEB_DBSELECT, object, static_cast<uint16_t>(item));
}

// A click posts YIM_TREESELECT instead of reading the caret now, so the caret is read only after
// the control has finished handling the click.
intptr_t notified(void* object, const NMHDR* h) {
    switch (h->code) {
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: expanded(object, reinterpret_cast<const NMTREEVIEWA*>(h)); break;
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: selected(object, reinterpret_cast<const NMTREEVIEWA*>(h)); break;
    case NM_RETURN:
    case NM_DBLCLK: dbselect(object); break;
    case NM_CLICK: PostMessageA(itreeviewWindowOf(object), YIM_TREESELECT, 0, 0); break;
    default: break;
    }
    return 0;
}

// Both the ANSI and wide forms of each code are taken, since the control may send either. Own
// codes are always answered with result 0; all other codes, and a null header, go to the list
// handler.
int itreeviewNotify(YiTask* task) {
    void* object = task->object;
    const YiTreeState* state = stateOf(object);
    if (task->message == WM_NOTIFY) {
        const auto* h = reinterpret_cast<const NMHDR*>(task->lParam);
        if (!h) return YiListHandler(task);
        const bool own = h->code == TVN_ITEMEXPANDEDA || h->code == TVN_ITEMEXPANDEDW ||
                         h->code == TVN_SELCHANGEDA || h->code == TVN_SELCHANGEDW ||
                         h->code == static_cast<UINT>(NM_RETURN) ||
                         h->code == static_cast<UINT>(NM_DBLCLK) ||
                         h->code == static_cast<UINT>(NM_CLICK);
        if (!own) return YiListHandler(task);
        task->result = state && !state->filling ? notified(object, h) : 0;
        return 1;
    }
    // A command with notification code 0 becomes a select event: single selection carries the
    // active item, other styles carry no index.
    if (task->message == WM_COMMAND && HIWORD(task->wParam) == 0) {
        const YListPart* list = YListPartOf(object);
        if (YiSelStyleOf(list->selstyle) == YiSelStyle::Single)
            YiQueueEventIndex(YEB_SELECT, object, list->active);
        else
            YiQueueEvent(YEB_SELECT, object);
        task->result = 0;
        return 1;
    }
    return YiListHandler(task);
}

// --- the `.index` inquiry ----------------------------------------------------------------------

// The item at a screen point (both -1: the caret item); 0 for none.
int itemAt(void* object, HWND w, const int32_t point[2]) {
    // The point (-1, -1) stands for the caret item. Any other point is in screen coordinates and
    // is converted to client coordinates before the hit test; a failed conversion gives 0.
    if (point[0] == -1 && point[1] == -1) return caretItem(object);
    TVHITTESTINFO hit{};
    hit.pt = {point[0], point[1]};
    if (!ScreenToClient(w, &hit.pt)) return 0;
    const auto handle =
        static_cast<uintptr_t>(SendMessageA(w, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    return YiTreeIndexOf(stateOf(object), handle);
}

// The pair is used both ways: a screen point goes in, and (item, 0) comes out, or (-1, -1) when
// the object is not sensitive, has no window or hits no item. Returns 1 only under single
// selection when the hit item is the active one; for example, active item 4 gives {4, 0} and 1.
intptr_t itreeviewIndexAt(void* object, int32_t* pair) {
    HWND w = itreeviewWindowOf(object);
    const bool sensitive = YiObjectPart(object)->flags & YOB_REAL_SENSITIVE;
    const int item = sensitive && w ? itemAt(object, w, pair) : 0;
    if (!item) {
        pair[0] = pair[1] = -1;
        return 0;
    }
    pair[0] = item;
    pair[1] = 0;
    const YListPart* list = YListPartOf(object);
    return YiSelStyleOf(list->selstyle) == YiSelStyle::Single && item == list->active;
}
} // namespace

int YiTreeviewHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return itreeviewCreate(task);
    case YIT_ATTACH: return itreeviewAttach(task);
    // The tree state is dropped before the list handler tears the control down.
    case YIT_DESTROY: YiTreeStateDrop(itreeviewIdOf(task->object)); return YiListHandler(task);
    case YIT_SETVAL: return itreeviewSetval(task);
    case YIT_NOTIFY: return itreeviewNotify(task);
    case YIT_GEOMETRY: {
        // A control placed anew keeps the item that was on top.
        const int result = YiListHandler(task);
        // The list handler places the control first; the stored top item is then scrolled back to
        // the top.
        YiTreeScrollTop(task->object);
        return result;
    }
    default: return YiListHandler(task);
    }
}

// Size and scroll messages store the new top item after they are handled.
intptr_t YiTreeviewFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    switch (m->message) {
    case WM_SIZE: {
        const intptr_t result = YiPlainFilter(object, args);
        YiTreeTopItem(object);
        return result;
    }
    case WM_KEYDOWN:
        if (m->wParam == VK_RETURN) {
            // With no items, Return falls through to YiPlainFilter; otherwise the control gets it.
            if (YListPartOf(object)->count) return itreeviewCallPrev(args);
            break;
        }
        // The range VK_PRIOR to VK_DOWN covers Page Up, Page Down, End, Home and the four arrows,
        // which the control moves its caret with.
        if (m->wParam >= VK_PRIOR && m->wParam <= VK_DOWN) return itreeviewCallPrev(args);
        break;
    case WM_KEYUP: return itreeviewCallPrev(args);
    case WM_CHAR:
        // Control characters below 32, such as Tab and Enter, are swallowed with 0, so they reach
        // neither the control nor YiPlainFilter.
        if (m->wParam < 32) return 0;
        return itreeviewCallPrev(args);
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const LRESULT result = itreeviewCallPrev(args);
        YiTreeTopItem(object);
        return result;
    }
    case WM_LBUTTONDOWN: itreeviewState.buttonDown = true; break;
    case WM_LBUTTONUP: itreeviewState.buttonDown = false; break;
    case WM_LBUTTONDBLCLK:
        if (!YiEditedPeer(object)) itreeviewState.doubleClick = true;
        break;
    case YIM_TREESELECT:
        if (const int item = caretItem(object))
            YiQueueEventIndex(YEB_SELECT, object, static_cast<uint16_t>(item));
        return 0;
    default: break;
    }
    return YiPlainFilter(object, args);
}

intptr_t YiTreeviewInqval(void* object, uint32_t attribute, intptr_t arg) {
    // Only an `.index` inquiry with a non-null pair pointer is answered here.
    if (attribute == YA_index && arg)
        return itreeviewIndexAt(object, reinterpret_cast<int32_t*>(arg));
    return YiListInqval(object, attribute, arg);
}

// Returns 0, and stores no top item, when there is no window or no state. The target lives on this
// stack frame for the whole call to YiTreeFillWith.
uint32_t YiTreeFill(void* object, bool rebuild) {
    ItreeviewTarget t = itreeviewTargetOf(object);
    YiTreeState* state = stateOf(object);
    if (!t.w || !state) return 0;
    const uint32_t shown =
        YiTreeFillWith(YiTreeFillInOf(object), itreeviewOpsOf(&t), state, rebuild);
    YiTreeTopItem(object);
    return shown;
}

void YiTreeTopItem(void* object) {
    if (YiTreeState* state = stateOf(object))
        state->top = YiTreeIndexOf(state, nextItem(itreeviewWindowOf(object), TVGN_FIRSTVISIBLE));
}

// Acts only when the stored top item lies between 1 and the number of handles. Filling is raised
// so the scroll queues no events, and the first visible item is read back afterwards.
void YiTreeScrollTop(void* object) {
    YiTreeState* state = stateOf(object);
    HWND w = itreeviewWindowOf(object);
    if (!state || !w) return;
    if (state->top >= 1 && static_cast<size_t>(state->top) <= state->handles.size()) {
        Filling filling(state);
        SendMessageA(w, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                     static_cast<LPARAM>(state->handles[static_cast<size_t>(state->top) - 1]));
    }
    YiTreeTopItem(object);
}

// Registers this class's handler, filter and inquiry function against YTreeviewClassRec.
void YiTreeviewClassSlots() {
    static const YiClassSlots kSlots[] = {
        {&YTreeviewClassRec, YiTreeviewHandler, YiTreeviewFilter, YiTreeviewInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
