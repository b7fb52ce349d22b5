// Models and instances. The inherit class part comes with inheritance of attribute values;
// until then no object carries inherit flags and defining a default has nothing to do.
#include "object/inherit.h"

int YInheritDefine(PK_ID, const char*) {
    return 1;
}

uint32_t YInheritFlags(PK_ID) {
    return 0;
}

void YUserAttrInitOrder(PK_ID) {}
