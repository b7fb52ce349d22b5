// Stand-ins for the cell editor until it is merged.
#include "wsi/items/itbledit.h"

intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
void YiCellEditQueueAttr(void*, uint32_t, uint16_t, uint16_t) {}
