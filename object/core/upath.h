// Object paths: names joined by '.', each with an optional "[index]" (a ':' may stand
// before the bracket), resolved from a dialog or module to an object.
#pragma once

#include "pk.h"

// The object the path names, starting at `module` (its children) in the module of `module`,
// else of `dialog`. With `attribute` given, a last name that is an attribute of the object
// reached goes there and that object is the answer; a name in the middle that is an
// attribute holding an object goes on from that object. 0 with the error raised.
PK_ID YApiPathToID(PK_ID dialog, PK_ID module, const char* path, PK_Attribute* attribute);
