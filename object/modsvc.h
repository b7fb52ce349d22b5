// What the module class asks of parts that are not built yet: the engine's setup object.
#pragma once

#include "pk.h"

// The engine's setup object; 0 while there is none.
PK_ID YSetupObject();
