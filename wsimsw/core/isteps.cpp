// Win32 start-up and shut-down steps of the window-system modules that are not built yet:
// each succeeds without doing anything until its module replaces it. The steps the Win32
// side builds already (YI_WINSTEP) live in their modules.
#include "wsi/core/iinit.h"
#include "wsi/wsi.h"

#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return 1;                                                                                  \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {}
#define YI_WINSTEP(name)
#define YI_WINVOIDSTEP(name)
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP
#undef YI_WINSTEP
#undef YI_WINVOIDSTEP

void YiTextBufferFree() {}
