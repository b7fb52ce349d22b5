// YIdVector: the growable list of object identifiers that classes keep for children,
// instances and string tables. Positions are 1-based; 0 inserts at the front, 32767
// appends.
#pragma once

#include <cstdint>

#include "pk.h"

struct YIdVector {
    PK_ID* data = nullptr;
    uint16_t capacity = 0;
    uint16_t count = 0;
};

int YIdVecInsert(YIdVector* vec, const PK_ID* owner, PK_ID id, int position);
int YIdVecRemove(YIdVector* vec, const PK_ID* owner, PK_ID id, const PK_ID* skip);
// Removes the last entry equal to id, searching from the end (lists that lose their newest
// entries first); its 1-based position, or 0 when there is none (nothing raised).
int YIdVecRemoveLast(YIdVector* vec, const PK_ID* owner, PK_ID id);
int YIdVecUpdate(YIdVector* vec, const PK_ID* owner, PK_ID id, int* position, PK_ID** entry);
// Drops every entry (and the owner's references to them) and frees the array.
void YIdVecClear(YIdVector* vec, const PK_ID* owner);
