// The table's messages to its cell editor: an edit opened on the focus cell by a key, a
// character, a double click or a request of the table's own; the text stored while it is
// typed; the edit closed; the editor's control made, set again or destroyed.
#include "wsi/items/itbledit.h"

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/items/tablecell.h"
#include "object/visual/celleditor.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/items/itbledit_int.h"

namespace {
// The messages that open an edit besides the table's own.
enum : uint32_t {
    kItbleditKeyDown = 0x100,
    kItbleditChar = 0x102,
    kItbleditDoubleClick = 0x203,
};

bool itbleditIsEdittext(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YEdittextClassRec);
}

// A double click opens an edit only on the focus cell.
bool itbleditOnFocusCell(void* table, YiTableState* state, intptr_t lParam) {
    const auto x = static_cast<int16_t>(lParam & 0xFFFF);
    const auto y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    YiTableMark cell{};
    return YiTablePointToCell(table, state, x, y, &cell, nullptr) &&
           yitbledit::sameCell(cell, yitbledit::focusCell(table));
}

// The focus cell's edit begins: the editor set from the cell, shown, given the focus and
// brought into view; the key or character that opened it is its first input.
bool itbleditBegin(void* table, YiTableState* state, void* editor, uint32_t message,
                   uintptr_t wParam, intptr_t lParam) {
    const YiTableMark focus = yitbledit::focusCell(table);
    if (!yitbledit::editableCell(table, focus)) return false;
    YiTableGotoCell(table, focus.row, focus.col);
    YiCellEditQueueAttr(table, YA_sensitive, 0, 0);
    state->flags |= YITS_OPENING;
    if (!yitbledit::windowOf(editor) || yitbledit::shownOver(table))
        YiCellEditReset(table, editor, true);
    else
        YiCellEditQueueAttr(table, YA_Recompute, 0, 0);
    state->flags &= ~uint16_t{YITS_OPENING};
    const uintptr_t window = yitbledit::windowOf(editor);
    if (!window) return false;
    state->edited = focus;
    if (yitbledit::shownOver(table)) yitbledit::showEditor(window, true);
    YiNative().focus(window);
    int32_t rect[4];
    if (YiCellEditSide().screenRect(window, rect))
        YiInqval(yitbledit::idOf(editor), YA_ObjAtCoor, reinterpret_cast<intptr_t>(rect));
    if (message == kItbleditKeyDown || message == kItbleditChar)
        YiCellEditSide().forward(window, message, wParam, lParam);
    return true;
}

intptr_t itbleditOpen(void* table, YiTableState* state, void* editor, uint32_t message,
                      uintptr_t wParam, intptr_t lParam) {
    if (state->buttonDown) YiTableSide().cancelMode();
    if (yitbledit::sameCell(state->edited, yitbledit::focusCell(table))) return 0;
    // Opened by anything but a character, the editor starts with its whole text selected.
    if (message != kItbleditChar) {
        state->flags |= YITS_OPENKEY;
        YiCellEditQueueAttr(table, YA_startsel, 0, 0);
    }
    if (!yitbledit::noCell(state->edited)) {
        YiCellEditClose(table, editor,
                        yitbledit::editableCell(table, state->edited) ? YI_CEX_BYTYPE
                                                                      : YI_CEX_CANCEL);
        if (yitbledit::windowOf(editor)) YiCellEditReset(table, editor, false);
    }
    bool opened = false;
    if (message != kItbleditDoubleClick || itbleditOnFocusCell(table, state, lParam))
        opened = itbleditBegin(table, state, editor, message, wParam, lParam);
    state->flags &= ~uint16_t{YITS_OPENKEY};
    return opened;
}

// The typed text goes to the edited cell (a table that edits online stores every change).
intptr_t itbleditStore(void* table, YiTableState* state, void* editor) {
    // The engine's own writes to the control while it sets it up are not typed text.
    if ((state->flags & YITS_APPLYING) || !yitbledit::editableCell(table, state->edited)) return 0;
    const auto* text = reinterpret_cast<const char*>(YiInqvalOf(editor, YA_content, 0));
    YTableSetCellText(table, state->edited.row, state->edited.col, text ? text : "");
    if (!yitbledit::shownOver(table)) yitbledit::invalidateCell(table, state, state->edited);
    return 1;
}

