// Win32 side of the object requests. The window classes and native peers come with the
// presentation layer; until then no object is realized.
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
uintptr_t YiGetToolkitData(void*, PK_Attribute) {
    return 0;
}
int YiSetToolkitData(void*, PK_Attribute, uintptr_t, unsigned) {
    return 0;
}
