// Inside the slot store: its process-wide state and the quiet lookups that its sources share.
// Nothing outside object/slot*.cpp includes this header.
#pragma once

#include <cstdint>

#include "object/slot.h"

constexpr unsigned YSLOT_GROUPS = 512;        // groups of 8 module records
constexpr unsigned YSLOT_TABLES = 256;        // slot tables of a module
constexpr int32_t YSLOT_EMPTYMODULE = 0xFFFF; // free object numbers of an empty module

struct YSlotStore {
    YModuleGroup* groups[YSLOT_GROUPS] = {};
    uint16_t groupFree[YSLOT_GROUPS] = {}; // 0 for an absent group
    int32_t freeModules = YMODULE_MAX;
    unsigned highestModule = 0; // the highest module number ever handed out
    int32_t groupHint = -1;     // next-fit hints of the module number choice
    int32_t placeHint = 0;
};
extern YSlotStore YSlotState;

// Group 511 serves 7 modules (its eighth would be 4096), table 255 serves 255 numbers.
constexpr unsigned YSlotGroupCapacity(unsigned group) {
    return group == YSLOT_GROUPS - 1 ? 7 : 8;
}
constexpr unsigned YSlotTableCapacity(unsigned table) {
    return table == YSLOT_TABLES - 1 ? 255 : 256;
}

// The record of module m (1..4095) when its group is present; raises nothing.
inline YModuleRecord* YSlotModuleAt(unsigned m) {
    YModuleGroup* group = YSlotState.groups[(m - 1) >> 3];
    return group ? &group->records[(m - 1) & 7] : nullptr;
}

// The entry of a live object, or null; raises nothing.
inline YSlotEntry* YSlotLiveEntry(PK_ID id) {
    unsigned m = YIdModule(id), n = YIdObject(id);
    if ((id & 0xF0000000) || !m || !n) return nullptr;
    YModuleRecord* rec = YSlotModuleAt(m);
    if (!rec) return nullptr;
    YSlotTable* table = rec->tables[(n - 1) >> 8];
    if (!table) return nullptr;
    YSlotEntry* entry = &table->entries[(n - 1) & 0xFF];
    return entry->object && entry->object != YSlotReservedMarker ? entry : nullptr;
}

// The two steps below YObjectAlloc: a free object number of the module (0 with SlotFull), and
// a fresh slot table (null when memory runs out).
unsigned YObjectNumberAlloc(YModuleRecord* rec, unsigned module);
YSlotTable* YSlotTableNew(YModuleRecord* rec, unsigned table);
// Frees the module's label-cell store and empties it.
void YSlotReleaseLabelStore(YModuleRecord* rec);
