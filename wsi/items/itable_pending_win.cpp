// Stand-ins for the table functions other modules provide, until they land.
#include <cstdint>

#include "object/core/class.h"
#include "wsi/imonitor.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

void YiTablePaint(void*, YiTableState*, const YiTableRect&, const YiTablePainter&) {}
void YiTableToggleFocus(void*, YiTableState*) {}
const char* YiTableCellText(void*, uint16_t, uint16_t) {
    return "";
}
YiTableRect YiTableTextRect(const YiTableRect& cell, int32_t, int32_t, unsigned, unsigned) {
    return cell;
}
void YiTableScroll(void*, int, int, int, bool) {}
int32_t YiTableHitBorder(YiTableState*, int32_t, int32_t) {
    return -1;
}
intptr_t YiTablefieldFilter(void* object, YiFilterArgs* args) {
    return YTablefieldClassRec.parent->wsiFilter(object, args);
}
bool YiTableInput(void*, YiTableState*, const YiMsg&, intptr_t*) {
    return false;
}
intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
