// Win32 side of the object requests and of the start-up and shut-down steps. The window
// classes, native peers and message loop come with the presentation layer; until then no
// object is realized and every step succeeds without doing anything.
#include "wsi/wsi.h"

int YiCreate(void*, uint32_t) {
    return 0;
}
void YiDestroy(void*) {}
int YiSetval(void*, YWsiUpdate*, int) {
    return 0;
}
int YiGetval(void*, PK_Attribute, int, YValue*) {
    return 0;
}
int YiQueryBox(void*, PK_ID) {
    return 0;
}
int YiResourceChanged(void*) {
    return 0;
}
int YiSystemMessageLoop() {
    return 1;
}

#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return 1;                                                                                  \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {}
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP

void YiDestroyById(PK_ID) {}
