// What the spin box offers its children before the spin box itself is built: a static text or
// an edit text inside one tells it that its value changed.
#pragma once

#include "pk.h"

// A spin box reads its value again from its child (`noUpdate`: without queueing updates); 1
// on success. The spin box is not built yet: the answer is always 1.
int YSpinboxReadChild(PK_ID spinbox, PK_ID child, bool noUpdate);
