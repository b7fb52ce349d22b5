// The Win32 half of `poptext` (see wsimsw/controls/ipoptext.h): the combo box made in its
// look, filled and sized, its notifications turned into `select` and focus events, and the
// inquiries of its sizes and children. The list's texts, the sizes' arithmetic and the gate
// of `select` are portable (wsi/controls/ipoptext.h).
#ifndef OEMRESOURCE
#define OEMRESOURCE // the system bitmaps
#endif
#include "wsimsw/controls/ipoptext.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/wsi.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/visual/iprevproc.h"

namespace {
// Drives the Win32 combo box behind a `poptext` object. YiPoptextHandler sends each task code to a
// create, attach, destroy, setval, getval, geometry, moved, notify or replay step, and each step
// hands what it leaves undone to YiEditableHandler. Creating picks the combo style from the look
// and grows the geometry for the button; attaching subclasses the children, fills the list through
// the callbacks of YiPoptextOps and sizes the open list. One static YiPoptextState from
// YiPoptextModule is shared by every box: the button width set by YiPoptextInit, the box whose
// list is open, a sizing counter, an escaping flag and the list a fill writes to. Box
// notifications become taken selections and focus events, and YiPoptextInqval answers size and
// child inquiries before the portable ones.
constexpr LPARAM kBytesPerEntry = 16; // what a fill reserves per entry's text

YPoptextPart& ipoptextPart(void* object) {
    return static_cast<YPoptextRecord*>(object)->poptext;
}

YiPopLook ipoptextLook(void* object) {
    return YiPoptextLook(object);
}

// 3D when the window data asks for it or the platform has the new shell; without window data only
// the platform flag counts.
bool ipoptextLook3d(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return (data && data->look3d) || (YiPlatformFlags() & YI_NEWSHELL);
}

// Sends to the box's own procedure when it is known (the fill's messages need no filter).
LRESULT ipoptextDirect(void* object, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    const YiWindowData* data = YiWindowDataOf(object);
    HWND w = data ? reinterpret_cast<HWND>(data->window) : nullptr;
    // No window yet: CB_ERR comes back, so a fill's index or selection read sees the box's own
    // error value.
    if (!w) return CB_ERR;
    // No kept procedure means the box is not subclassed and SendMessage reaches the box directly;
    // otherwise the kept procedure is called so the message skips the subclass filter.
    if (!data->prevProc) return SendMessageA(w, message, wParam, lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(data->prevProc), w, message, wParam, lParam);
}

std::string windowText(HWND w) {
    // Starts empty so a failing GetWindowTextA yields an empty string; longer texts are cut to 511
    // characters.
    char text[512] = "";
    GetWindowTextA(w, text, static_cast<int>(sizeof text));
    return text;
}

// --- metrics --------------------------------------------------------------------------------

// A font's answer (the default font's without one).
uint32_t ipoptextFontMetric(PK_ID font, uint32_t query, intptr_t arg) {
    return static_cast<uint32_t>(font ? YiInqval(font, query, arg) : YiSysFontMetric(query, arg));
}

YiPopMetrics metricsOf(void* object) {
    const PK_ID font = YiObjectPart(object)->font;
    YiPopMetrics m{};
    // Only the low 16 bits of the border-width answer are kept here; ipoptextPrefSize reads the
    // high 16 bits of the same answer.
    m.sysMetric = static_cast<int>(ipoptextFontMetric(0, YA_borderwidth, 0) & 0xFFFF);
    m.ownMetric = static_cast<int>(ipoptextFontMetric(font, YA_borderwidth, 0) & 0xFFFF);
    m.button = YiPoptextModule().button;
    m.hscroll = GetSystemMetrics(SM_CXHSCROLL);
    m.newShell = YiPlatformFlags() & YI_NEWSHELL;
    return m;
}

// The height the open box takes; 0 for the 'LB' look (it is never closed).
int dropHeight(void* object) {
    HWND w = YiPoptextWindow(object);
    // A 0 result makes applySize do nothing, since it ignores heights of 0 or less.
    if (!w || ipoptextLook(object) == YiPopLook::List) return 0;
    RECT r{}, dialog{};
    GetWindowRect(w, &r);
    GetClientRect(GetAncestor(w, GA_ROOT), &dialog);
    const PK_ID font = YiObjectPart(object)->font;
    YiDropMetrics d{};
    d.closedHeight = r.bottom - r.top;
    d.look3d = ipoptextLook3d(object);
    // The line height is the high 16 bits of the font's size answer.
    d.lineHeight = static_cast<int>(ipoptextFontMetric(font, YA_Size, 1 << 16) >> 16);
    d.showitem = ipoptextPart(object).showitem;
    d.dialogHeight = dialog.bottom - dialog.top;
    d.entries = ipoptextPart(object).count;
    return YiPoptextDropHeight(d);
}

// The box's size with its list's height, under the size-change counter.
void applySize(void* object, int height) {
    HWND w = YiPoptextWindow(object);
    if (!w || height <= 0) return;
    RECT r{};
    GetWindowRect(w, &r);
    // The counter is raised around SetWindowPos so that ipoptextMoved, reached by this resize,
    // does not shrink the geometry again.
    ++YiPoptextModule().sizing;
    SetWindowPos(w, nullptr, 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    --YiPoptextModule().sizing;
}

// --- requests -------------------------------------------------------------------------------

int ipoptextCreate(YiTask* task) {
    void* object = task->object;
    YPoptextPart& p = ipoptextPart(object);
    task->create.block.className = "combobox";
    task->create.block.style |= YiPoptextComboStyle(ipoptextLook(object));
    std::string title;
    // Only the 'PT' look gets a title: the active entry is 1-based, so active 3 shows entry index
    // 2.
    if (ipoptextLook(object) == YiPopLook::Drop) {
        const int active = YiPoptextActiveEntry(object);
        if (p.count && active <= p.count) title = YiPoptextEntryText(object, active - 1u);
        // The title points into the local string, so it is cleared again after YiEditableHandler
        // has made the window.
        task->create.block.title = title.c_str();
    }
    YiPoptextGrow(ipoptextLook(object), metricsOf(object), ipoptextLook3d(object),
                  &task->create.geometry);
    const int result = YiEditableHandler(task);
    task->create.block.title = nullptr;
    return result;
}

int ipoptextAttach(YiTask* task) {
    void* object = task->object;
    // The children are subclassed before the fill, so the fill's reserve step can find the list's
    // kept procedure through YiPrevProcOf and add entries past the filter.
    YiPoptextSubclassChildren(object);
    YiPoptextFill(object, YiPoptextOps(object));
    const int result = YiEditableHandler(task);
    HWND w = YiPoptextWindow(object);
    if (!result || !w) return result;
    if (ipoptextLook(object) != YiPopLook::List) {
        applySize(object, dropHeight(object));
        // Extended UI lets the arrow keys open the list instead of stepping through it.
        SendMessageA(w, CB_SETEXTENDEDUI, 1, 0);
    }
    // Shown without activation, and only when the object is really visible.
    if (YiObjectPart(object)->flags & YOB_REAL_VISIBLE) ShowWindow(w, SW_SHOWNA);
    return result;
}

int ipoptextDestroy(YiTask* task) {
    YiPoptextState& s = YiPoptextModule();
    HWND w = YiPoptextWindow(task->object);
    // A box whose list is still open closes it and clears the shared record, so no later
    // comparison meets a window that is gone.
    if (w && s.dropped == w) {
        SendMessageA(w, CB_SHOWDROPDOWN, FALSE, 0);
        s.dropped = nullptr;
    }
    return YiEditableHandler(task);
}

// The 'PT' look has no edit field: its edit attributes are done without effect.
bool editAttribute(uint32_t attribute) {
    switch (attribute) {
    case YA_active:
    case YA_maxchars:
    case YA_format:
    case YA_content:
    case YA_startsel:
    case YA_endsel:
    case YA_editable: return true;
    default: return false;
    }
}

// Marks done what needs no native change: a style change only asks for recreation, and in the 'PT'
// look the edit attributes are dropped. Updates that already have a status are passed over; the
// count of newly done ones is returned.
int ipoptextFirstPass(YiTask* task) {
    int done = 0;
    const bool drop = ipoptextLook(task->object) == YiPopLook::Drop;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (u.attribute == YA_style)
            task->flags |= YISF_RECREATE;
        else if (!drop || !editAttribute(u.attribute))
            continue;
        u.status = YUPD_DONE;
        ++done;
    }
    return done;
}

int ipoptextSetval(YiTask* task) {
    void* object = task->object;
    int done = ipoptextFirstPass(task);
    done += YiEditableHandler(task);
    // A recreated box is built from the attributes anew, so the remaining updates are left alone.
    if (task->flags & YISF_RECREATE) return done;
    bool refill = false, select = false;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_alignment: break;
        case YA_contentvec:
        case YA_text: refill = true; break;
        // Options cause a refill only when the value is the mnemonic option.
        case YA_options: refill = refill || u.i == YEN_opt_mnemonic; break;
        case YA_itemcount:
            refill = true;
            task->flags |= YISF_PARENTLAYOUT;
            break;
        // Refill and selection are only noted in the loop and done once after it, so a task
        // carrying both contentvec and itemcount fills the box once.
        case YA_showitem: task->flags |= YISF_PARENTLAYOUT; break;
        case YA_activeitem: select = true; break;
        default: continue;
        }
        u.status = YUPD_DONE;
        ++done;
    }
    if (refill) YiPoptextFill(object, YiPoptextOps(object));
    if (select) YiPoptextShowActive(object);
    return done;
}

