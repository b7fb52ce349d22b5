// The seam between a spin box and the text child it reads its value from (a static text or
// an edit text): the child tells its spin box parent when its text changed
// (object/controls/spinchild.cpp).
#pragma once

#include "pk.h"

// A spin box reads its value again from its text child (`noUpdate` is not used): the result
// of the value set it makes, 1 in style void, 0 when the text does not convert or match.
int YSpinboxReadChild(PK_ID spinbox, PK_ID child, bool noUpdate);
