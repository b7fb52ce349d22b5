// Imports. Modules are not loaded yet, so a link never connects.
#include "object/import.h"

int YImportConnect(PK_ID) {
    return 0;
}
