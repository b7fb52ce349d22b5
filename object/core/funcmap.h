// The application's function maps that a module keeps (`.FuncMap`): tables of {name, entry}
// pairs handed over by the application, bound again to the module's functions each time it
// starts. The binding itself belongs to the function class (object/decl/funcbind.h), which
// defines YFuncBindModule for the module's start.
#pragma once

#include <cstdint>

#include "pk.h"

// One pair of a map, as the engine keeps it.
struct YFuncMapEntry {
    char* name; // owned copy in a stored map; the caller's text in a map handed over
    PK_EntryFunc entry;
    PK_ID bound; // the function that took the entry, 0 until one matched
};

// A module's stored map.
struct YFuncMapTable {
    YFuncMapEntry* entries;
    uint16_t allocated;
    uint16_t used;
};

// Frees a stored map (names, entries, the table).
void YFuncMapFree(YFuncMapTable* table);

// Binds a dialog or module, its imports and the modules they come from with the maps stored
// with each of them.
void YFuncBindModule(PK_ID object);
