// The seam between a spin box and the text child it reads its value from (a static text or
// an edit text): the child tells its spin box parent when its text changed. The spin box
// itself has no part yet; object/controls/spinbox.cpp answers for it until it comes.
#pragma once

#include "pk.h"

// A spin box reads its value again from its text child (`noUpdate`: without queueing
// updates); 1 on success.
int YSpinboxReadChild(PK_ID spinbox, PK_ID child, bool noUpdate);
