// Repainting a canvas: 1,000 times InvalidateRect and UpdateWindow of a started canvas whose
// bound C function fills its clip box, against a window of a plain class of the program's own
// that fills its clip box in WM_PAINT, of the same size in the same kind of top-level window.
// Alternated in one run; prints the medians of the rounds and the ratio with its goal (the
// canvas within 1.5 times the plain window).
//
//   bench_canvas [ROUNDS]    (default 9)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "benchwin.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kRepaints = 1000;
constexpr int kWidth = 300, kHeight = 200;
constexpr const char* kDialogFile = "canvas.dlg";
constexpr const char* kTitle = "Canvas repaint";
constexpr const char* kPlainTitle = "Plain repaint";
constexpr double kGoal = 1.5;

HBRUSH fillBrush = nullptr;

void fillBox(HDC dc, const RECT& box) {
    FillRect(dc, &box, fillBrush);
}

// The canvas function: fills the clip box of a paint.
PK_Boolean canvasFill(PK_CanvasUserArgs* a) {
    if (a->reason != 1) return 0;
    const RECT box{a->x, a->y, a->x + a->width, a->y + a->height};
    fillBox(reinterpret_cast<HDC>(a->dc), box);
    return 1;
}

// The plain window: the same fill of its clip box.
LRESULT CALLBACK plainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT box{};
    GetClipBox(dc, &box);
    fillBox(dc, box);
    EndPaint(w, &ps);
    return 0;
}

double repaints(HWND window) {
    const double t0 = BenchNow();
    for (int k = 0; k < kRepaints; ++k) {
        InvalidateRect(window, nullptr, TRUE);
        UpdateWindow(window);
    }
    GdiFlush();
    return BenchNow() - t0;
}

HWND engineCanvas() {
    {
        std::ofstream out(kDialogFile, std::ios::binary);
        out << "dialog Bench\n{\n}\nfunction canvasfunc Fill();\nwindow W\n{\n    .title \""
            << kTitle << "\";\n    .xleft 10; .ytop 10; .width " << kWidth + 40 << "; .height "
            << kHeight + 60 << ";\n    canvas C\n    {\n        .xleft 8; .ytop 8; .width "
            << kWidth << "; .height " << kHeight
            << "; .sizeraster false;\n        .canvasfunc Fill;\n    }\n}\n";
    }
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    PK_FuncMap map[] = {{"Fill", reinterpret_cast<PK_EntryFunc>(canvasFill)}};
    if (!dialog || !PK_BindFunctions(map, 1, dialog, 0, 0) || !PK_StartDialog(dialog, 0))
        return nullptr;
    const HWND top = FindWindowA(nullptr, kTitle);
    if (!top) return nullptr;
    BenchDrawn(top);
    return reinterpret_cast<HWND>(PK_GetToolkitData(PK_PathToID(0, "W.C"), YA_WinHandle));
}

HWND plainCanvas() {
    BenchRegisterClass("BenchCanvasPlain", plainProc);
    HWND top = CreateWindowExA(0, "BenchPlain", kPlainTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400,
                               10, kWidth + 40, kHeight + 60, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowExA(0, "BenchCanvasPlain", nullptr, WS_CHILD | WS_VISIBLE, 8, 8,
                                 kWidth, kHeight, top, nullptr, GetModuleHandleA(nullptr), nullptr);
    BenchDrawn(top);
    return child;
}
} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    if (rounds < 1 || !BenchBoot(argv[0])) {
        std::fprintf(stderr, "bench_canvas: usage bench_canvas [ROUNDS], or no engine\n");
        return 1;
    }
    fillBrush = CreateSolidBrush(RGB(0, 128, 255));
    BenchRegisterPlain();
    const HWND canvas = engineCanvas();
    const HWND plain = plainCanvas();
    if (!canvas || !plain) {
        std::fprintf(stderr, "bench_canvas: a window is not on screen\n");
        return 1;
    }
    repaints(canvas); // warming rounds
    repaints(plain);
    std::vector<double> engine, own;
    for (int r = 0; r < rounds; ++r) {
        engine.push_back(repaints(canvas));
        own.push_back(repaints(plain));
    }
    const double e = BenchMedian(engine), p = BenchMedian(own);
    std::printf("%d repaints of %d x %d, median of %d rounds:\n", kRepaints, kWidth, kHeight,
                rounds);
    std::printf("  canvas with a bound function   %8.1f ms\n", 1e3 * e);
    std::printf("  plain window class             %8.1f ms\n", 1e3 * p);
    std::printf("  ratio %.2f (goal within %.1f): %s\n", e / p, kGoal,
                e / p <= kGoal ? "met" : "missed");
    DeleteObject(fillBrush);
    return 0;
}
