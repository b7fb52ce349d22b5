// The mouse side of table fields and the window procedure's input messages: tracked clicks
// with their pressed look and select events, double clicks, the grid-line drag that sizes a
// sizeable row or column, and the hit test that refuses clicks while a locking editor works.
#include <algorithm>

#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/itableinput_int.h"
#include "wsi/items/itbledit.h"

using namespace yitableinput;

namespace {
// The grid-line drag: which line, the zone it started on, the line as drawn now, where the
// mouse went down and how far inside the zone. One at a time in the program.
struct ItablemouseDrag {
    uintptr_t window = 0; // 0: no drag
    int axis = 0;
    uint16_t index = 0;
    YiTableRect zone{}, line{};
    int32_t offset = 0, start = 0;
} itablemouseDrag;

int32_t itablemouseX(const YiMsg& m) {
    return static_cast<int16_t>(m.lParam & 0xFFFF);
}
int32_t itablemouseY(const YiMsg& m) {
    return static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
}
int32_t itablemouseAlong(const YiMsg& m, int axis) {
    return axis == YI_TROWS ? itablemouseY(m) : itablemouseX(m);
}

void itablemouseDragStart(YiTableState* state, const YiMsg& m, int32_t zoneIndex) {
    ItablemouseDrag& d = itablemouseDrag;
    const int axis = zoneIndex & 0xFFFF ? YI_TROWS : YI_TCOLS;
    const auto index = static_cast<uint16_t>(axis == YI_TROWS ? zoneIndex : zoneIndex >> 16);
    const int32_t at = itablemouseAlong(m, axis);
    for (const YiTableZone& z : state->zones[axis]) {
        if (z.index != index || !YiTableRectHas(z.rect, itablemouseX(m), itablemouseY(m))) continue;
        d = {state->window,
             axis,
             index,
             z.rect,
             z.rect,
             at - (axis == YI_TROWS ? z.rect.top : z.rect.left),
             at};
        YiTableSide().dragLine(d.window, d.line, false);
        YiTableSide().capture(d.window);
        return;
    }
}

// The line follows the mouse along its axis, kept inside the data region's reach.
void itablemouseDragMove(const YiTableState* state, const YiMsg& m) {
    ItablemouseDrag& d = itablemouseDrag;
    const int32_t end = d.axis == YI_TROWS ? state->data.bottom : state->data.right;
    const int32_t at = std::clamp(itablemouseAlong(m, d.axis) - d.offset, 0, std::max(end - 1, 0));
    YiTableRect line = d.zone;
    if (d.axis == YI_TROWS)
        line.top = at, line.bottom = at + (d.zone.bottom - d.zone.top);
    else
        line.left = at, line.right = at + (d.zone.right - d.zone.left);
    if (line.top == d.line.top && line.left == d.line.left) return;
    YiTableSide().dragLine(d.window, d.line, true);
    d.line = line;
    YiTableSide().dragLine(d.window, d.line, false);
}

// Ends the drag of a window: the line goes; with `apply` the line's new size is set and the
// resize event queued.
void itablemouseDragEnd(void* table, bool release, bool apply) {
    const ItablemouseDrag d = itablemouseDrag;
    itablemouseDrag = {}; // first: releasing the capture comes back as a capture change
    YiTableSide().dragLine(d.window, d.line, true);
    if (release) YiTableSide().release();
    if (!apply) return;
    const int32_t moved = d.axis == YI_TROWS ? d.line.top - d.zone.top : d.line.left - d.zone.left;
    YValue index = YValueInt(d.index);
    YValue size = YValueInt(YiTableDragSize(table, d.axis, d.index, moved));
    YObjectSetValue(YHeader(table)->id, d.axis == YI_TROWS ? YA_rowheight : YA_colwidth, nullptr,
                    &index, &size, 0, 0, 0);
    if (d.axis == YI_TROWS)
        YiQueueEventCell(YEB_RESIZE, table, d.index, 0);
    else
        YiQueueEventCell(YEB_RESIZE, table, 0, d.index);
}

bool itablemouseDragging(const YiTableState* state) {
    return itablemouseDrag.window && itablemouseDrag.window == state->window;
}

// The focus cell is under the point, inside the data region: the click shows it pressed.
bool itablemousePressedAt(void* table, YiTableState* state, int32_t x, int32_t y) {
    YiTableMark cell{};
    if (!YiTableRectHas(state->data, x, y) ||
        !YiTablePointToCell(table, state, x, y, &cell, nullptr))
        return false;
    const YTablefieldPart* p = YTablefieldPartOf(table);
    return cell.row == p->store.axis[YI_TROWS].focus && cell.col == p->store.axis[YI_TCOLS].focus;
}

void itablemouseDown(void* table, YiTableState* state, const YiMsg& m) {
    if (m.wParam & ~uintptr_t{kMkLButton | kMkShift | kMkControl}) return;
    if (itablemouseDrag.window) return;
    const int32_t x = itablemouseX(m), y = itablemouseY(m);
    const int32_t zone = YiTableHitBorder(state, x, y);
    if (zone >= 0) {
        itablemouseDragStart(state, m, zone);
        return;
    }
    YiTableMark cell{};
    const bool hit = YiTablePointToCell(table, state, x, y, &cell, nullptr);
    if (hit && YiTableFocusable(table, cell.row, cell.col))
        YiTableSetFocusCell(table, cell.row, cell.col, false);
    YiNative().focus(state->window);
    if (!YiTableReallySensitive(table)) return;
    YiTableSide().capture(state->window);
    state->buttonDown = true;
    state->downCell = hit ? cell : YiTableMark{};
    YiTablePressFeedback(table, state, itablemousePressedAt(table, state, x, y));
}

// The tracked click ends: on a button release the select events it makes.
void itablemouseUp(void* table, YiTableState* state, const YiMsg& m, bool release) {
    const YiTableMark down = state->downCell;
    state->buttonDown = false;
    state->downCell = {};
    YiTablePressFeedback(table, state, false);
    if (release) YiTableSide().release();
    if (m.message != kWmLButtonUp) return;
    const int32_t x = itablemouseX(m), y = itablemouseY(m);
    if (!YiTableRectHas(state->client, x, y) || (m.wParam & ~uintptr_t{kMkShift | kMkControl}))
        return;
    YiTableMark cell{};
    const bool hit = YiTablePointToCell(table, state, x, y, &cell, nullptr);
    if (!down.row) {
        YiQueueEvent(YEB_SELECT, table);
    } else if (hit && cell.row == down.row && cell.col == down.col) {
        if (!YiTableReallySensitive(table) || !YiTableFocusable(table, cell.row, cell.col)) {
            YiQueueEvent(YEB_SELECT, table);
            return;
        }
        YiQueueEventCell(YEB_SELECT, table, cell.row, cell.col);
        YiTableSelect(table, cell.row, cell.col, YiTableShownSelected(table, cell.row, cell.col),
                      (m.wParam & kMkShift) != 0, (m.wParam & kMkControl) != 0);
    }
}

void itablemouseDoubleClick(void* table, YiTableState* state, const YiMsg& m) {
    const int32_t x = itablemouseX(m), y = itablemouseY(m);
    if (!YiTableRectHas(state->client, x, y) ||
        (m.wParam & ~uintptr_t{kMkLButton | kMkShift | kMkControl}))
        return;
    YiTableMark cell{};
    const bool hit = YiTablePointToCell(table, state, x, y, &cell, nullptr);
    if (hit && YiTableReallySensitive(table) && YiTableFocusable(table, cell.row, cell.col)) {
        YiQueueEventCell(YEB_DBSELECT, table, cell.row, cell.col);
        YiCellEditMessage(table, m.message, m.wParam, m.lParam);
        return;
    }
    const YTablefieldPart* p = YTablefieldPartOf(table);
    if (!hit && p->store.axis[YI_TROWS].focus && p->store.axis[YI_TCOLS].focus) return;
    YiQueueEvent(YEB_DBSELECT, table);
}

// The drag and the tracked click of the window end without effect.
bool itablemouseCancel(void* table, YiTableState* state, bool release) {
    const bool acted = itablemouseDragging(state) || state->buttonDown;
    if (itablemouseDragging(state)) itablemouseDragEnd(table, release, false);
    if (state->buttonDown) itablemouseUp(table, state, YiMsg{}, release);
    return acted;
}
} // namespace

