// Win32 side of the `messagebox` class: the box the portable half prepared, shown by the
// system with its owner (wsi/windows/imsgbox.cpp disables and enables what it covers).
#include <windows.h>

#include "wsi/windows/imsgbox.h"

static_assert(YI_MB_OK == MB_OK && YI_MB_OKCANCEL == MB_OKCANCEL &&
              YI_MB_ABORTRETRYIGNORE == MB_ABORTRETRYIGNORE &&
              YI_MB_YESNOCANCEL == MB_YESNOCANCEL && YI_MB_YESNO == MB_YESNO &&
              YI_MB_RETRYCANCEL == MB_RETRYCANCEL);
static_assert(YI_MB_ICONHAND == MB_ICONHAND && YI_MB_ICONQUESTION == MB_ICONQUESTION &&
              YI_MB_ICONEXCLAMATION == MB_ICONEXCLAMATION && YI_MB_ICONASTERISK == MB_ICONASTERISK);
static_assert(YI_MB_DEFBUTTON2 == MB_DEFBUTTON2 && YI_MB_DEFBUTTON3 == MB_DEFBUTTON3 &&
              YI_MB_SYSTEMMODAL == MB_SYSTEMMODAL && YI_MB_TASKMODAL == MB_TASKMODAL);
static_assert(IDOK == 1 && IDCANCEL == 2 && IDABORT == 3 && IDRETRY == 4 && IDIGNORE == 5 &&
              IDYES == 6 && IDNO == 7);

int YiMsgboxShow(const YiMsgboxCall& call) {
    return MessageBoxA(reinterpret_cast<HWND>(call.owner), call.text(), call.caption(), call.flags);
}
