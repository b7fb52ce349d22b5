// The imports of one module: binding, loading, activating, starting and detaching them. Not
// built yet: no import wants loading.
#include "object/core/import.h"

int YModuleBindImports(PK_ID) {
    return 1;
}

int YModuleLoadImports(PK_ID) {
    return 1;
}

int YModuleActivate(PK_ID, int) {
    return 1;
}

int YModuleStartImports(PK_ID) {
    return 1;
}

int YModuleDetachImports(PK_ID) {
    return 1;
}
