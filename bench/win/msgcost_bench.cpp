// The cost of one message to the engine's windows: 10,000 sends of WM_NULL to a started
// window and to its tree view, and of the tree view's delete notification to its parent,
// against windows of the default procedure and of a plain procedure of the program's own.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <fstream>

#include "benchwin.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kSends = 10000;
constexpr const char* kDialogFile = "msgcost.dlg";
constexpr const char* kTitle = "Message cost";

LRESULT CALLBACK ownProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}

double perSend(HWND to, UINT message, WPARAM wParam, LPARAM lParam) {
    const double t0 = BenchNow();
    for (int k = 0; k < kSends; ++k) SendMessageA(to, message, wParam, lParam);
    return (BenchNow() - t0) / kSends;
}

HWND plainWindow(const char* cls, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    return CreateWindowExA(0, cls, cls, WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                           wc.hInstance, nullptr);
}
} // namespace

int main(int, char** argv) {
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "msgcost_bench: the engine did not start\n");
        return 1;
    }
    {
        std::ofstream out(kDialogFile, std::ios::binary);
        out << "dialog Bench\n{\n}\nwindow W\n{\n    .title \"" << kTitle
            << "\";\n    .width 200; .height 200;\n    treeview T\n    {\n        .width 100; "
               ".height 100;\n    }\n}\n";
    }
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) return 1;
    const HWND top = FindWindowA(nullptr, kTitle);
    const auto tree =
        reinterpret_cast<HWND>(PK_GetToolkitData(PK_PathToID(0, "W.T"), YA_WinHandle));
    if (!top || !tree) {
        std::fprintf(stderr, "msgcost_bench: the engine's window is not on screen\n");
        return 1;
    }
    BenchDrawn(top);
    const HWND plain = plainWindow("BenchDefault", DefWindowProcA);
    const HWND own = plainWindow("BenchOwn", ownProc);
    // A notification of the tree view to its parent of no item: what a delete-all sends per item.
    NMTREEVIEWA note{};
    note.hdr.hwndFrom = tree;
    note.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(tree));
    note.hdr.code = TVN_DELETEITEMA;
    const auto lp = reinterpret_cast<LPARAM>(&note);
    struct Row {
        const char* what;
        HWND to;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Row rows[] = {
        {"WM_NULL to a default-procedure window", plain, WM_NULL, 0, 0},
        {"WM_NULL to an own-procedure window", own, WM_NULL, 0, 0},
        {"WM_NULL to the engine's window", top, WM_NULL, 0, 0},
        {"WM_NULL to the engine's tree view", tree, WM_NULL, 0, 0},
        {"TVN_DELETEITEM to the tree's parent", GetParent(tree), WM_NOTIFY, note.hdr.idFrom, lp},
    };
    std::printf("microseconds per message (%d sends):\n", kSends);
    for (const Row& r : rows)
        std::printf("  %-40s %8.2f\n", r.what, 1e6 * perSend(r.to, r.message, r.wParam, r.lParam));
    return 0;
}
