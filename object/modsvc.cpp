// Stand-ins with the least behaviour: the setup object is made with the window-system
// layer and functions are bound by the rule interpreter; until then there is no setup object
// and a module has no function maps to bind.
#include "object/modsvc.h"

PK_ID YSetupObject() {
    return 0;
}

void YFuncBindModule(PK_ID) {}
