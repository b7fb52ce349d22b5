// Stand-ins until the cell editor, the input code and the Win32 screen side of tables land: a
// cell takes the focus by its own flag, no editor answers, no point hits a cell; a side that
// draws nothing and sends nothing. A merge that brings the real ones drops them from here; the
// Win32 side is weak, so the real one wins once it is linked (the headless side is its own).
#include "object/items/tablefield.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

bool YiTableFocusable(void* table, uint16_t row, uint16_t col) {
    YTableStore& store = YTablefieldPartOf(table)->store;
    if (!row || !col || row > store.axis[YTA_ROWS].count || col > store.axis[YTA_COLS].count)
        return false;
    YTableCursor cursor{};
    YTableLookupCell(&store, row, col, &cursor);
    return (cursor.cell->flags & YTC_SENSITIVE) != 0;
}

// No cell editor yet: nothing to ask.
intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
void YiCellEditQueueAttr(void*, uint32_t, uint16_t, uint16_t) {}

// Hit tests and moves of the focus cell to come: no cell is found, none is gone to.
bool YiTablePointToCell(void*, YiTableState*, int32_t, int32_t, YiTableMark*, YiTableRect*) {
    return false;
}
void YiTableGotoCell(void*, uint16_t, uint16_t) {}

#ifdef _WIN32

namespace {
int itablePendingMetric(YiTableMetric) {
    return 17;
}
void itablePendingInvalidate(uintptr_t, const YiTableRect*, bool) {}
void itablePendingSetBar(uintptr_t, int, int, int, unsigned) {}
void itablePendingSetBarPos(uintptr_t, int) {}
void itablePendingScroll(uintptr_t, const YiTableRect&, int, int) {}
void itablePendingWindow(uintptr_t) {}
void itablePendingNone() {}
void itablePendingToggle(void*, YiTableState*, bool, bool) {}
void itablePendingPress(void*, YiTableState*, const YiTableRect&, bool) {}
void itablePendingDrag(uintptr_t, const YiTableRect&, bool) {}
bool itablePendingToClient(uintptr_t, int32_t[2]) {
    return false;
}
uint32_t itablePendingTextSize(void*, PK_ID, const char*) {
    return 0;
}
constexpr YiTableSideOps kItablePendingOps = {
    itablePendingMetric, itablePendingInvalidate, itablePendingSetBar,  itablePendingSetBarPos,
    itablePendingScroll, itablePendingWindow,     itablePendingNone,    itablePendingWindow,
    itablePendingNone,   itablePendingNone,       itablePendingToggle,  itablePendingPress,
    itablePendingDrag,   itablePendingToClient,   itablePendingTextSize};
} // namespace

[[gnu::weak]] const YiTableSideOps& YiTableSide() {
    return kItablePendingOps;
}
#endif
