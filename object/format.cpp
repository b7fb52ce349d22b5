// Format requests. The format procedures are not built yet: every request is refused and
// nothing can be formatted.
#include "object/format.h"

int YFormatRequest(PK_FmtRequest*, PK_ID, PK_FmtContent*, void**, PK_FmtDisplay*) {
    return 0;
}

int YFormatValueText(PK_ID, const char*, int, PK_FmtDisplay*) {
    return 0;
}

void YFormatEnd(PK_ID, uint32_t, PK_FmtContent*, void**) {}

int YFormatDefaultProc(PK_FmtRequest*, PK_FmtFormat*, void**, PK_FmtContent*, void**,
                       PK_FmtDisplay*) {
    return 0;
}

const char* YFormatApply(PK_ID, const char*, const char*) {
    return nullptr;
}
