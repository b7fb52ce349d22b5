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
// Moves the entry at index `from` to index `to` (0-based), the entries between closing up.
void YIdMoveEntry(PK_ID* data, int from, int to);
// Moves an entry the list holds already to a position (0 front, 32767 end, 1..count): 1 moved
// (*position: its new 1-based place), 0 for a position outside the list (nothing raised: the
// caller names the error), -1 when the list does not hold the id.
int YIdVecMove(YIdVector* vec, PK_ID id, int* position);
// Drops every entry (and the owner's references to them) and frees the array.
void YIdVecClear(YIdVector* vec, const PK_ID* owner);
