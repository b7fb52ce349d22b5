// Labels. Label tables come with the module class; until then no module holds a label.
#include "object/label.h"

#include <cstring>

PK_ID YLabelLookup(PK_ID, const char*) {
    return 0;
}

const char* YLabelName(PK_ID) {
    return nullptr;
}

int YLabelEqual(PK_ID a, PK_ID b) {
    if (a == b) return 1;
    const char* x = YLabelName(a);
    const char* y = YLabelName(b);
    return x && y && std::strcmp(x, y) == 0;
}

long YLabelTableBytes(PK_ID) {
    return 0;
}

long YLabelTableCount(PK_ID) {
    return 0;
}
