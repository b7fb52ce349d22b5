// Stand-ins for the table geometry and the cell editor until they are merged.
#include <cstdio>

#include "object/items/tablefield.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

YiTableState* YiTableStateOf(void* table) {
    YiTablefieldData* data = YTableMarksOf(table);
    return data ? data->state : nullptr;
}
void YiTableAssert(const char* source, int line) {
    std::fprintf(stderr, "ASSERTION FAILED in \"%s\" line %d\n", source, line);
}
namespace {
const YiTableSideOps kPendingSide = {
    [](YiTableMetric) { return 16; },
    [](uintptr_t, const YiTableRect*, bool) {},
    [](uintptr_t, int, int, int, unsigned) {},
    [](uintptr_t, int) {},
    [](uintptr_t, const YiTableRect&, int, int) {},
    [](uintptr_t) {},
    []() {},
    [](uintptr_t) {},
    []() {},
    []() {},
    [](void*, YiTableState*, bool, bool) {},
    [](void*, YiTableState*, const YiTableRect&, bool) {},
    [](uintptr_t, const YiTableRect&, bool) {},
    [](uintptr_t, int32_t*) { return false; },
    [](void*, PK_ID, const char*) { return uint32_t{0}; },
};
} // namespace
const YiTableSideOps& YiTableSide() {
    return kPendingSide;
}
uint32_t YiTableRaster(void*) {
    return 0x100008;
}
int32_t YiTableLineSize(void* table, int axis, uint16_t index) {
    YTableLineCursor c{};
    YTableLookupRowCol(&YTablefieldPartOf(table)->store.axis[axis], index, &c);
    return c.line->size;
}
int32_t YiTableLineRoom(void* table, int axis, uint16_t index) {
    YTableLineCursor c{};
    YTableLookupRowCol(&YTablefieldPartOf(table)->store.axis[axis], index, &c);
    return (c.line->flags & YTL_VISIBLE) ? c.line->size + c.line->lineWidth : 0;
}
bool YiTableCellRect(void*, YiTableState*, uint16_t, uint16_t, YiTableRect* out, YiTableCellLook*,
                     unsigned) {
    *out = {};
    return false;
}
int YiTableFitLines(void*, YiTableState*, uint16_t, bool, int, bool, bool) {
    return 1;
}
void YiTableSetBar(void*, YiTableState*, int) {}
bool YiTableShownSelected(void*, uint16_t, uint16_t) {
    return false;
}
void YiTableToggleFocus(void*, YiTableState*) {}
intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