int getval(YiTask* task) {
    // Only activeitem is read from the box, and only once it has a window; the value is its
    // current selection as YiPoptextCurSel reports it.
    if (task->attribute != YA_activeitem || !YiPoptextWindow(task->object))
        return YiEditableHandler(task);
    task->value = YValueInt(YiPoptextWindowSel(task->object));
    return 1;
}

int ipoptextGeometry(YiTask* task) {
    void* object = task->object;
    const YiPopMetrics m = metricsOf(object);
    YiPoptextGrow(ipoptextLook(object), m, ipoptextLook3d(object), &task->geometry);
    const int result = YiEditableHandler(task);
    // For the looks with a closed box, the height includes the open list and the reported width is
    // passed through YiPoptextDropWidth after the other handlers have run.
    if (ipoptextLook(object) != YiPopLook::List) {
        applySize(object, dropHeight(object));
        task->geometry.cx = YiPoptextDropWidth(task->geometry.cx, m);
    }
    return result;
}

int ipoptextMoved(YiTask* task) {
    const YiWindowData* data = YiWindowDataOf(task->object);
    // Shrinks only for moves that are not this code's own resizing and only when bit 1 of the
    // window data flags is set.
    if (!YiPoptextModule().sizing && data && (data->flags & 1))
        YiPoptextShrink(ipoptextLook3d(task->object), &task->geometry);
    return YiEditableHandler(task);
}

