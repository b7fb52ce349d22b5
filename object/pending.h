// Pending label paths: names used before their definition, kept on the object that holds
// the reference until the module is finished.
#pragma once

#include <cstdint>

#include "pk.h"

struct YLabelCell {
    int16_t index;
    uint32_t label;
};

struct YPendingPath {
    uint32_t flags; // bit 0 quiet
    int16_t count;  // cells still to resolve
    int32_t first;  // first cell in the module's store
    int32_t line;
    int32_t fileLine;
    char* file;
};

// Copies a path to another object as a quiet path; 0 when there is none.
uint32_t YPendingCopy(PK_ID target, PK_ID source, uint32_t handle);
// Resolves a path from a start object; 0 when it does not resolve.
PK_ID YPendingResolve(PK_ID object, uint32_t handle, PK_ID start, uint32_t flags);
// Forgets a path.
void YPendingDrop(PK_ID object, uint32_t handle);
