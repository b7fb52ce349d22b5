// Pending label paths. The parser that makes them comes later; until then no object holds
// a path, so nothing resolves or copies.
#include "object/pending.h"

uint32_t YPendingCopy(PK_ID, PK_ID, uint32_t) {
    return 0;
}

PK_ID YPendingResolve(PK_ID, uint32_t, PK_ID, uint32_t) {
    return 0;
}

void YPendingDrop(PK_ID, uint32_t) {}
