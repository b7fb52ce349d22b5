// Stand-in with the least behaviour: the setup object is made with the window-system layer;
// until then there is none.
#include "object/modsvc.h"

PK_ID YSetupObject() {
    return 0;
}
