// The class `spinbox` until its part comes: reading its value from its text child always
// succeeds and changes nothing.
#include "object/visual/spinchild.h"

int YSpinboxReadChild(PK_ID, PK_ID, bool) {
    return 1;
}
