// Formats applied from outside an edit field. The format kinds are not built yet: nothing
// can be formatted.
#include "object/format.h"

const char* YFormatApply(PK_ID, const char*, const char*) {
    return nullptr;
}
