// The Win32 halves of `list` and `listbox`: the system's list box control filled from the
// list's items, the user's selections read back into the item flags, double clicks and Enter,
// and the top line and first column the user scrolls to. Moves the engine makes itself raise
// a counter, so that the control's answers to them queue no events.
#include "wsimsw/items/ifinder.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/ifinder.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
constexpr const char* kModule = "wsi/ifinder";

// One record serves every list box; the press and double-click flags assume one such gesture is
// under way at a time.
struct IfinderState {
    // A counter, so nested moves keep it raised until the outermost one ends.
    int engineMove = 0;        // raised while the engine moves a list box itself
    bool buttonDown = false;   // the left button is down in a list box
    // Set by the filter on WM_LBUTTONDBLCLK and cleared by the next selection or double-click
    // notification, so that the selection change the double click produces queues no select event.
    bool doubleClick = false;  // the next selection change comes from a double click
    // Kept between reads, so LB_GETSELITEMS reuses the buffer and it is reallocated only when the
    // selection grows.
    std::vector<int> selected; // the selected lines of a multiple or extended selection
} ifinderState;

// Raised for the time of a move the engine makes.
struct EngineMove {
    EngineMove() { ++ifinderState.engineMove; }
    ~EngineMove() { --ifinderState.engineMove; }
    // Copying is deleted so that each raise is matched by exactly one lowering.
    EngineMove(const EngineMove&) = delete;
    EngineMove& operator=(const EngineMove&) = delete;
};

// Null when the object has no window data yet.
HWND ifinderWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}

// Without a window, LB_ERR is returned, the same value callers already test for a failed request.
LRESULT ifinderSend(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return w ? SendMessageA(w, message, wParam, lParam) : LB_ERR;
}

// Hands the message to the procedure the subclass replaced, or to DefWindowProc when none was
// recorded.
LRESULT ifinderCallPrev(const YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    HWND w = reinterpret_cast<HWND>(m->window);
    if (!args->prevProc) return DefWindowProcA(w, m->message, m->wParam, m->lParam);
    return CallWindowProcA(reinterpret_cast<WNDPROC>(args->prevProc), w, m->message, m->wParam,
                           m->lParam);
}

bool ifinderNewShell() {
    return YiPlatformFlags() & YI_NEWSHELL;
}

// The 3D inset applies when the create flags ask for it, when the window data asks for it, or on
// the new shell.
bool insetOf(void* object, uint32_t flags) {
    const YiWindowData* data = YiWindowDataOf(object);
    return (flags & YICF_3DLOOK) || (data && data->look3d) || ifinderNewShell();
}

// A metric of the list's font, or of the system font without one.
uint32_t ifinderFontMetric(void* object, uint32_t query, intptr_t arg) {
    // With no font set, the system font's metric is used.
    const PK_ID font = YiObjectPart(object)->font;
    return static_cast<uint32_t>(font ? YiInqval(font, query, arg) : YiSysFontMetric(query, arg));
}

// The width of `n` characters of the list's font.
int charsWidth(void* object, int n) {
    // The low 16 bits of the YA_Size answer are the width; charsWidth(object, 100) is the width of
    // a hundred characters, used by the percentage scroll sums.
    return static_cast<int>(ifinderFontMetric(object, YA_Size, n) & 0xFFFF);
}

int clientWidth(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    return r.right - r.left;
}

// The list box's current line; a scratch line for an object without a record.
int32_t& currentLine(void* object) {
    // The static is reset to -1 on each call, so a write through it is lost, and a read by an
    // object without a record always sees "no line".
    static int32_t none;
    if (YiListboxData* data = YiListboxDataOf(object)) return data->currentLine;
    none = -1;
    return none;
}

// --- the control operations of a fill ------------------------------------------------------

