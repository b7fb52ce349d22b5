// The Win32 half of the table's cell editor: the edit control's window procedure, which ends
// the edit on the keys that leave the cell and hands the focus back to the table, and the
// screen side the portable editor asks (a message handed to the control, where the control
// is, the procedure put on it).
#include "wsimsw/items/itbledit.h"

#include <optional>

#include "object/controls/editable.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/inative.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iwsiid.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"

namespace {
HWND itbleditHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

void itbleditForward(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    SendMessageA(itbleditHwnd(window), message, wParam, lParam);
}

bool itbleditScreenRect(uintptr_t window, int32_t rect[4]) {
    RECT r{};
    if (!GetWindowRect(itbleditHwnd(window), &r)) return false;
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return true;
}

void itbleditSubclass(uintptr_t window) {
    SetWindowLongPtrA(itbleditHwnd(window), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(YiCellEditProc));
}

constexpr YiCellEditSideOps kItbleditOps = {itbleditForward, itbleditScreenRect, itbleditSubclass};

// The editor and its table while a message runs.
struct ItbleditHeld {
    YObjectLockGuard editor, table;
    YiTableState* state = nullptr;
};

ItbleditHeld itbleditHold(HWND window) {
    ItbleditHeld held;
    const PK_ID id = YiWsiIdToObject(static_cast<unsigned>(GetDlgCtrlID(window)) & 0xFFFF);
    held.editor = YObjectLockGuard::ifLive(id);
    if (!held.editor) return held;
    if (void* table = YiCellEditTableOf(held.editor.object()))
        held.table = YObjectLockGuard::ifLive(YHeader(table)->id);
    if (held.table) held.state = YiTableStateOf(held.table.object());
    return held;
}

bool itbleditMultiline(void* editor) {
    return static_cast<YEditableRecord*>(editor)->editable.flags & YED_MULTILINE_VALUE;
}

// The focus marks of the table follow whether it or its editor has the focus.
LRESULT itbleditFocus(const ItbleditHeld& held, HWND window, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    void* table = held.table.object();
    if (message == WM_SETFOCUS) {
        held.state->flags |= YITS_EDITFOCUS;
        const PK_ID id = YHeader(held.editor.object())->id;
        YiInqval(id, YA_focus, static_cast<intptr_t>(id));
    } else {
        held.state->flags &= ~uint16_t{YITS_EDITFOCUS};
        YiCellEditMessage(table, YI_CE_CLOSE, YI_CEC_FOCUSLOST, 0);
    }
    const LRESULT result = YiSubclassProc(window, message, wParam, lParam);
    if (YiTableState* state = YiTableStateOf(table)) YiTableToggleFocus(table, state);
    return result;
}

// Tab, Shift+Tab and Enter store the text and move on to the next (previous) cell the focus
// may take, along the row in a row-wise table, else along the column.
void itbleditLeave(const ItbleditHeld& held, bool back) {
    void* table = held.table.object();
    const YTablefieldPart& p = *YTablefieldPartOf(table);
    const uint16_t row = p.store.axis[YTA_ROWS].focus, col = p.store.axis[YTA_COLS].focus;
    const bool rowWise = p.store.direction == 1;
    YiCellEditMessage(table, YI_CE_CLOSE, YI_CEC_KEY, 0);
    YiNative().focus(held.state->window);
    if (back)
        rowWise ? YiTableCellLeft(table, row, col, 0, true)
                : YiTableCellUp(table, row, col, 0, true);
    else
        rowWise ? YiTableCellRight(table, row, col, true, true)
                : YiTableCellDown(table, row, col, true, true);
}

// The keys the editor takes before the control: the answer when it took the key.
std::optional<LRESULT> itbleditKey(const ItbleditHeld& held, HWND window, WPARAM key,
                                   LPARAM lParam) {
    const uint8_t mods = YiNative().keyModifiers() & (YI_MOD_ALT | YI_MOD_CTRL | YI_MOD_SHIFTKEY);
    const bool multiline = itbleditMultiline(held.editor.object());
    if ((key == VK_TAB && (!mods || mods == YI_MOD_SHIFTKEY)) ||
        (key == VK_RETURN && !mods && !multiline)) {
        itbleditLeave(held, mods != 0);
        return 0;
    }
    if (key == VK_ESCAPE && !mods) {
        YiCellEditMessage(held.table.object(), YI_CE_CLOSE, YI_CEC_ESC, 0);
        YiNative().focus(held.state->window);
        return 0;
    }
    const bool paging = key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
    if (paging && !(mods & ~YI_MOD_SHIFTKEY) && multiline) {
        const uintptr_t prev = YiWindowDataOf(held.editor.object())->prevProc;
        if (prev)
            return CallWindowProcA(reinterpret_cast<WNDPROC>(prev), window, WM_KEYDOWN, key,
                                   lParam);
    }
    return std::nullopt;
}
} // namespace

const YiCellEditSideOps& YiCellEditSide() {
    return kItbleditOps;
}

LRESULT CALLBACK YiCellEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    YiDispatchScope scope;
    const ItbleditHeld held = itbleditHold(window);
    if (!held.state) return YiSubclassProc(window, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return itbleditFocus(held, window, message, wParam, lParam);
    case WM_KEYDOWN:
        if (const auto used = itbleditKey(held, window, wParam, lParam)) return *used;
        break;
    default: break;
    }
    return YiSubclassProc(window, message, wParam, lParam);
}
