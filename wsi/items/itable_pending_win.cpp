// Stand-ins for the table functions other modules provide, until they land.
#include <cstdint>

#include "wsi/items/itable.h"

void YiTablePaint(void*, YiTableState*, const YiTableRect&, const YiTablePainter&) {}
void YiTableToggleFocus(void*, YiTableState*) {}
const char* YiTableCellText(void*, uint16_t, uint16_t) {
    return "";
}
YiTableRect YiTableTextRect(const YiTableRect& cell, int32_t, int32_t, unsigned, unsigned) {
    return cell;
}