// The control a fill works on: its messages go straight to the control's own procedure (the
// subclass procedure has nothing to add to the engine's own requests).
struct IfinderTarget {
    void* object;
    HWND w;
    // The control's procedure from before subclassing; when it is null, messages are sent
    // normally.
    WNDPROC proc;
};
IfinderTarget& target(void* ctx) {
    return *static_cast<IfinderTarget*>(ctx);
}
IfinderTarget ifinderTargetOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    if (!data) return {object, nullptr, nullptr};
    return {object, reinterpret_cast<HWND>(data->window),
            reinterpret_cast<WNDPROC>(data->prevProc)};
}
// Calling the original procedure directly skips YiListboxFilter, so the engine's own fills do not
// run the filter's scroll read-backs or key handling.
LRESULT ifinderDirect(void* ctx, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    const IfinderTarget& t = target(ctx);
    if (!t.w) return LB_ERR;
    if (!t.proc) return SendMessageA(t.w, message, wParam, lParam);
    return CallWindowProcA(t.proc, t.w, message, wParam, lParam);
}

// The ops keep `t` by pointer; callers keep the target on their stack for the length of the fill
// or refresh.
YiListboxOps ifinderOpsOf(IfinderTarget* t) {
    return {
        t,
        [](void* c, bool on) { ifinderDirect(c, WM_SETREDRAW, on); },
        [](void* c) { ifinderDirect(c, LB_RESETCONTENT); },
        [](void* c, const char* text) {
            // LB_ADDSTRING gives the new line's index, or a negative error when the string cannot
            // be added.
            return static_cast<int>(
                ifinderDirect(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        },
        [](void* c, int line, bool on) { return ifinderDirect(c, LB_SETSEL, on, line) != LB_ERR; },
        [](void* c, int line) {
            return ifinderDirect(c, LB_SETCURSEL, static_cast<WPARAM>(line)) != LB_ERR;
        },
        [](void* c, int line) { return YiListboxSetTopIndex(target(c).object, line); },
        [](void* c) { YiListboxFitHScroll(target(c).object); },
        [](void* c) { return YiListboxSetFirstChar(target(c).object); },
        [](void* c, bool erase) { InvalidateRect(target(c).w, nullptr, erase); }};
}

// The last field is true when YiVersionWord exceeds 0x309.
YiListboxFillIn fillInOf(void* object) {
    const YiListFields f = YiListFieldsOf(object);
    return {{f.items, *f.count}, YiSelStyleOf(f.selstyle), *f.activeitem, *f.topitem,
            *f.firstchar,        YiVersionWord() > 0x309};
}

// --- create and updates ------------------------------------------------------------------------

int ifinderCreate(YiTask* task) {
    // A new control starts with no selection, so the current line is reset to -1. YiListHandler
    // then applies the inset and the plain creation.
    const YiListFields f = YiListFieldsOf(task->object);
    task->create.block.className = "listbox";
    task->create.block.style |= YiListboxStyle(YiSelStyleOf(f.selstyle));
    task->create.exStyle |= YI_LB_WS_EX_CLIENTEDGE;
    currentLine(task->object) = -1;
    return YiListHandler(task);
}

// Attributes the control shows in no way, or that need a new control.
int ifinderFirstPass(YiTask* task) {
    // Updates that already carry a status are skipped. Colours, border width and style are marked
    // failed because the control cannot show them, and a picture is marked done and ignored. A
    // selection style change asks for a new control and stays unmarked. Returns how many updates
    // this pass marked.
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_textbgc:
        case YA_borderwidth:
        case YA_textfgc:
        case YA_style: u.status = YUPD_FAILED; break;
        case YA_picture: u.status = YUPD_DONE; break;
        case YA_selstyle: task->flags |= YISF_RECREATE; continue;
        default: continue;
        }
        ++marked;
    }
    return marked;
}

int ifinderSetval(YiTask* task) {
    void* object = task->object;
    int marked = ifinderFirstPass(task);
    marked += YiListHandler(task);
    // After a recreate request, the remaining updates wait for the new control, which is filled
    // when it is attached.
    if (task->flags & YISF_RECREATE) return marked;
    const std::span<YWsiUpdate> updates(task->updates, static_cast<size_t>(task->count));
    // Finds the list attributes that need the control refreshed; a changed frame asks the plain
    // layer to redraw the frame.
    const YiListboxMask m = YiListboxMaskOf(updates);
    if (m.frameChanged) task->flags |= YISF_FRAME;
    uint32_t mask = m.mask;
    if (mask) {
        IfinderTarget t = ifinderTargetOf(object);
        // The refresh returns the bits it carried out, and those updates are marked below.
        mask = YiListboxRefreshWith(mask, fillInOf(object), ifinderOpsOf(&t), &currentLine(object));
    }
    return marked + m.marked + YiListboxMarkUpdates(updates, mask);
}