// The user's choice from the box.
void take(void* object) {
    YiPoptextTakeSelection(object, YiPoptextWindowSel(object));
}

int command(YiTask* task) {
    void* object = task->object;
    YiPoptextState& s = YiPoptextModule();
    const YiPopLook l = ipoptextLook(object);
    // The notification always answers 0 to the box.
    task->result = 0;
    switch (HIWORD(task->wParam)) {
    case 0: take(object); break;
    case CBN_SELCHANGE:
        // Only the 'LB' look takes a choice on each selection change; the other looks take it on
        // close-up. While Escape restores the active entry nothing is taken.
        if (l == YiPopLook::List && !s.escaping) take(object);
        break;
    case CBN_SETFOCUS:
        // The 'PT' look queues no focus event here.
        if (l == YiPopLook::Drop) break;
        YiInqvalOf(object, YA_focus, 0);
        YiQueueEvent(YEB_FOCUS, object);
        YiEditableEnter(object, false);
        break;
    case CBN_KILLFOCUS:
        if (l != YiPopLook::Drop) YiEditableLeave(object);
        break;
    // The shared record holds one open box; close-up clears it only when it still names this box.
    case CBN_DROPDOWN: s.dropped = YiPoptextWindow(object); break;
    case CBN_CLOSEUP:
        if (s.dropped == YiPoptextWindow(object)) s.dropped = nullptr;
        if (l != YiPopLook::List && !s.escaping) take(object);
        break;
    default: break;
    }
    return 1;
}

