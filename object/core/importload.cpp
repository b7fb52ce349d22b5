// Loading, connecting and unloading the module of an import. Not loaded from other files yet:
// nothing connects or unloads.
#include "object/core/import.h"

int YImportConnect(PK_ID, int) {
    return 0;
}

int YImportLoad(PK_ID, int) {
    return 0;
}

PK_ID YImportLoadModule(PK_ID, int) {
    return 0;
}

int YImportUnload(PK_ID, int) {
    return 1;
}