// --- the control's notifications -----------------------------------------------------------

void selectionChanged(void* object) {
    const YiListFields f = YiListFieldsOf(object);
    uint32_t bits = YEB_SELECT;
    const int line = YiListboxReadSelection(object, &bits) + 1;
    switch (YiSelStyleOf(f.selstyle)) {
    case YiSelStyle::Single:
        // In single selection a changed active item adds the activate bit. The event is queued
        // even when nothing is selected, with item 0.
        if (line != *f.activeitem) {
            *f.activeitem = static_cast<uint16_t>(line);
            bits |= YEB_ACTIVATE;
        }
        YiQueueEventIndex(bits, object, static_cast<uint16_t>(line));
        break;
    case YiSelStyle::Multiple:
        // Multiple selection reports only a change that left a line current.
        if (line >= 1) YiQueueEventIndex(bits, object, static_cast<uint16_t>(line));
        break;
    // Extended selection reports the change without an index; the item flags carry it.
    case YiSelStyle::Extended: YiQueueEvent(bits, object); break;
    }
}

// The current line is -1 after Enter or a code-0 notification. Single selection then reports the
// active item, and the other styles report no index.
void doubleClicked(void* object) {
    const YiListFields f = YiListFieldsOf(object);
    const int line = currentLine(object);
    if (line >= 0)
        YiQueueEventIndex(YEB_DBSELECT, object, static_cast<uint16_t>(line + 1));
    else if (YiSelStyleOf(f.selstyle) == YiSelStyle::Single)
        YiQueueEventIndex(YEB_DBSELECT, object, *f.activeitem);
    else
        YiQueueEvent(YEB_DBSELECT, object);
}

int ifinderNotify(YiTask* task) {
    if (task->message != WM_COMMAND) return YiListHandler(task);
    void* object = task->object;
    const YiListFields f = YiListFieldsOf(object);
    switch (HIWORD(task->wParam)) {
    // Code 0 clears the current line and reports a select on the active item, or without an index.
    case 0:
        currentLine(object) = -1;
        if (YiSelStyleOf(f.selstyle) == YiSelStyle::Single)
            YiQueueEventIndex(YEB_SELECT, object, *f.activeitem);
        else
            YiQueueEvent(YEB_SELECT, object);
        break;
    case LBN_SELCHANGE:
        // The flag is cleared either way, so only the one change that follows the double click is
        // swallowed.
        if (!ifinderState.doubleClick) selectionChanged(object);
        ifinderState.doubleClick = false;
        break;
    case LBN_DBLCLK:
        ifinderState.doubleClick = false;
        doubleClicked(object);
        break;
    default: break; // focus gained or lost, selection cancelled: nothing for the engine
    }
    // The notification counts as handled, with result 0.
    task->result = 0;
    return 1;
}

// --- the `.index` inquiry ----------------------------------------------------------------------

// The line at a screen point (both -1: the caret line); -1 for none.
int lineAt(HWND w, const int32_t point[2]) {
    // The pair (-1, -1) asks for the caret line instead of a point.
    if (point[0] == -1 && point[1] == -1) return static_cast<int>(ifinderSend(w, LB_GETCARETINDEX));
    POINT at{point[0], point[1]};
    if (!ScreenToClient(w, &at)) return -1;
    const auto count = static_cast<int>(ifinderSend(w, LB_GETCOUNT));
    // Walks down from the top visible line. A line whose rectangle starts below the point ends the
    // walk, since no later line can hold it; a point above the top line therefore gives -1 at
    // once.
    for (auto line = static_cast<int>(ifinderSend(w, LB_GETTOPINDEX)); line >= 0 && line < count;
         ++line) {
        RECT r{};
        if (ifinderSend(w, LB_GETITEMRECT, static_cast<WPARAM>(line),
                        reinterpret_cast<LPARAM>(&r)) == LB_ERR)
            break;
        if (PtInRect(&r, at)) return line;
        if (r.top > at.y) break;
    }
    return -1;
}

