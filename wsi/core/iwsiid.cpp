// The WSI-id table: a growable array of object IDs indexed by identifier, with the first
// free index, the high-water mark and an optional block of identifiers handed out in a row.
#include "wsi/core/iwsiid.h"

#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"

namespace {
constexpr const char* kModule = "wsi/iobject";

struct WsiIdTable {
    PK_ID* entries = nullptr; // capacity entries, 0 = free
    unsigned capacity = 0;
    unsigned firstFree = 0;
    unsigned highWater = 0;
    bool block = false;
    // The block [blockStart, blockEnd): it stays the current block after block mode is left,
    // until the next one begins.
    unsigned blockStart = 0;
    unsigned blockEnd = 0;
};
WsiIdTable iwsiidTable;

bool inBlock(unsigned index) {
    return index >= iwsiidTable.blockStart && index < iwsiidTable.blockEnd;
}

// Makes room for index `next`: whole steps of 1000 entries, new entries free.
int iwsiidGrow(PK_ID object, unsigned next) {
    const unsigned steps = (next - iwsiidTable.capacity) / YI_WSIID_GROWTH + 1;
    const unsigned capacity = iwsiidTable.capacity + steps * YI_WSIID_GROWTH;
    if (iwsiidTable.capacity >= YI_WSIID_MAXCOUNT || capacity > YI_WSIID_MAXCOUNT) {
        YReport('E', "Cannot get WSI-id for $I: max-count", object);
        return Y_RAISE(YE_SysError, 0);
    }
    if (!YMemResize(&iwsiidTable.entries, capacity * sizeof(PK_ID))) {
        YReport('E', "Cannot get WSI-id for $I: alloc failed", object);
        return Y_RAISE(YE_SysError, 1); // above the allocator's own error
    }
    std::memset(iwsiidTable.entries + iwsiidTable.capacity, 0,
                (capacity - iwsiidTable.capacity) * sizeof(PK_ID));
    iwsiidTable.capacity = capacity;
    return 1;
}

void dropHighWater() {
    iwsiidTable.highWater =
        std::min(iwsiidTable.highWater, iwsiidTable.capacity); // past the end all is free
    while (iwsiidTable.highWater > 0 && !iwsiidTable.entries[iwsiidTable.highWater - 1])
        --iwsiidTable.highWater;
}

// Ends the current block: its entries are cleared, the first free index comes down to it.
void iwsiidEndBlock() {
    if (iwsiidTable.blockEnd == iwsiidTable.highWater)
        iwsiidTable.highWater = iwsiidTable.blockStart + 1;
    // An index at the block's end or beyond comes down too: the block's entries are free now.
    if (iwsiidTable.blockStart < iwsiidTable.blockEnd &&
        iwsiidTable.firstFree > iwsiidTable.blockStart)
        iwsiidTable.firstFree = iwsiidTable.blockStart;
    for (unsigned k = iwsiidTable.blockStart; k < iwsiidTable.blockEnd; ++k)
        iwsiidTable.entries[k] = 0;
}
} // namespace

int YiWsiIdAlloc(PK_ID object, uint16_t* wsiId) {
    if (*wsiId) return 1;
    const unsigned next = iwsiidTable.block ? iwsiidTable.blockEnd : iwsiidTable.firstFree;
    if (next >= iwsiidTable.capacity && !iwsiidGrow(object, next)) return 0;
    iwsiidTable.entries[next] = object;
    if (iwsiidTable.block) ++iwsiidTable.blockEnd;
    while (iwsiidTable.firstFree < iwsiidTable.capacity &&
           iwsiidTable.entries[iwsiidTable.firstFree])
        ++iwsiidTable.firstFree;
    iwsiidTable.highWater =
        std::max({iwsiidTable.highWater, iwsiidTable.firstFree, iwsiidTable.blockEnd});
    *wsiId = static_cast<uint16_t>(YiWsiIdOfIndex(next));
    return 1;
}

void YiWsiIdFree(PK_ID object, uint16_t* wsiId) {
    const unsigned id = *wsiId;
    if (!id) return;
    *wsiId = 0; // first, so that a second release finds nothing to do
    const unsigned index = YiWsiIndexOfId(id);
    const PK_ID holder = index < iwsiidTable.capacity ? iwsiidTable.entries[index] : 0;
    if (holder != object) { // a stale or foreign identifier: the table stays as it is
        if (index == YI_WSIID_NOINDEX)
            YReport('E', "Cannot release WSI-id %04X of $I: not a WSI-id", id, object);
        else if (!holder)
            YReport('E', "Cannot release WSI-id %04X of $I: not in use", id, object);
        else
            YReport('E', "Cannot release WSI-id %04X of $I: held by $I", id, object, holder);
        return;
    }
    if (!inBlock(index)) {
        iwsiidTable.entries[index] = 0;
        iwsiidTable.firstFree = std::min(iwsiidTable.firstFree, index);
    }
    dropHighWater();
}

PK_ID YiWsiIdToObject(unsigned wsiId) {
    const unsigned index = YiWsiIndexOfId(wsiId);
    return index < iwsiidTable.capacity ? iwsiidTable.entries[index] : 0;
}

void YiWsiIdBlock(bool on) {
    if (on) {
        iwsiidEndBlock();
        iwsiidTable.blockStart = iwsiidTable.blockEnd = iwsiidTable.highWater;
    }
    iwsiidTable.block = on;
}

void YiWsiIdTableFree() {
    YMemFree(iwsiidTable.entries);
    iwsiidTable = WsiIdTable{};
}

YiWsiIdInfo YiWsiIdTableInfo() {
    return {iwsiidTable.capacity, iwsiidTable.firstFree,  iwsiidTable.highWater,
            iwsiidTable.block,    iwsiidTable.blockStart, iwsiidTable.blockEnd};
}
