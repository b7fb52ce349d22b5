// What the module class asks of the engine's standard objects: the setup object.
#pragma once

#include "pk.h"

// The engine's setup object; 0 while there is none (object/core/setup.cpp).
PK_ID YSetupObject();