// Writes the 1-based item and 0 into `pair` and returns whether that item is selected. An
// insensitive object, a missing window or a point on no item gives (-1, -1) and 0.
intptr_t ifinderIndexAt(void* object, int32_t* pair) {
    HWND w = ifinderWindowOf(object);
    const YiListFields f = YiListFieldsOf(object);
    const bool sensitive = YiObjectPart(object)->flags & YOB_REAL_SENSITIVE;
    const int line = sensitive && w ? lineAt(w, pair) : -1;
    if (line < 0 || line >= *f.count) {
        pair[0] = pair[1] = -1;
        return 0;
    }
    pair[0] = line + 1;
    pair[1] = 0;
    // In single selection the active item alone counts as selected.
    if (YiSelStyleOf(f.selstyle) == YiSelStyle::Single) return line + 1 == *f.activeitem;
    const YiListItems list{f.items, *f.count};
    // Only while the left button is down on a selected line are all control marks reset from the
    // item flags; the button flag is then cleared so this happens once per press.
    if (ifinderState.buttonDown && list.selected(static_cast<unsigned>(line))) {
        // The press may have changed the control's marks: they follow the items again.
        for (unsigned k = 0; k < list.count; ++k) ifinderSend(w, LB_SETSEL, list.selected(k), k);
        ifinderState.buttonDown = false;
    }
    return list.selected(static_cast<unsigned>(line));
}

// --- the list's preferred size and replays -------------------------------------------------

// The widths of the 256 byte values in the font selected into `dc`, when a text of the font
// is exactly as wide as the sum of its bytes' widths: each byte one character (a single-byte
// code page) and no overhang added once to a whole text.
bool ifinderByteWidths(HDC dc, std::span<int32_t, 256> widths) {
    TEXTMETRICA metrics{};
    // An overhang would be added once to a whole text, and the byte-width sum would not include
    // it.
    if (!GetTextMetricsA(dc, &metrics) || metrics.tmOverhang) return false;
    CHARSETINFO charset{};
    const auto set = static_cast<uintptr_t>(GetTextCharset(dc));
    // TCI_SRCCHARSET takes the character-set value itself in the pointer argument.
    if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(set), &charset, TCI_SRCCHARSET))
        return false;
    CPINFO page{};
    // Only a single-byte code page maps each byte to one character.
    if (!GetCPInfo(charset.ciACP, &page) || page.MaxCharSize != 1) return false;
    static_assert(sizeof(INT) == sizeof(int32_t));
    return GetCharWidth32A(dc, 0, 255, reinterpret_cast<INT*>(widths.data()));
}

// The widest item text in the list's font as `.TextWidth` measures one (a pixel more than the
// text), all measured in one device context: a long list would otherwise take one for each.
int widestText(void* object, const YiListFields& f) {
    // An empty list measures 0 before any device context is taken.
    if (!*f.count) return 0;
    const PK_ID font = YiObjectPart(object)->font;
    // The font's handle comes from its YA_wsidata inquiry, or from the system font's.
    const auto handle = reinterpret_cast<HFONT>(font ? YiInqval(font, YA_wsidata, 0)
                                                     : YiSysFontMetric(YA_wsidata, 0));
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    // The screen's own object goes back into the device context before it is released.
    HGDIOBJ was = handle ? SelectObject(dc, handle) : nullptr;
    const LONG widest = YiListboxWidest(dc, {f.items, *f.count}, false);
    if (was) SelectObject(dc, was);
    ReleaseDC(nullptr, dc);
    // Capped at 0x7FFF so the width stays positive in a 16-bit half of a packed size; a widest
    // text of 120 pixels gives 121.
    return static_cast<int>(std::min<LONG>(widest + 1, 0x7FFF));
}

