// Object paths resolved from a dialog or module.
#include "binding/upath.h"

PK_ID YApiPathToID(PK_ID, PK_ID, const char*, PK_Attribute* attribute) {
    if (attribute) *attribute = 0;
    return 0;
}
