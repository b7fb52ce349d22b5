// Quiet questions to the slot store for the binary loader, which places objects under the
// numbers a file names and must not trip the store's assertions on a file's say-so.
#include "object/core/slotfree.h"

#include "object/core/slotstore.h"

int YModuleNumberFree(PK_ID id) {
    const unsigned m = YIdModule(id);
    if (m == 0 || m > YMODULE_MAX || (id & 0xF0000000)) return 0;
    const unsigned g = (m - 1) >> 3;
    if (!YSlotState.groups[g]) return 1;
    if (YSlotState.groupFree[g] == 0) return 0;
    return YSlotModuleAt(m)->highest == 0;
}
