// Win32 side of the link to the dialog editor: a DDE client conversation with service TPKED
// on topic TPKED_STOP, advising item TPKED_ITEM. When the editor sends the advise data the
// engine's message loop ends.
#include <windows.h>

#include <ddeml.h>

#include <initializer_list>

#include "wsi/core/iinit.h"
#include "wsi/wsi.h"

namespace {
constexpr DWORD kTimeout = 1000; // ms per transaction
constexpr char kStop[] = "TPKED_STOP";

DWORD ddeInst = 0;
HCONV conv = nullptr;
HSZ editorService = nullptr, editorTopic = nullptr, editorItem = nullptr;

HDDEDATA CALLBACK editorCallback(UINT type, UINT format, HCONV, HSZ hszTopic, HSZ, HDDEDATA,
                                 ULONG_PTR, ULONG_PTR) {
    switch (type) {
    case XTYP_ADVDATA:
        if (format != CF_TEXT || DdeCmpStringHandles(hszTopic, editorTopic) != 0) return nullptr;
        PostQuitMessage(0);
        return reinterpret_cast<HDDEDATA>(DDE_FACK);
    case XTYP_DISCONNECT:
        conv = nullptr; // the editor went away
        return reinterpret_cast<HDDEDATA>(1);
    default: return nullptr;
    }
}

HSZ ieditorText(const char* s) {
    return DdeCreateStringHandleA(ddeInst, s, CP_WINANSI);
}

void freeStrings() {
    for (HSZ* h : {&editorService, &editorTopic, &editorItem}) {
        if (*h) DdeFreeStringHandle(ddeInst, *h);
        *h = nullptr;
    }
}
} // namespace

int YiEditorConnect() {
    if (ddeInst) return conv != nullptr;
    if (DdeInitializeA(&ddeInst, editorCallback, APPCLASS_STANDARD | APPCMD_CLIENTONLY, 0) !=
        DMLERR_NO_ERROR) {
        ddeInst = 0;
        YiMessageBox("Cannot initialize as DDE Client", "Error", YIBOX_PANIC);
        return 0;
    }
    editorService = ieditorText("TPKED");
    editorTopic = ieditorText(kStop);
    editorItem = ieditorText("TPKED_ITEM");
    conv = DdeConnect(ddeInst, editorService, editorTopic, nullptr);
    if (!conv) {
        YiMessageBox("Cannot connect to TPKED2", "Error", YIBOX_PANIC);
        return 0;
    }
    DdeClientTransaction(nullptr, 0, conv, editorItem, CF_TEXT, XTYP_ADVSTART | XTYPF_ACKREQ,
                         kTimeout, nullptr);
    return 1;
}

void YiEditorDisconnect() {
    if (conv) {
        DdeClientTransaction(nullptr, 0, conv, editorItem, CF_TEXT, XTYP_ADVSTOP, kTimeout,
                             nullptr);
        // Editors on the Windows 95 line are told to stop as well.
        if ((YiPlatformFlags() & 0xFF) == YI_PLATFORM_WIN95) {
            auto* data = reinterpret_cast<LPBYTE>(const_cast<char*>(kStop));
            DdeClientTransaction(data, sizeof kStop - 1, conv, nullptr, CF_TEXT, XTYP_EXECUTE,
                                 kTimeout, nullptr);
        }
        DdeDisconnect(conv);
        conv = nullptr;
    }
    if (ddeInst) {
        freeStrings();
        DdeUninitialize(ddeInst);
        ddeInst = 0;
    }
}
