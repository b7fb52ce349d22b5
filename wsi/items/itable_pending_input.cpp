// Stand-ins for the focus marks and the cell editor until they are merged.
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"

void YiTableToggleFocus(void*, YiTableState*) {}
intptr_t YiCellEditMessage(void*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}
