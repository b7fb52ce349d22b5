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
WsiIdTable table;

bool inBlock(unsigned index) {
    return index >= table.blockStart && index < table.blockEnd;
}

// Makes room for index `next`: whole steps of 1000 entries, new entries free.
int grow(PK_ID object, unsigned next) {
    const unsigned steps = (next - table.capacity) / YI_WSIID_GROWTH + 1;
    const unsigned capacity = table.capacity + steps * YI_WSIID_GROWTH;
    if (table.capacity >= YI_WSIID_MAXCOUNT || capacity > YI_WSIID_MAXCOUNT) {
        YReport('E', "Cannot get WSI-id for $I: max-count", object);
        return Y_RAISE(YE_SysError, 0);
    }
    if (!YMemResize(&table.entries, capacity * sizeof(PK_ID))) {
        YReport('E', "Cannot get WSI-id for $I: alloc failed", object);
        return Y_RAISE(YE_SysError, 1); // above the allocator's own error
    }
    std::memset(table.entries + table.capacity, 0, (capacity - table.capacity) * sizeof(PK_ID));
    table.capacity = capacity;
    return 1;
}

void dropHighWater() {
    table.highWater = std::min(table.highWater, table.capacity); // past the end all is free
    while (table.highWater > 0 && !table.entries[table.highWater - 1]) --table.highWater;
}

// Ends the current block: its entries are cleared, the first free index comes down to it.
void endBlock() {
    if (table.blockEnd == table.highWater) table.highWater = table.blockStart + 1;
    // An index at the block's end or beyond comes down too: the block's entries are free now.
    if (table.blockStart < table.blockEnd && table.firstFree > table.blockStart)
        table.firstFree = table.blockStart;
    for (unsigned k = table.blockStart; k < table.blockEnd; ++k) table.entries[k] = 0;
}
} // namespace

int YiWsiIdAlloc(PK_ID object, uint16_t* wsiId) {
    if (*wsiId) return 1;
    const unsigned next = table.block ? table.blockEnd : table.firstFree;
    if (next >= table.capacity && !grow(object, next)) return 0;
    table.entries[next] = object;
    if (table.block) ++table.blockEnd;
    while (table.firstFree < table.capacity && table.entries[table.firstFree]) ++table.firstFree;
    table.highWater = std::max({table.highWater, table.firstFree, table.blockEnd});
    *wsiId = static_cast<uint16_t>(YiWsiIdOfIndex(next));
    return 1;
}

void YiWsiIdFree(PK_ID object, uint16_t* wsiId) {
    const unsigned id = *wsiId;
    if (!id) return;
    *wsiId = 0; // first, so that a second release finds nothing to do
    const unsigned index = YiWsiIndexOfId(id);
    const PK_ID holder = index < table.capacity ? table.entries[index] : 0;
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
        table.entries[index] = 0;
        table.firstFree = std::min(table.firstFree, index);
    }
    dropHighWater();
}

PK_ID YiWsiIdToObject(unsigned wsiId) {
    const unsigned index = YiWsiIndexOfId(wsiId);
    return index < table.capacity ? table.entries[index] : 0;
}

void YiWsiIdBlock(bool on) {
    if (on) {
        endBlock();
        table.blockStart = table.blockEnd = table.highWater;
    }
    table.block = on;
}

void YiWsiIdTableFree() {
    YMemFree(table.entries);
    table = WsiIdTable{};
}

YiWsiIdInfo YiWsiIdTableInfo() {
    return {table.capacity, table.firstFree,  table.highWater,
            table.block,    table.blockStart, table.blockEnd};
}
