// The dialogs' shut-down step on Win32: the portable one.
#include "wsi/core/imodule.h"
#include "wsi/wsi.h"

void YiDialogDestroyAll() {
    YiDialogPeersDestroyAll();
}
