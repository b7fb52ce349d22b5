// Matching a module's exports with an import's links. Not built yet: nothing is paired.
#include "object/core/dispatch.h"
#include "object/core/import.h"

int YImportMatch(PK_ID, PK_ID) {
    return 0;
}

int YExportMatch(PK_ID, const YIdVector*, int*) {
    return 1;
}

int YExportMatch(PK_ID, YMessage*) {
    return 1;
}

int YImportPropagate(PK_ID, int) {
    return 1;
}
