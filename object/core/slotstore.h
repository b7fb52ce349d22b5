// Inside the slot store: the steps that its sources share (its process-wide state and the
// quiet lookups are in slot.h, for the inline lock and unlock). Nothing outside
// object/slot*.cpp includes this header.
#pragma once

#include <cstdint>

#include "object/core/slot.h"

// The two steps below YObjectAlloc: a free object number of the module (0 with SlotFull), and
// a fresh slot table (null when memory runs out).
unsigned YObjectNumberAlloc(YModuleRecord* rec, unsigned module);
YSlotTable* YSlotTableNew(YModuleRecord* rec, unsigned table);
// Frees the module's label-cell store and empties it.
void YSlotReleaseLabelStore(YModuleRecord* rec);