// 4861 closes the edit, 4862 makes the editor's control (again), 4863 destroys it.
intptr_t itbleditEnd(void* table, YiTableState* state, void* editor, uint32_t message,
                     uintptr_t bits) {
    if ((bits & YI_CEB_CANCEL) && state->buttonDown) YiTableSide().cancelMode();
    if (message == YI_CE_CLOSE && (bits & YI_CEB_SHOWN) && !yitbledit::shownOver(table)) return 0;
    if (!yitbledit::noCell(state->edited)) {
        int how = YI_CEX_BYTYPE;
        if ((bits & YI_CEB_DISCARD) || !yitbledit::editableCell(table, state->edited))
            how = YI_CEX_CANCEL;
        else if (bits & YI_CEB_FORCE)
            how = YI_CEX_FORCE;
        YiCellEditClose(table, editor, how);
    }
    if (message != YI_CE_CLOSE && yitbledit::windowOf(editor)) {
        yitbledit::Applying applying(state);
        YiDestroyNative(editor, 0);
    }
    if (message == YI_CE_DESTROY) return 1;
    const YWsiUpdate* pending = nullptr;
    if ((bits & YI_CEB_ALL) || message == YI_CE_RESET)
        YiCellEditReset(table, editor, false); // makes the control when there is none
    else if (YiCellEditPending(&pending))
        YiCellEditQueueAttr(table, YA_Recompute, 0, 0);
    return 1;
}
} // namespace

namespace yitbledit {
bool isTable(void* object) {
    return object && YClassDerives(YHeader(object)->cls, &YTablefieldClassRec);
}

PK_ID editorOf(void* table) {
    const YTablefieldPart& p = partOf(table);
    if (p.pendingEdittext || !itbleditIsEdittext(p.edittext)) return 0;
    YObjectLockGuard lock(p.edittext);
    const PK_ID* owner = YEdittextCellOwner(lock.object());
    return owner && *owner == idOf(table) ? p.edittext : 0;
}

PK_ID tableOf(void* editor) {
    const PK_ID* owner = editor ? YEdittextCellOwner(editor) : nullptr;
    if (!owner || !*owner || !YObjectIsLive(*owner)) return 0;
    YObjectLockGuard lock(*owner);
    if (!isTable(lock.object())) return 0;
    const YTablefieldPart& p = partOf(lock.object());
    return !p.pendingEdittext && p.edittext == idOf(editor) ? *owner : 0;
}

uintptr_t windowOf(void* object) {
    const YiWindowData* data = object ? YiWindowDataOf(object) : nullptr;
    return data ? data->window : 0;
}

bool validCell(void* table, YiTableMark cell) {
    const YTableAxis* a = partOf(table).store.axis;
    return cell.row && cell.col && cell.row <= a[YTA_ROWS].count && cell.col <= a[YTA_COLS].count;
}

bool editableCell(void* table, YiTableMark cell) {
    return validCell(table, cell) && YiTableReallySensitive(table) &&
           YiTableFocusable(table, cell.row, cell.col);
}

void invalidateCell(void* table, YiTableState* state, YiTableMark cell) {
    YiTableRect r{};
    if (!YiTableCellRect(table, state, cell.row, cell.col, &r, nullptr, YI_TCR_QUIET)) return;
    r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    if (r.left < r.right && r.top < r.bottom) YiTableSide().invalidate(state->window, &r, true);
}

void showEditor(uintptr_t window, bool on) {
    if (!window) return;
    ++YiSelfChange;
    YiNative().show(window, on);
    --YiSelfChange;
}
} // namespace yitbledit

void* YiCellEditTableOf(void* editor) {
    return YObjectPeek(yitbledit::tableOf(editor));
}

intptr_t YiCellEditMessage(void* table, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!yitbledit::isTable(table)) return 0;
    YObjectLockGuard editor = YObjectLockGuard::ifLive(yitbledit::editorOf(table));
    if (!editor) return 0;
    YiTableState* state = YiTableStateOf(table);
    if (!state) {
        YiTableAssert(yitbledit::kSource, __LINE__);
        return 0;
    }
    switch (message) {
    case kItbleditKeyDown:
    case kItbleditChar:
    case kItbleditDoubleClick:
    case YI_CE_OPEN: return itbleditOpen(table, state, editor.object(), message, wParam, lParam);
    case YI_CE_STORE: return itbleditStore(table, state, editor.object());
    case YI_CE_CLOSE:
    case YI_CE_RESET:
    case YI_CE_DESTROY: return itbleditEnd(table, state, editor.object(), message, wParam);
    default: return 0;
    }
}