// The width is the widest text, plus the low half of the border metric, plus a scroll bar's width.
// The height is the high half of the border metric plus the height of 1 to 8 lines, which YA_Size
// takes and returns in its high half. A list of 20 items is sized for 8 lines and an empty list
// for 1; the 3D inset adds 2 pixels to each side.
intptr_t ifinderPrefSize(void* object) {
    const YiListFields f = YiListFieldsOf(object);
    const int widest = widestText(object, f);
    const uint32_t border = ifinderFontMetric(object, YA_borderwidth, 0);
    const int lines = std::clamp<int>(*f.count, 1, 8);
    int width = widest + static_cast<int>(border & 0xFFFF);
    int height = static_cast<int>(border >> 16) +
                 static_cast<int>(ifinderFontMetric(object, YA_Size, lines << 16) >> 16);
    if (insetOf(object, 0)) {
        width += 2;
        height += 2;
    }
    return YiPackSize(width + GetSystemMetrics(SM_CXHSCROLL), height);
}

// The plain handler takes the replay when the list replay handled nothing.
int ifinderReplay(YiTask* task) {
    return YiListReplay(task) ? 1 : YiPlainHandler(task);
}
} // namespace

int YiListHandler(YiTask* task) {
    void* object = task->object;
    switch (task->code) {
    case YIT_CREATE:
        // YiListInset converts the engine's geometry to the control's by the inset the 3D look
        // adds. On a move, YiListOutset converts back only for a visible object and only for a
        // move the engine did not make itself.
        YiListInset(&task->create.geometry, insetOf(object, task->flags));
        return YiPlainHandler(task);
    case YIT_GEOMETRY:
        YiListInset(&task->geometry, insetOf(object, 0));
        return YiPlainHandler(task);
    case YIT_MOVED:
        if (!YiSelfChange && (YiObjectPart(object)->flags & YOB_REAL_VISIBLE))
            YiListOutset(&task->geometry, insetOf(object, 0));
        return YiPlainHandler(task);
    case YIT_REPLAY: return ifinderReplay(task);
    default: return YiPlainHandler(task);
    }
}

intptr_t YiListInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    // A list reports a border width of 1.
    case YA_borderwidth: return 1;
    case YA_PrefSize: return ifinderPrefSize(object);
    default: return YiPlainInqval(object, attribute, arg);
    }
}

int YiListboxHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return ifinderCreate(task);
    case YIT_ATTACH: {
        const int result = YiListHandler(task);
        // The control is filled only once the attach has succeeded.
        if (result) YiListboxFill(task->object);
        return result;
    }
    case YIT_SETVAL: return ifinderSetval(task);
    case YIT_NOTIFY: return ifinderNotify(task);
    default: return YiListHandler(task);
    }
}

intptr_t YiListboxFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    HWND w = reinterpret_cast<HWND>(m->window);
    switch (m->message) {
    // After a resize the horizontal extent is fitted again and the first column reapplied; the
    // scroll position is read back only when the engine did not make the move.
    case WM_SIZE: {
        const intptr_t result = YiPlainFilter(object, args);
        YiListboxFitHScroll(object);
        YiListboxSetFirstChar(object);
        if (!ifinderState.engineMove) YiListboxReadScroll(object);
        return result;
    }
    case WM_KEYDOWN:
        // Enter on a non-empty list is sent to the parent as a double click, with the current line
        // cleared so doubleClicked reports the active item or no index; the key then still reaches
        // the control.
        if (m->wParam == VK_RETURN) {
            if (*YiListFieldsOf(object).count) {
                currentLine(object) = -1;
                SendMessageA(GetParent(w), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(w), LBN_DBLCLK),
                             reinterpret_cast<LPARAM>(w));
            }
            return ifinderCallPrev(args);
        }
        // Page Up through Down Arrow (VK_PRIOR to VK_DOWN) go straight to the control, past the
        // plain filter.
        if (m->wParam >= VK_PRIOR && m->wParam <= VK_DOWN) return ifinderCallPrev(args);
        break;
    case WM_KEYUP: {
        const LRESULT result = ifinderCallPrev(args);
        // Navigation keys may have scrolled the list, so the position is read once the key is
        // released.
        YiListboxReadScroll(object);
        return result;
    }
    case WM_CHAR:
        // Control characters are dropped, so the control's type-ahead sees only printable ones.
        if (m->wParam < 32) return 0;
        return ifinderCallPrev(args);
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const LRESULT result = ifinderCallPrev(args);
        // The position is read once, at the end of a scroll, not on each step, and not while the
        // engine scrolls.
        if (!ifinderState.engineMove && LOWORD(m->wParam) == SB_ENDSCROLL)
            YiListboxReadScroll(object);
        return result;
    }
    case WM_LBUTTONDOWN: ifinderState.buttonDown = true; break;
    case WM_LBUTTONUP: ifinderState.buttonDown = false; break;
    case WM_LBUTTONDBLCLK:
        // The flag is not set while the peer is being edited.
        if (!YiEditedPeer(object)) ifinderState.doubleClick = true;
        break;
    default: break;
    }
    return YiPlainFilter(object, args);
}

