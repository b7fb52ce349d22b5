// Stand-ins for the methods, vectors and export until their module lands: every message
// goes on to the parent class, and nothing is merged.
#include "object/items/tablemeth.h"

void YTableInheritCells(void*, YTablefieldPart*, const YTablefieldPart*) {}
int YTableVectorMessage(YMessage*) {
    return -1;
}
int YTableMethodMessage(YMessage*) {
    return -1;
}
intptr_t YTableVectorLen(void*, intptr_t) {
    return -1;
}
int YTableExport(YExchange*, int agreed) {
    return agreed;
}
