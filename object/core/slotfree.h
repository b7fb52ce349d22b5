// Quiet questions to the slot store for the binary loader.
#pragma once

#include "pk.h"

// 1 when the module number of the identifier is free to be taken (YModuleAlloc with it),
// 0 when it is taken or out of range; raises nothing.
int YModuleNumberFree(PK_ID id);
