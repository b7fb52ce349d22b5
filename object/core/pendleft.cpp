// Asking whether a handle still names a path with steps to resolve: a rule's tree keeps
// handles in its constants, and the store may have gone (or the handle be stale) by the time
// the tree is looked at again.
#include "object/core/pending_int.h"

using namespace ypending;

int YPendingLeft(PK_ID object, uint32_t handle) {
    YSlotEntry* entry = YObjectIsLive(object) ? YSlotFind(object) : nullptr;
    const YModuleRecord* rec = entry ? YModuleRecordOf(object) : nullptr;
    unsigned position = handle & 0xFFFF;
    if (!rec || (handle & 0xF0000000) || YIdModuleBits(handle) != YIdModuleBits(object) ||
        position < 1 || position > entry->pendingCount)
        return -1;
    const YPendingPath& path = entry->pending[position - 1];
    if (path.count <= 0 || path.first < 0 || path.first + path.count > rec->cells.nextFree)
        return -1;
    return path.count;
}
