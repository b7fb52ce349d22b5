// The focus cell of a table field (`.focus`, and `.fieldfocus` counted from the first data
// cell), the active item of selection style `single` and the walk to the next selected cell.
#include <algorithm>

#include "file/error.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablecell.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablefield_int.h"

using namespace ytablefield;

namespace {
YTableAxis& rowsOf(YTablefieldPart* p) {
    return p->store.axis[YTA_ROWS];
}
YTableAxis& colsOf(YTablefieldPart* p) {
    return p->store.axis[YTA_COLS];
}

// A cell takes the focus when the table lets every cell have it or the cell is sensitive,
// and both its row and column are visible.
bool focusable(YTablefieldPart* p, int row, int col) {
    YTableLineCursor line{};
    YTableLookupRowCol(&rowsOf(p), static_cast<uint16_t>(row), &line);
    if (!(line.line->flags & YTL_VISIBLE)) return false;
    line = YTableLineCursor{};
    YTableLookupRowCol(&colsOf(p), static_cast<uint16_t>(col), &line);
    if (!(line.line->flags & YTL_VISIBLE)) return false;
    if (p->flags & YTF_FIELDFOCUSABLE_VALUE) return true;
    YTableCursor c{};
    YTableLookupCell(&p->store, static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
    return (c.cell->flags & YTC_SENSITIVE) != 0;
}

int setFocus(YMessage* msg, bool field) {
    YValue cell;
    if (msg->value.type == DT_index) {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        cell = msg->value;
    } else if (msg->value.type == DT_boolean) {
        if (msg->index.type != DT_index) return passOn(msg); // the focus of the whole object
        if (!msg->value.v.i) return Y_RAISE(YE_BadValue, 0);
        cell = msg->index;
    } else {
        return Y_RAISE(YE_TypeClash, 0);
    }
    YTablefieldPart* p = partOf(msg->object);
    int row = cell.v.idx.first, col = cell.v.idx.second;
    if (field && !YTableDataCell(&p->store, &row, &col)) return Y_RAISE(YE_IndexRange, 0);
    if (row < 1 || row > rowsOf(p).count || col < 1 || col > colsOf(p).count)
        return Y_RAISE(YE_IndexRange, 0);
    const bool current = row == rowsOf(p).focus && col == colsOf(p).focus;
    if (!current && !focusable(p, row, col)) return Y_RAISE(YE_FocusOnInvField, 0);
    if (!current) {
        rowsOf(p).focus = static_cast<uint16_t>(row);
        colsOf(p).focus = static_cast<uint16_t>(col);
        changed(msg);
    }
    if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_focus, row, col);
    return 1;
}

int getFocus(YMessage* msg, bool field) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YTablefieldPart* p = partOf(msg->object);
    int row = rowsOf(p).focus, col = colsOf(p).focus;
    if (field) {
        if (row) row -= rowsOf(p).header;
        if (col) col -= colsOf(p).header;
    }
    msg->value = pair(row, col);
    return 1;
}

// `.activeitem`: the one selected cell of style `single`; a set makes that cell active.
int activeItem(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    if (msg->number == YM_SETVOID) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->number == YM_SETVAL && msg->value.type != DT_index) return Y_RAISE(YE_TypeClash, 0);
    if (p->selstyle != YEN_single) return Y_RAISE(YE_AttrGetProhib, 0);
    if (msg->number == YM_GETVAL) {
        msg->value = pair(rowsOf(p).single, colsOf(p).single);
        return 1;
    }
    const int row = msg->value.v.idx.first, col = msg->value.v.idx.second;
    msg->value = YValueInt(1, DT_boolean);
    return YTableSetCellAttr(msg->object, row, col, YA_active, msg, YA_active, quiet(msg));
}

// `.nextactive` [start]: style `single` answers its active item without a start.
int nextActiveOf(YMessage* msg) {
    if (msg->number != YM_GETVAL) return -1;
    const bool start = msg->index.type == DT_index;
    if (!start && msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YTablefieldPart* p = partOf(msg->object);
    if (p->selstyle == YEN_single) {
        msg->value = start ? pair(0, 0) : pair(rowsOf(p).single, colsOf(p).single);
        return 1;
    }
    int row = 1, col = 1;
    if (start) { // the cell after the start along the walk; an answer is a cell
        const int first = msg->index.v.idx.first, second = msg->index.v.idx.second;
        if (p->store.direction == 2) {
            row = std::max(first, 0) + 1;
            col = std::max(second, 1);
        } else {
            row = std::max(first, 1);
            col = std::max(second, 0) + 1;
        }
    }
    unsigned foundRow = 0, foundCol = 0;
    nextActive(p, static_cast<unsigned>(row), static_cast<unsigned>(col), &foundRow, &foundCol);
    msg->value = pair(static_cast<int>(foundRow), static_cast<int>(foundCol));
    return 1;
}
} // namespace

namespace ytablefield {
int focusAttribute(YMessage* msg) {
    switch (msg->attribute) {
    case YA_focus:
    case YA_fieldfocus: {
        const bool field = msg->attribute == YA_fieldfocus;
        if (msg->number == YM_SETVAL) return setFocus(msg, field);
        if (msg->number == YM_GETVAL) return getFocus(msg, field);
        return -1;
    }
    case YA_activeitem: return activeItem(msg);
    case YA_nextactive: return nextActiveOf(msg);
    default: return -1;
    }
}
} // namespace ytablefield
