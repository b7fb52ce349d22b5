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
int YiSystemMessageLoop() {
    return 1;
}

#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return 1;                                                                                  \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {}
YI_STEP(YiFontInit)
YI_STEP(YiWindowRegister)
YI_STEP(YiNodeboxRegister)
YI_STEP(YiCanvasRegister)
YI_STEP(YiTableRegister)
YI_STEP(YiUserRegister)
YI_STEP(YiSpinboxRegister)
YI_STEP(YiScrollRegister)
YI_STEP(YiControlRegister)
YI_STEP(YiOleInit)
YI_STEP(YiUserCreateWindow)
YI_VOIDSTEP(YiAccelInit)
YI_STEP(YiEventInit)
YI_VOIDSTEP(YiPlainInit)
YI_VOIDSTEP(YiButtonInit)
YI_STEP(YiColorInit)
YI_STEP(YiWindowInit)
YI_STEP(YiDataExcInit)
YI_STEP(YiTableInit)
YI_STEP(YiPoptextInit)
YI_STEP(YiExecInit)
YI_VOIDSTEP(YiDialogDestroyAll)
YI_VOIDSTEP(YiTableExit)
YI_VOIDSTEP(YiWindowExit)
YI_VOIDSTEP(YiColorExit)
YI_VOIDSTEP(YiTileExit)
YI_VOIDSTEP(YiExecExit)
YI_VOIDSTEP(YiPlainExit)
YI_VOIDSTEP(YiPoptextExit)
YI_VOIDSTEP(YiControlExit)
YI_VOIDSTEP(YiEventExit)
YI_VOIDSTEP(YiUserExit)
YI_VOIDSTEP(YiWsiIdTableFree)
YI_VOIDSTEP(YiOleExit)

void YiDestroyById(PK_ID) {}
