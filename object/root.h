// The root object: it lists the top-level dialogs and modules.
#pragma once

#include "pk.h"

struct YIdVector;

// The top-level dialogs and modules (an empty list while none is loaded).
const YIdVector* YRootTopObjects();
