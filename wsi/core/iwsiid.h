// The WSI-id table: the 16-bit identifier of every native control (its control ID) and of
// frame windows (window word 0), and the way back from such an identifier to the object.
// Identifiers start at 0x1000 and never fall into 0xF000-0xF200, the system commands.
// The object keeps its identifier in its window-system data; the calls take its slot.
#pragma once

#include <cstdint>

#include "pk.h"

constexpr unsigned YI_WSIID_FIRST = 0x1000;    // the identifier of index 0
constexpr unsigned YI_WSIID_SYSFIRST = 0xF000; // system commands: never an identifier
constexpr unsigned YI_WSIID_SYSLAST = 0xF200;  // last of them
constexpr unsigned YI_WSIID_SYSSKIP = 0x201;   // identifiers from 0xF000 on are raised by this
constexpr unsigned YI_WSIID_GROWTH = 1000;     // entries added when the table is full
constexpr unsigned YI_WSIID_MAXCOUNT = 32000;  // the table grows no further
constexpr unsigned YI_WSIID_NOINDEX = ~0u;     // no table index

// The identifier of table index `index`.
constexpr unsigned YiWsiIdOfIndex(unsigned index) {
    const unsigned id = index + YI_WSIID_FIRST;
    return id >= YI_WSIID_SYSFIRST ? id + YI_WSIID_SYSSKIP : id;
}

// The table index of identifier `id`; YI_WSIID_NOINDEX for a value that is never an
// identifier (below 0x1000, or a system command).
constexpr unsigned YiWsiIndexOfId(unsigned id) {
    if (id < YI_WSIID_FIRST || (id >= YI_WSIID_SYSFIRST && id <= YI_WSIID_SYSLAST))
        return YI_WSIID_NOINDEX;
    return (id >= YI_WSIID_SYSFIRST ? id - YI_WSIID_SYSSKIP : id) - YI_WSIID_FIRST;
}

// Gives `object` an identifier in `*wsiId` unless it has one. 1 on success; 0 when the table
// is at its largest or cannot grow, after an 'E' report and SysError on the error stack.
int YiWsiIdAlloc(PK_ID object, uint16_t* wsiId);
// Releases the identifier of `object` and sets `*wsiId` to 0 first, so a second release does
// nothing. An identifier that is not in the table or whose entry holds another object is
// reported and leaves the table as it is.
void YiWsiIdFree(PK_ID object, uint16_t* wsiId);
// The object that holds identifier `wsiId`; 0 for none.
PK_ID YiWsiIdToObject(unsigned wsiId);
// Block mode: while on, identifiers come from the end of a block started at the high-water
// mark, and released ones stay taken until the block ends. Turning it on ends the previous
// block (its entries are cleared); turning it off only leaves the mode.
void YiWsiIdBlock(bool on);
// At window-system end: frees the table and empties it.
void YiWsiIdTableFree();

// The table's bookkeeping, for inspection.
struct YiWsiIdInfo {
    unsigned capacity;
    unsigned firstFree; // where the next identifier outside a block is taken
    unsigned highWater; // one past the highest index in use
    bool block;         // block mode on
    unsigned blockStart, blockEnd;
};
YiWsiIdInfo YiWsiIdTableInfo();