bool YiTableInput(void* table, YiTableState* state, const YiMsg& m, intptr_t* result) {
    *result = 0;
    if (!table || !state || m.window != state->window) {
        YiTableAssert("itable", __LINE__);
        return false;
    }
    switch (m.message) {
    case kWmKeyDown:
    case kWmChar: return keyMessage(table, state, m);
    case kWmLButtonDown: itablemouseDown(table, state, m); return true;
    case kWmMouseMove:
        if (itablemouseDragging(state)) {
            itablemouseDragMove(state, m);
            return true;
        }
        if (!state->buttonDown) return false;
        YiTablePressFeedback(table, state,
                             itablemousePressedAt(table, state, itablemouseX(m), itablemouseY(m)));
        return true;
    case kWmLButtonUp:
        if (itablemouseDragging(state)) {
            itablemouseDragEnd(table, true, true);
            return true;
        }
        if (!state->buttonDown) return false;
        itablemouseUp(table, state, m, true);
        return true;
    case kWmLButtonDblClk: itablemouseDoubleClick(table, state, m); return true;
    case kWmCancelMode: itablemouseCancel(table, state, true); return false;
    case kWmCaptureChanged: itablemouseCancel(table, state, false); return false;
    case kWmDestroy: itablemouseCancel(table, state, true); return false;
    case kWmNcHitTest:
        if (YTablefieldPartOf(table)->edittype != YEN_edit_locking ||
            !(state->flags & YITS_EDITFOCUS))
            return false;
        *result = kHtError;
        return true;
    default: return false;
    }
}
