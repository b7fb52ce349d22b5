// Loading and showing a window of 200 push buttons in a group box, until drawn: the engine
// (a dialog loaded from its script and started) against the same windows made by plain Win32
// calls, alternated in one run. Prints the median of each, the ratio and the engine's time split
// into loading, starting (creating and showing) and drawing; a third run of plain calls adds
// what the engine asks of the system per control, to tell that cost from the engine's own.
// With `--count engine|plain|none ROUNDS` it runs only rounds of that kind after the same start
// and warming, for scripts/bench-windows.sh to count the system calls of each.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "benchwin.h"
#include "file/file.h"
#include "pk.h"

namespace {
constexpr int kButtons = 200, kColumns = 10;
constexpr int kWidth = 96, kHeight = 24, kGap = 4;
constexpr const char* kDialogFile = "bench200.dlg";
constexpr const char* kTitle = "Two hundred buttons";

int boxWidth() {
    return kColumns * (kWidth + kGap) + kGap;
}
int boxHeight() {
    return (kButtons / kColumns) * (kHeight + kGap) + kGap;
}

void writeDialog() {
    std::ofstream out(kDialogFile, std::ios::binary);
    out << "dialog Bench\n{\n}\nwindow W\n{\n    .title \"" << kTitle << "\";\n"
        << "    .xleft 10; .ytop 10; .width " << boxWidth() + 16 << "; .height " << boxHeight() + 16
        << ";\n    groupbox G\n    {\n        .xleft 8; .ytop 8; .width " << boxWidth()
        << "; .height " << boxHeight() << "; .borderwidth 1;\n";
    for (int k = 0; k < kButtons; ++k)
        out << "        pushbutton B" << k << " { .xleft "
            << kGap + (k % kColumns) * (kWidth + kGap) << "; .ytop "
            << kGap + (k / kColumns) * (kHeight + kGap) << "; .width " << kWidth << "; .height "
            << kHeight << "; }\n";
    out << "    }\n}\n";
}

struct EngineTimes {
    double load, start, draw;
};

EngineTimes engineRound() {
    const double t0 = BenchNow();
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    const double t1 = BenchNow();
    if (!dialog || !PK_StartDialog(dialog, 0)) {
        std::fprintf(stderr, "bench_windows: the dialog did not load and start\n");
        std::exit(1);
    }
    const double t2 = BenchNow();
    HWND top = FindWindowA(nullptr, kTitle);
    if (!top) {
        std::fprintf(stderr, "bench_windows: the engine's window is not on screen\n");
        std::exit(1);
    }
    BenchDrawn(top);
    const double t3 = BenchNow();
    PK_StopDialog(dialog, 1);
    PK_EventLoop(0x801);
    BenchPump();
    return {t1 - t0, t2 - t1, t3 - t2};
}

// The button procedure that a subclassed button passes every message to.
WNDPROC buttonProc = nullptr;
LRESULT CALLBACK passOn(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return CallWindowProcA(buttonProc, w, m, wp, lp);
}

// What the engine asks of the system per control beyond making it, for this dialog: the
// subclass procedure. The controls are made in z-order, so no placement call follows them, and
// no tooltip tool is registered for a control without tool help.
void engineCalls(HWND button) {
    buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(passOn)));
}

double plainRound(bool withEngineCalls) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    const double t0 = BenchNow();
    HWND top =
        CreateWindowExA(0, "BenchPlain", "Plain buttons", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10,
                        10, boxWidth() + 40, boxHeight() + 60, nullptr, nullptr, instance, nullptr);
    HWND frame = CreateWindowExA(0, "BenchPlain", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 8, 8,
                                 boxWidth() + 2, boxHeight() + 2, top, nullptr, instance, nullptr);
    HWND client = CreateWindowExA(0, "BenchPlain", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                  0, boxWidth(), boxHeight(), frame, nullptr, instance, nullptr);
    for (int k = 0; k < kButtons; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "B%d", k);
        HWND b = CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                 kGap + (k % kColumns) * (kWidth + kGap),
                                 kGap + (k / kColumns) * (kHeight + kGap), kWidth, kHeight, client,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x1000 + k)),
                                 instance, nullptr);
        SendMessageA(b, WM_SETFONT, font, 0);
        if (withEngineCalls) engineCalls(b);
    }
    ShowWindow(top, SW_SHOWNOACTIVATE);
    BenchDrawn(top);
    const double t1 = BenchNow();
    DestroyWindow(top);
    BenchPump();
    return t1 - t0;
}

// Rounds of one kind only, nothing printed: what a system-call count runs.
int countRounds(const char* kind, int rounds) {
    const bool engine = std::strcmp(kind, "engine") == 0;
    if (!engine && std::strcmp(kind, "plain") != 0 && std::strcmp(kind, "none") != 0) {
        std::fprintf(stderr, "bench_windows: --count takes engine, plain or none, not \"%s\"\n",
                     kind);
        return 2;
    }
    if (std::strcmp(kind, "none") == 0) return 0;
    for (int r = 0; r < rounds; ++r) {
        if (engine)
            engineRound();
        else
            plainRound(false);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool count = argc > 1 && std::strcmp(argv[1], "--count") == 0;
    if (count && argc != 4) {
        std::fprintf(stderr, "bench_windows: usage: --count engine|plain|none ROUNDS\n");
        return 2;
    }
    const int rounds = count      ? std::max(1, std::atoi(argv[3]))
                       : argc > 1 ? std::max(3, std::atoi(argv[1]))
                                  : 15;
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "bench_windows: the engine did not start\n");
        return 1;
    }
    BenchRegisterPlain();
    writeDialog();
    engineRound(); // warm every path once
    plainRound(false);
    plainRound(true);
    if (count) return countRounds(argv[2], rounds);
    std::vector<double> engine, load, start, draw, plain, calls;
    for (int r = 0; r < rounds; ++r) {
        const EngineTimes e = engineRound();
        engine.push_back(e.load + e.start + e.draw);
        load.push_back(e.load);
        start.push_back(e.start);
        draw.push_back(e.draw);
        plain.push_back(plainRound(false));
        calls.push_back(plainRound(true));
    }
    const double me = BenchMedian(engine), mp = BenchMedian(plain);
    std::printf("medians of %d alternated rounds, %d push buttons in a group box, until drawn:\n",
                rounds, kButtons);
    std::printf("  engine (load, start, draw)  %8.2f ms\n", me * 1e3);
    std::printf("  plain Win32 calls           %8.2f ms\n", mp * 1e3);
    std::printf("  ratio engine / plain        %8.2f\n", me / mp);
    std::printf("engine split (medians): load %.2f ms, start %.2f ms, draw %.2f ms\n",
                BenchMedian(load) * 1e3, BenchMedian(start) * 1e3, BenchMedian(draw) * 1e3);
    const double mc = BenchMedian(calls);
    std::printf("plain Win32 calls with the engine's per-control call (subclass): %.2f ms\n",
                mc * 1e3);
    if (me > mp)
        std::printf(
            "  it takes %.0f%% of the engine's extra time, the engine's own work the rest\n",
            100.0 * (mc - mp) / (me - mp));
    else
        std::printf("  the engine takes no longer than the plain calls\n");
    return 0;
}