intptr_t YiListboxInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_index && arg)
        return ifinderIndexAt(object, reinterpret_cast<int32_t*>(arg));
    return YiListInqval(object, attribute, arg);
}

// Single selection clears the old current line's mark, reads the control's selection and marks it.
// The other styles read every selected line, sort them, and merge them into the item flags. Each
// path stores the result as the current line and returns it, -1 for none.
int YiListboxReadSelection(void* object, uint32_t* bits) {
    HWND w = ifinderWindowOf(object);
    const YiListFields f = YiListFieldsOf(object);
    const YiListItems list{f.items, *f.count};
    int32_t& line = currentLine(object);
    if (YiSelStyleOf(f.selstyle) == YiSelStyle::Single) {
        if (line >= 0 && line < *f.count) list.mark(static_cast<unsigned>(line), false);
        line = static_cast<int>(ifinderSend(w, LB_GETCURSEL));
        if (line < 0 || line >= *f.count) return line = -1;
        list.mark(static_cast<unsigned>(line), true);
        return line;
    }
    // A failed count or a failed allocation (reported via Y_RAISE) leaves the current line at -1.
    const auto count = static_cast<int>(ifinderSend(w, LB_GETSELCOUNT));
    if (count < 0) return line = -1;
    try {
        ifinderState.selected.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        Y_RAISE(YE_AllocFail, 0);
        return line = -1;
    }
    const auto got =
        count
            ? static_cast<int>(ifinderSend(w, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                           reinterpret_cast<LPARAM>(ifinderState.selected.data())))
            : 0;
    if (got < 0) return line = -1;
    const auto lines =
        std::span<int>(ifinderState.selected).first(static_cast<size_t>(std::min(got, count)));
    std::sort(lines.begin(), lines.end());
    const bool multiple = YiSelStyleOf(f.selstyle) == YiSelStyle::Multiple;
    return line = YiSelectionMerge(list, lines, multiple, bits);
}

uint32_t YiListboxFill(void* object) {
    IfinderTarget t = ifinderTargetOf(object);
    // Without a control, nothing is filled and 0 is returned.
    if (!t.w) return 0;
    return YiListboxFillWith(fillInOf(object), ifinderOpsOf(&t), &currentLine(object));
}

