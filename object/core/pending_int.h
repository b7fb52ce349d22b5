// Inside the pending label paths: the lookups that the store, the path walks and the
// finishing share. Nothing outside object/pending*.cpp and object/core/finish.cpp includes this.
#pragma once

#include <cstdint>

#include "object/core/pending.h"
#include "object/core/slot.h"

namespace ypending {

constexpr const char* kModule = "object/slot";

// The slot entry of a live object and the record of its module (internal errors otherwise).
YSlotEntry* entryOf(PK_ID object);
YModuleRecord* recordOf(PK_ID object);
// The path of a handle; a handle that names no path of the object is an internal error.
YPendingPath& pathOf(YSlotEntry* entry, PK_ID object, uint32_t handle);
YLabelCell cellAt(const YModuleRecord* rec, int32_t cell);
// Frees an object's paths and lowers the module's count of objects with paths.
void freePaths(YModuleRecord* rec, YSlotEntry* entry);
// Frees the module's cell store with every path of its objects and detaches the context.
void dropStore(PK_ID module);

} // namespace ypending
