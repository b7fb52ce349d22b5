// Labels: the names of objects, kept in the label table of each module object.
#pragma once

#include "pk.h"

// The label ID of a name in a module (0 when the module has no such label).
PK_ID YLabelLookup(PK_ID module, const char* name);
// The text of a label, or null.
const char* YLabelName(PK_ID label);
// Two labels are equal when their IDs are or their texts are.
int YLabelEqual(PK_ID a, PK_ID b);
// Statistics of a module's label table: the bytes its name pools grew to, and its names.
long YLabelTableBytes(PK_ID module);
long YLabelTableCount(PK_ID module);