int ipoptextNotify(YiTask* task) {
    void* object = task->object;
    if (task->message == WM_COMMAND) return command(task);
    if (YiIsColorRequest(task->message) && ipoptextLook(object) != YiPopLook::Drop) {
        // Colour requests of the non-'PT' looks are answered with the parent's YA_XTile inquiry.
        task->result = YiInqval(YiObjectPart(object)->parent, YA_XTile, 0);
        return 1;
    }
    return YiEditableHandler(task);
}

// A replayed select counts as the user's change.
int ipoptextReplay(YiTask* task) {
    if (!task->record || !(task->record->events & YEB_SELECT)) return YiEditableHandler(task);
    // The guard stays in scope during YiPoptextReplay, so the replayed select counts as the user's
    // change; when that replay returns false the task goes on to the editable handler.
    YiPoptextUserChange user;
    return YiPoptextReplay(task) ? 1 : YiEditableHandler(task);
}

// --- inquiries ------------------------------------------------------------------------------

// The widest entry text in the object's font (the default font without one).
int widest(void* object) {
    const PK_ID font = YiObjectPart(object)->font;
    int wide = 0;
    // No entries give a width of 0; each text width keeps only the low 16 bits of the font's
    // answer.
    for (unsigned k = 0; k < ipoptextPart(object).count; ++k) {
        const std::string text = YiPoptextEntryText(object, k);
        const auto arg = reinterpret_cast<intptr_t>(text.c_str());
        wide =
            std::max(wide, static_cast<int>(ipoptextFontMetric(font, YA_TextWidth, arg) & 0xFFFF));
    }
    return wide;
}

intptr_t ipoptextPrefSize(void* object, intptr_t arg) {
    const PK_ID font = YiObjectPart(object)->font;
    YiPrefMetrics p{};
    p.widest = widest(object);
    p.buttonWidth = YiPoptextButtonWidth(ipoptextLook(object), metricsOf(object));
    p.hasFont = font != 0;
    p.a = static_cast<int>(ipoptextFontMetric(font, YA_borderwidth, 0) >> 16);
    p.b = static_cast<int>(ipoptextFontMetric(0, YA_borderwidth, 0) >> 16);
    p.fontHeight = static_cast<int>(ipoptextFontMetric(font, YA_Size, 1 << 16) >> 16);
    p.rasterHeight = static_cast<int>(ipoptextFontMetric(0, YA_Raster, 1 << 16) >> 16);
    p.look3d = ipoptextLook3d(object);
    const YiPrefSize s = YiPoptextPrefSize(p);
    // A nonzero arg is a place for one int32 that receives the extra size value.
    if (arg) *reinterpret_cast<int32_t*>(arg) = s.out;
    return YiPackSize(s.width, s.height);
}

// A child of the box, asked of the system each time (a handle is pointer-wide).
intptr_t child(void* object, int id) {
    HWND combo = YiPoptextWindow(object);
    return combo ? reinterpret_cast<intptr_t>(GetDlgItem(combo, id)) : 0;
}
} // namespace

YiPoptextState& YiPoptextModule() {
    // Built on first use and shared by every poptext object.
    static YiPoptextState state;
    return state;
}

HWND YiPoptextWindow(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}

bool YiPoptextDropped(HWND combo) {
    // A null box counts as closed.
    return combo && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0);
}

