// What the Windows benchmarks share.
#include "benchwin.h"

#include <algorithm>

#include "pk.h"

// Reads the performance counter and divides it by its frequency, which is queried only on the
// first call, so differences of two calls are elapsed seconds.
double BenchNow() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void BenchPump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void BenchDrawn(HWND top) {
    BenchPump();
    // UPDATENOW paints the invalid parts of the whole tree before returning, and GdiFlush sends
    // GDI's batched calls out, so a timing that ends here includes the drawing.
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

double BenchMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // For an even count this takes the upper middle: sorted {1, 2, 3, 4} gives index 2, the value
    // 3.
    return v[v.size() / 2];
}

bool BenchBoot(char* program) {
    static char errWin[] = "-TPKerrwinfile", errFile[] = "bench-errors.txt";
    static char* args[] = {program, errWin, errFile, nullptr};
    int argc = 3;
    char** argv = args;
    // PK_Initialize runs only when PK_BootStrap answers 0.
    return PK_BootStrap(&argc, &argv) == 0 && PK_Initialize(&argc, argv, 0);
}

void BenchRegisterClass(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

void BenchRegisterPlain() {
    BenchRegisterClass("BenchPlain", DefWindowProcA);
}

BenchTexts::BenchTexts(const char* prefix, int count)
    : store(static_cast<size_t>(count)), items(static_cast<size_t>(count)) {
    for (size_t k = 0; k < store.size(); ++k) {
        // For prefix "Item ", index 0 holds "Item 1"; items[k] points into store[k]'s buffer, so
        // store must not change afterwards.
        store[k] = prefix + std::to_string(k + 1);
        items[k] = store[k].data();
    }
}

BenchFillMedians BenchAlternate(int rounds, int count, BenchSplit (*engine)(BenchTexts&),
                                double (*plain)(const BenchTexts&)) {
    BenchTexts texts[2] = {BenchTexts("Item ", count), BenchTexts("Line ", count)};
    // The warming fill uses texts[1], so round 0, on texts[0], shows other texts than the fill
    // before it.
    engine(texts[1]); // warm every path once, and fill both controls
    plain(texts[1]);
    std::vector<double> total, set, flush, plainTimes;
    for (int r = 0; r < rounds; ++r) {
        const BenchSplit e = engine(texts[r % 2]);
        total.push_back(e.set + e.flush);
        set.push_back(e.set);
        flush.push_back(e.flush);
        plainTimes.push_back(plain(texts[r % 2]));
    }
    return {BenchMedian(total), BenchMedian(set), BenchMedian(flush), BenchMedian(plainTimes)};
}
