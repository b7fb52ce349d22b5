// Stand-in until the table field class lands: where the part lies in the record.
#include "object/items/tablefield.h"

YTablefieldPart* YTablefieldPartOf(void* object) {
    return &static_cast<YTablefieldRecord*>(object)->table;
}