YiComboOps YiPoptextOps(void* object) {
    YiComboOps ops{};
    ops.ctx = object;
    // The callbacks capture nothing and find their box again from the context object each time.
    ops.redraw = [](void* o, bool on) { ipoptextDirect(o, WM_SETREDRAW, on); };
    ops.reset = [](void* o) { ipoptextDirect(o, CB_RESETCONTENT); };
    ops.add = [](void* o, const char* text) {
        const auto lParam = reinterpret_cast<LPARAM>(text);
        const YiPoptextState& m = YiPoptextModule();
        // Entries go straight to the 'LB' list's kept procedure only while the fill recorded this
        // very box; otherwise CB_ADDSTRING goes to the box.
        if (m.fillList && m.filling == YiPoptextWindow(o))
            return static_cast<int>(
                CallWindowProcA(m.fillListProc, m.fillList, LB_ADDSTRING, 0, lParam));
        return static_cast<int>(ipoptextDirect(o, CB_ADDSTRING, 0, lParam));
    };
    ops.reserve = [](void* o, unsigned entries) {
        YiPoptextState& m = YiPoptextModule();
        m.filling = YiPoptextWindow(o);
        m.fillList = ipoptextLook(o) == YiPopLook::List
                         ? reinterpret_cast<HWND>(child(o, YI_POPTEXT_LIST_ID))
                         : nullptr;
        m.fillListProc = m.fillList ? reinterpret_cast<WNDPROC>(YiPrevProcOf(m.fillList)) : nullptr;
        // A list that has no kept procedure is not used, and entries go to the box.
        if (!m.fillListProc) m.fillList = nullptr;
        // Ten entries reserve 160 bytes of text.
        ipoptextDirect(o, CB_INITSTORAGE, entries, static_cast<LPARAM>(entries) * kBytesPerEntry);
    };
    ops.setCurSel = [](void* o, int index) {
        ipoptextDirect(o, CB_SETCURSEL, static_cast<WPARAM>(index));
    };
    ops.curSel = [](void* o) { return static_cast<int>(ipoptextDirect(o, CB_GETCURSEL)); };
    ops.text = [](void* o) { return windowText(YiPoptextWindow(o)); };
    ops.findPrefix = [](void* o, const char* text) {
        return static_cast<int>(ipoptextDirect(o, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(text)));
    };
    return ops;
}

int YiPoptextWindowSel(void* object) {
    return YiPoptextCurSel(YiPoptextOps(object));
}

void YiPoptextShowActive(void* object) {
    // The 1-based active entry becomes the box's 0-based index; active 0 gives -1, which clears
    // the selection.
    ipoptextDirect(object, CB_SETCURSEL, static_cast<WPARAM>(YiPoptextActiveEntry(object) - 1));
}

int YiPoptextHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return ipoptextCreate(task);
    case YIT_ATTACH: return ipoptextAttach(task);
    case YIT_DESTROY: return ipoptextDestroy(task);
    case YIT_SETVAL: return ipoptextSetval(task);
    case YIT_GETVAL: return getval(task);
    case YIT_GEOMETRY: return ipoptextGeometry(task);
    case YIT_MOVED: return ipoptextMoved(task);
    case YIT_NOTIFY: return ipoptextNotify(task);
    case YIT_REPLAY: return ipoptextReplay(task);
    default: return YiEditableHandler(task);
    }
}

intptr_t YiPoptextInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_PrefSize: return ipoptextPrefSize(object, arg);
    case YA_FocusChildHandle:
        // Without an edit child the question goes on to the portable inquiry.
        if (const intptr_t edit = child(object, YI_POPTEXT_EDIT_ID)) return edit;
        break;
    case YA_ChildHandles:
        // Arg 0 asks for the edit child and 1 for the list; any other arg gives 0.
        if (arg != 0 && arg != 1) return 0;
        return child(object, arg == 0 ? YI_POPTEXT_EDIT_ID : YI_POPTEXT_LIST_ID);
    default: break;
    }
    return YiPoptextPortableInqval(object, attribute, arg);
}

// The button's width from the system's bitmaps: the combo box's arrow and a third of the
// button corners. A bitmap the system does not have counts as a scroll bar's arrow (the
// arrow) or nothing (the corners).
int YiPoptextInit() {
    auto widthOf = [](int id, int fallback) {
        HBITMAP b = LoadBitmapA(nullptr, MAKEINTRESOURCEA(id));
        BITMAP info{};
        const int width = b && GetObjectA(b, sizeof info, &info) ? info.bmWidth : fallback;
        if (b) DeleteObject(b);
        return width;
    };
    // An arrow 16 wide and corners 24 wide give a button 24 wide.
    YiPoptextModule().button =
        widthOf(OBM_COMBO, GetSystemMetrics(SM_CXVSCROLL)) + widthOf(OBM_BTNCORNERS, 0) / 3;
    return 1;
}

void YiPoptextExit() {
    // Only the portable code's work buffers are freed here.
    YiPoptextFreeWork();
}

void YiClassSlotsPoptext() {
    // One entry ties the poptext class record to its handler, filter and inquiry function.
    static const YiClassSlots kSlots[] = {
        {&YPoptextClassRec, YiPoptextHandler, YiPoptextFilter, YiPoptextInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
