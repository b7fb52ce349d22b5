// Stand-in until the class lands: the part of a table field's record.
#include "object/items/tablefield.h"

YTablefieldPart* YTablefieldPartOf(void* object) {
    return &static_cast<YTablefieldRecord*>(object)->table;
}
