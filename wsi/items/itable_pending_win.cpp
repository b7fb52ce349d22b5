// Stand-ins for the table functions other modules provide, until they land.
#include <cstdint>

#include "object/core/thing.h"
#include "wsi/imonitor.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"
#include "wsi/visual/iplain.h"

YiTableState* YiTableStateOf(void* table) {
    const auto* data = table ? static_cast<YiTablefieldData*>(YHeader(table)->wsi) : nullptr;
    return data ? data->state : nullptr;
}
void YiTableAssert(const char*, int) {}
void YiTableLayout(void*, YiTableState*, int32_t, int32_t) {}
void YiTableSetBar(void*, YiTableState*, int) {}
void YiTablePaint(void*, YiTableState*, const YiTableRect&, const YiTablePainter&) {}
void YiTableToggleFocus(void*, YiTableState*) {}
bool YiTableCellRect(void*, YiTableState*, uint16_t, uint16_t, YiTableRect*, YiTableCellLook*,
                     unsigned) {
    return false;
}
const char* YiTableCellText(void*, uint16_t, uint16_t) {
    return "";
}
YiTableRect YiTableTextRect(const YiTableRect& cell, int32_t, int32_t, unsigned, unsigned) {
    return cell;
}
bool YiTableShownSelected(void*, uint16_t, uint16_t) {
    return false;
}
void YiTableScroll(void*, int, int, int, bool) {}
int32_t YiTableHitBorder(YiTableState*, int32_t, int32_t) {
    return -1;
}
intptr_t YiTablefieldFilter(void* object, YiFilterArgs* args) {
    return YiPlainFilter(object, args);
}
bool YiTableInput(void*, YiTableState*, const YiMsg&, intptr_t*) {
    return false;
}
intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
