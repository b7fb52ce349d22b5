// The keyboard side of table fields: the class filter (the keyboard focus coming and going,
// the keys that move the focus cell or scroll) and the keys and characters the window
// procedure hands on (the cell editor's keys, Ctrl+Enter, Space).
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/itableinput_int.h"
#include "wsi/items/itbledit.h"

using namespace yitableinput;

namespace {
constexpr uint32_t kItablekeysFocusQueued = 0x10000000; // filter flag: the focus event is queued

// The modifier keys down: none at all, or Ctrl alone (the lock keys do not count).
enum class ItablekeysMods { None, Ctrl, Other };
ItablekeysMods itablekeysMods() {
    const uint8_t m = YiNative().keyModifiers() & (YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY);
    if (!m) return ItablekeysMods::None;
    return m == YI_MOD_CTRL ? ItablekeysMods::Ctrl : ItablekeysMods::Other;
}

// The window of the table's cell editor, 0 for none.
uintptr_t itablekeysEditorWindow(void* table) {
    const YTablefieldPart* p = YTablefieldPartOf(table);
    if (p->pendingEdittext || !p->edittext) return 0;
    const YObjectLockGuard editor = YObjectLockGuard::ifLive(p->edittext);
    const YiWindowData* data = editor ? YiWindowDataOf(editor.object()) : nullptr;
    return data ? data->window : 0;
}

void itablekeysFocusGained(void* table, YiTableState* state, const YiMsg& m, YiFilterArgs* args) {
    state->flags |= YITS_FOCUS;
    const uintptr_t editor = itablekeysEditorWindow(table);
    if (!editor || m.wParam != editor) {
        const YTablefieldPart* p = YTablefieldPartOf(table);
        const uint16_t row = p->store.axis[YI_TROWS].focus, col = p->store.axis[YI_TCOLS].focus;
        if (row && col)
            YiQueueEventCell(YEB_FOCUS, table, row, col);
        else if (!YiTableGotoEdge(table, 4))
            YiQueueEvent(YEB_FOCUS, table);
    }
    args->flags |= kItablekeysFocusQueued; // the plain filter queues none of its own
}

void itablekeysScroll(void* table, bool down, int code, int axis) {
    YiTableScroll(table, down ? code : YI_TSB_ENDSCROLL, 0, axis, true);
}

// An arrow key: with Ctrl it scrolls its axis by a line, alone it moves the focus cell.
bool itablekeysArrow(void* table, uintptr_t key, bool ctrl, bool down, uint16_t row, uint16_t col) {
    const bool back = key == YI_VK_LEFT || key == YI_VK_UP;
    const bool across = key == YI_VK_LEFT || key == YI_VK_RIGHT;
    if (ctrl) {
        itablekeysScroll(table, down, back ? YI_TSB_LINEUP : YI_TSB_LINEDOWN,
                         across ? YI_TCOLS : YI_TROWS);
        return true;
    }
    if (!down) return false;
    if (across)
        back ? YiTableCellLeft(table, row, col, 0, true)
             : YiTableCellRight(table, row, col, true, true);
    else
        back ? YiTableCellUp(table, row, col, 0, true)
             : YiTableCellDown(table, row, col, true, true);
    return true;
}

// The keys of the filter: true when the table used the key.
bool itablekeysNavigate(void* table, const YiMsg& m) {
    const ItablekeysMods mods = itablekeysMods();
    if (mods == ItablekeysMods::Other) return false;
    const bool ctrl = mods == ItablekeysMods::Ctrl, down = m.message == kWmKeyDown;
    const YTablefieldPart* p = YTablefieldPartOf(table);
    const uint16_t row = p->store.axis[YI_TROWS].focus, col = p->store.axis[YI_TCOLS].focus;
    switch (m.wParam) {
    case YI_VK_RETURN:
        if (ctrl || !down) return false;
        if (p->store.direction == 1)
            YiTableCellRight(table, row, col, true, true);
        else
            YiTableCellDown(table, row, col, true, true);
        return true;
    case YI_VK_PRIOR:
    case YI_VK_NEXT:
        itablekeysScroll(table, down, m.wParam == YI_VK_PRIOR ? YI_TSB_PAGEUP : YI_TSB_PAGEDOWN,
                         ctrl ? YI_TCOLS : YI_TROWS);
        return true;
    case YI_VK_HOME:
    case YI_VK_END:
        if (!down) return false;
        YiTableGotoEdge(table, (ctrl ? 2 : 0) + (m.wParam == YI_VK_END ? 1 : 0));
        return true;
    case YI_VK_LEFT:
    case YI_VK_UP:
    case YI_VK_RIGHT:
    case YI_VK_DOWN: return itablekeysArrow(table, m.wParam, ctrl, down, row, col);
    default: return false;
    }
}

// The focus cell when it takes the focus, else [0,0].
YiTableMark itablekeysFocusCell(void* table) {
    const YTablefieldPart* p = YTablefieldPartOf(table);
    const YiTableMark cell{p->store.axis[YI_TROWS].focus, p->store.axis[YI_TCOLS].focus};
    return YiTableFocusable(table, cell.row, cell.col) ? cell : YiTableMark{};
}

// Ctrl+Enter: a double select on the focus cell, which opens its editor.
void itablekeysCtrlEnter(void* table, const YiMsg& m) {
    const YiTableMark cell = itablekeysFocusCell(table);
    if (!cell.row) {
        YiQueueEvent(YEB_DBSELECT, table);
        return;
    }
    YiQueueEventCell(YEB_DBSELECT, table, cell.row, cell.col);
    YiCellEditMessage(table, m.message, m.wParam, m.lParam);
}

// Space: selects the focus cell, brought into view first.
void itablekeysSpace(void* table) {
    const YiTableMark cell = itablekeysFocusCell(table);
    if (!cell.row) {
        YiQueueEvent(YEB_SELECT, table);
        return;
    }
    YiTableGotoCell(table, cell.row, cell.col);
    YiQueueEventCell(YEB_SELECT, table, cell.row, cell.col);
    const uint8_t mods = YiNative().keyModifiers();
    YiTableSelect(table, cell.row, cell.col, YiTableShownSelected(table, cell.row, cell.col),
                  (mods & YI_MOD_SHIFTKEY) != 0, (mods & YI_MOD_CTRL) != 0);
}
} // namespace

