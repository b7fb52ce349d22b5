// The part that every resource object (texts, formats, colours ...) has after the object
// header: where a named resource hangs in the tree, and its name.
#pragma once

#include "pk.h"

struct YResrcPart {
    PK_ID parent; // 0 for an unnamed resource
    PK_ID label;  // 0 for an unnamed resource
};
