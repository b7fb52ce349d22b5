// The records of the classes that have no class file yet (canvas and the others
// below): numbered and named so that dialog files and
// scripts can name them, with their parent, datatype and flags. A class's record moves to its
// own file when the class comes.
#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"

YClassRecord YMessageboxClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('M', 'G'),
    .name = "messagebox",
    .keyword = "MESSAGEBOX",
    .flags = YCF_OPERABLE | YCF_TOPLEVEL | YCF_QUERYBOX,
};