void YiListboxReadScroll(void* object) {
    HWND w = ifinderWindowOf(object);
    if (!w) return;
    const YiListFields f = YiListFieldsOf(object);
    const auto top = static_cast<uint16_t>(ifinderSend(w, LB_GETTOPINDEX) + 1);
    if (top != *f.topitem) {
        *f.topitem = top;
        YiQueueEventValue(YEB_SCROLL | YEB_VSCROLL, object, top);
    }
    const int position = GetScrollPos(w, SB_HORZ);
    // On the new shell the column is the scroll position in character widths. Otherwise the
    // position is a percentage of the extent beyond the client width, converted to columns.
    const int column =
        ifinderNewShell()
            ? YiColumnOfPixels(position, charsWidth(object, 1))
            : YiColumnOfPercent(position, charsWidth(object, 100),
                                static_cast<int>(ifinderSend(w, LB_GETHORIZONTALEXTENT)),
                                clientWidth(w));
    // An unset first column is the first one: it changes only when the user scrolled.
    const int shown = *f.firstchar ? *f.firstchar - 1 : 0;
    // The first column is stored 1-based and the event carries it 0-based: column 3 stores 4 and
    // reports 3.
    if (column != shown) {
        *f.firstchar = static_cast<uint16_t>(column + 1);
        YiQueueEventValue(YEB_SCROLL | YEB_HSCROLL, object, static_cast<uint32_t>(column));
    }
}

bool YiListboxSetFirstChar(void* object) {
    HWND w = ifinderWindowOf(object);
    if (!w) return false;
    const unsigned firstchar = *YiListFieldsOf(object).firstchar;
    const YiHScrollTo to =
        ifinderNewShell()
            ? YiFirstCharPixels(firstchar, charsWidth(object, 1))
            : YiFirstCharPercent(firstchar, charsWidth(object, 100),
                                 static_cast<int>(ifinderSend(w, LB_GETHORIZONTALEXTENT)),
                                 clientWidth(w));
    // The move is raised so that the filter's SB_ENDSCROLL handling does not read this scroll back
    // as the user's.
    EngineMove moving;
    ifinderSend(w, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, to.position), 0);
    ifinderSend(w, WM_HSCROLL, SB_ENDSCROLL, 0);
    // Tells whether the conversion found a position for the stored first column.
    return to.ok;
}

void YiListboxFitHScroll(void* object) {
    HWND w = ifinderWindowOf(object);
    const YiPlainData* data = YiPlainDataOf(object);
    if (!w || !data) return;
    EngineMove moving;
    // YiSelfChange keeps the size changes the scroll bar causes from being reported as moves.
    ++YiSelfChange;
    // The preferred width includes a scroll bar's width, so the extent is that width without it: a
    // preferred 200 with a 17-pixel bar gives an extent of 183 when the list is narrower than 200.
    const int width = static_cast<int>(YiListInqval(object, YA_PrefSize, 0) & 0xFFFF);
    if (data->width < width) {
        ShowScrollBar(w, SB_HORZ, TRUE);
        ifinderSend(w, LB_SETHORIZONTALEXTENT,
                    static_cast<WPARAM>(width - GetSystemMetrics(SM_CXHSCROLL)));
    } else {
        ShowScrollBar(w, SB_HORZ, FALSE);
    }
    --YiSelfChange;
}

bool YiListboxSetTopIndex(void* object, int line) {
    // The move is raised for as long as the top line is set.
    EngineMove moving;
    return ifinderSend(ifinderWindowOf(object), LB_SETTOPINDEX, static_cast<WPARAM>(line)) !=
           LB_ERR;
}

// Unless the texts must be measured, the sum of a byte-width table is tried first, summed in 64
// bits and capped at LONG_MAX. Otherwise each text is measured in `dc`, and a null string counts
// as width 0.
LONG YiListboxWidest(HDC dc, std::span<const PK_ContentEntry> items, bool measured) {
    std::array<int32_t, 256> widths{};
    if (!measured && ifinderByteWidths(dc, widths))
        return static_cast<LONG>(std::min<int64_t>(YiWidestByBytes(items, widths), LONG_MAX));
    LONG widest = 0;
    for (const PK_ContentEntry& item : items) {
        SIZE size{};
        if (item.string)
            GetTextExtentPoint32A(dc, item.string, static_cast<int>(std::strlen(item.string)),
                                  &size);
        widest = std::max(widest, size.cx);
    }
    return widest;
}

void YiListClassSlots() {
    // The table is static, so the class records can keep pointing into it after the call.
    static const YiClassSlots kSlots[] = {
        {&YListClassRec, YiListHandler, nullptr, YiListInqval},
        {&YListboxClassRec, YiListboxHandler, YiListboxFilter, YiListboxInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
