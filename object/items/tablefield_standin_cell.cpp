// Stand-ins for the cell and line attributes until their module lands: no message is one
// of theirs, nothing is set and no reference is held.
#include "object/items/tablecell.h"

int YTableSetCellAttr(void*, int, int, PK_Attribute, YMessage*, PK_Attribute, bool) {
    return 1;
}
int YTableReplaceCellRefs(void*, bool, PK_ID, PK_ID, bool) {
    return 0;
}
bool YTableCellMessage(YMessage*, int*) {
    return false;
}
