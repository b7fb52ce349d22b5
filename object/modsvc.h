// What the module class asks of parts that are not built yet: the engine's setup object
// and the binding of a module's functions to the application's function maps.
#pragma once

#include "pk.h"

// The engine's setup object; 0 while there is none.
PK_ID YSetupObject();
// Binds the functions of a module, of its imports and of its modules to the function maps
// stored with them.
void YFuncBindModule(PK_ID module);
