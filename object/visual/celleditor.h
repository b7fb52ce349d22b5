// The seam between a table field and the edit text it uses as its in-place cell editor: the
// edit text keeps the table it serves (object/controls/editable.cpp).
#pragma once

#include "pk.h"

// The word naming the table field an edit text serves (0: none); null for another class.
PK_ID* YEdittextCellOwner(void* object);