namespace yitableinput {
bool keyMessage(void* table, YiTableState*, const YiMsg& m) {
    if (m.message == kWmKeyDown) {
        if (m.wParam == YI_VK_BACK || m.wParam == YI_VK_DELETE) {
            YiCellEditMessage(table, m.message, m.wParam, m.lParam);
            return true;
        }
        if (m.wParam != YI_VK_RETURN || itablekeysMods() != ItablekeysMods::Ctrl) return false;
        if (!YiTableReallySensitive(table)) return false;
        itablekeysCtrlEnter(table, m);
        return true;
    }
    if (m.message != kWmChar || !YiTableReallySensitive(table)) return false;
    const uint8_t mods = YiNative().keyModifiers();
    if (m.wParam == ' ' && !(mods & YI_MOD_ALT)) {
        itablekeysSpace(table);
        return true;
    }
    if (m.wParam < '!' || m.wParam > 0xFF || (mods & (YI_MOD_ALT | YI_MOD_CTRL))) return false;
    YiCellEditMessage(table, m.message, m.wParam, m.lParam);
    return true;
}
} // namespace yitableinput

intptr_t YiTablefieldFilter(void* object, YiFilterArgs* args) {
    const YiMsg& m = *args->msg;
    YiTableState* state = YiTableStateOf(object);
    if (state && m.window == state->window) {
        switch (m.message) {
        case kWmSetFocus:
            itablekeysFocusGained(object, state, m, args);
            YiTableToggleFocus(object, state);
            break;
        case kWmKillFocus:
            state->flags &= ~YITS_FOCUS;
            YiTableToggleFocus(object, state);
            break;
        case kWmKeyDown:
        case kWmKeyUp:
            if (itablekeysNavigate(object, m)) return 0;
            break;
        default: break;
        }
    }
    const YiFilterFunc parent = YTablefieldClassRec.parent->wsiFilter;
    return parent ? parent(object, args) : 0;
}
