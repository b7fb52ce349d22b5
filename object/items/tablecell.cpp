// Table fields: setting one cell attribute. The value is checked and copied first, then the
// row and cell records are found or made (a row or column one past the count appends a
// line), the value is stored, the records that follow the cell take it over and the updates
// are queued: the counts first, then the cell.
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablecellvalue.h"

using ytcell::kModule;

namespace {

// The lines a set appends: counts raised at once, restored when the set fails.
struct Append {
    bool row = false;
    bool col = false;
};

Append appendLines(YTablefieldPart* p, int row, int col) {
    Append a;
    for (int k : {YTA_ROWS, YTA_COLS}) {
        YTableAxis& axis = p->store.axis[k];
        if ((k == YTA_ROWS ? row : col) != axis.count + 1) continue;
        (k == YTA_ROWS ? a.row : a.col) = true;
        axis.defaults &= ~uint32_t{YTAD_COUNT};
        ++axis.count;
    }
    return a;
}

void undoAppend(YTablefieldPart* p, Append a, uint32_t rowDefaults, uint32_t colDefaults) {
    if (a.row) --p->store.axis[YTA_ROWS].count;
    if (a.col) --p->store.axis[YTA_COLS].count;
    p->store.axis[YTA_ROWS].defaults = rowDefaults;
    p->store.axis[YTA_COLS].defaults = colDefaults;
}

YTableRow* exactRow(YTableStore* t, int row) {
    return row == 0 ? &t->defaults : YTableExactRow(t, uint16_t(row));
}

// Removes a row record this set made when the cell could not be made in it.
void dropNewRow(YTableStore* t, int row) {
    YTableRow* r = exactRow(t, row);
    if (!r || row == 0 || r->count || r->rowDef) return;
    const auto pos = static_cast<unsigned>(r - t->rows);
    r->cells = YMemFree(r->cells);
    for (unsigned k = pos + 1; k < t->rowCount; ++k) t->rows[k - 1] = t->rows[k];
    --t->rowCount;
}

// The record that takes the value: the row default for column 0, else the cell, made when
// missing (a row widened first for an extended attribute). Null after AllocFail.
YTableCell* target(YTableStore* t, int row, int col, bool extended) {
    const bool hadRow = exactRow(t, row) != nullptr;
    YTableRow* r = row == 0 ? &t->defaults : YTableAddRow(t, uint16_t(row), extended);
    YTableCell* cell = nullptr;
    if (r && col == 0)
        cell = YTableRowDefault(t, r);
    else if (r && (!extended || YTableWidenRow(r, &t->defaults, t->direction)))
        cell = YTableAddCell(t, r, uint16_t(col));
    if (!cell && !hadRow) dropNewRow(t, row);
    return cell;
}

// Style `single`: `.active` set on a cell moves the single selection there.
int selectSingle(void* table, int row, int col, YMessage* msg, PK_Attribute notify, bool noUpdate) {
    YTableAxis* axis = ytcell::store(table)->axis;
    if (axis[YTA_ROWS].single == row && axis[YTA_COLS].single == col) return 1;
    axis[YTA_ROWS].single = uint16_t(row);
    axis[YTA_COLS].single = uint16_t(col);
    msg->value.flags |= YV_CHANGED;
    ytcell::queue(table, notify, row, col, noUpdate);
    return 1;
}

void queueCounts(void* table, Append a, bool noUpdate) {
    if (a.row) ytcell::queue(table, YA_rowcount, 0, 0, noUpdate);
    if (a.col) ytcell::queue(table, YA_colcount, 0, 0, noUpdate);
}

} // namespace

int YTableSetCellAttr(void* table, int row, int col, PK_Attribute attr, YMessage* msg,
                      PK_Attribute notify, bool noUpdate) {
    msg->value.flags &= ~uint32_t{YV_CHANGED};
    if (!ytcell::isCellAttr(attr)) return 0;
    const ytcell::CellAttr a = ytcell::mapCellAttr(attr, notify);
    YTablefieldPart* p = ytcell::part(table);
    YTableStore* t = &p->store;
    if (a.relative && !YTableDataCell(t, &row, &col)) return Y_RAISE(YE_IndexRange, 0);
    if (row < 0 || col < 0 || row > t->axis[YTA_ROWS].count + 1 ||
        col > t->axis[YTA_COLS].count + 1 || row > 0xFFFF || col > 0xFFFF)
        return Y_RAISE(YE_IndexRange, 0);
    const bool single = a.attr == YA_active && ytcell::singleStyle(table);
    if (single && msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    const uint32_t rowDefaults = t->axis[YTA_ROWS].defaults;
    const uint32_t colDefaults = t->axis[YTA_COLS].defaults;
    const Append added = appendLines(p, row, col);
    if (single) {
        queueCounts(table, added, noUpdate);
        return selectSingle(table, row, col, msg, a.notify, noUpdate);
    }
    YTableCursor cur{};
    YTableLookupCell(t, uint16_t(row), uint16_t(col), &cur);
    ytcell::NewValue v;
    YTableCell* cell = nullptr;
    if (ytcell::makeValue(table, &cur, a.attr, &msg->value, &v)) {
        cell = target(t, row, col, a.extended);
        if (!cell) ytcell::dropValue(table, &v);
    }
    if (!cell) {
        undoAppend(p, added, rowDefaults, colDefaults);
        return 0;
    }
    queueCounts(table, added, noUpdate);
    const bool changed = ytcell::storeValue(table, cell, &v);
    if (changed) msg->value.flags |= YV_CHANGED;
    if (changed || row == 0 || col == 0) ytcell::queue(table, a.notify, row, col, noUpdate);
    YTablePropagate(t, uint16_t(row), uint16_t(col), a.extended);
    return 1;
}

int YTableSetCellText(void* table, int row, int col, const char* text) {
    const YTableAxis* axis = ytcell::store(table)->axis;
    if (row < 1 || col < 1 || row > axis[YTA_ROWS].count || col > axis[YTA_COLS].count)
        return Y_RAISE(YE_IndexRange, 0);
    YMessage msg;
    msg.object = table;
    msg.id = ytcell::idOf(table);
    msg.value = YValueStr(text);
    return YTableSetCellAttr(table, row, col, YA_content, &msg, 0, false);
}
