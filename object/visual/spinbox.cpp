// The spin box's side of its children's changes, until the spin box is built.
#include "object/visual/spinbox.h"

int YSpinboxReadChild(PK_ID, PK_ID, bool) {
    return 1;
}
