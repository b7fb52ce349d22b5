// Win32 start-up and shut-down steps of the window-system modules that are not built yet:
// each succeeds without doing anything until its module replaces it.
#include "wsi/iinit.h"
#include "wsi/wsi.h"

#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return 1;                                                                                  \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {}
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP

void YiTextBufferFree() {}
