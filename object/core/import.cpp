// Imports, exports and links. Modules are not loaded from other files yet: a link never
// connects, nothing is paired or unloaded, and a stored ID is never exchanged for its
// counterpart, so message 20 is always passed on.
#include "object/core/import.h"

int YModuleLoadImports(PK_ID) {
    return 1;
} // no import wants loading yet

int YImportConnect(PK_ID) {
    return 0;
}

int YImportUnload(PK_ID, int) {
    return 1;
}

int YExportMatch(PK_ID, YMessage*) {
    return 1;
}

int YLinkRebind(PK_ID* slot, PK_ID, const YMessage*) {
    return *slot != 0;
}

int YLinkMarkImport(PK_ID) {
    return 0;
}
