// Stand-ins for the table functions other modules provide, until they land.
#include <cstdint>

#include "wsi/items/itbledit.h"

intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
void YiCellEditQueueAttr(void*, uint32_t, uint16_t, uint16_t) {}
