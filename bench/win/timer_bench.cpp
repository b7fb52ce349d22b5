// Timers against the system's: 50 events of a timer object with the exact increment 0.1 s in
// a running dialog (each event delivered to a rule), beside 50 expiries of a plain 100 ms
// SetTimer on a bare window. Alternated in one run; prints the time of each round, the
// medians and their ratio (1.0: the timer object keeps the system timer's pace).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "benchwin.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kEvents = 50;
constexpr const char* kDialogFile = "timer.dlg";
constexpr unsigned kUntilEvent = 0x4;

void writeDialog() {
    std::ofstream out(kDialogFile, std::ios::binary);
    out << "dialog Bench\n{\n}\nvariable integer N := 0;\n"
        << "timer T\n{\n    .starttime \"+0.100\";\n    .incrtime \"+0.100\";\n    .count "
        << kEvents << ";\n}\non T select\n{\n    N := N + 1;\n}\n";
}

PK_ID timerObject = 0, counter = 0;

int count() {
    PK_Value v{};
    if (!PK_GetValue(counter, YA_value, 0, &v, 0)) return -1;
    const int32_t n = v.v.i;
    return n;
}

bool setValue(PK_ID object, PK_Attribute attr, PK_Type type, int32_t value) {
    PK_Value v{};
    v.type = type;
    v.v.i = value;
    return PK_SetValue(object, attr, 0, &v, 0) != 0;
}

// The time until the timer object's count is used up, its events delivered one by one.
double engineRound() {
    if (!setValue(counter, YA_value, DT_integer, 0)) return -1;
    const double t0 = BenchNow();
    if (!setValue(timerObject, YA_active, DT_boolean, 1)) return -1;
    while (count() < kEvents) PK_EventLoop(kUntilEvent);
    return BenchNow() - t0;
}

// The time of 50 expiries of a 100 ms window timer.
double plainRound(HWND window) {
    const double t0 = BenchNow();
    SetTimer(window, 1, 100, nullptr);
    MSG msg;
    for (int n = 0; n < kEvents && GetMessageA(&msg, nullptr, 0, 0) > 0;) {
        if (msg.message == WM_TIMER && msg.hwnd == window) ++n;
        DispatchMessageA(&msg);
    }
    KillTimer(window, 1);
    return BenchNow() - t0;
}
} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "timer_bench: the engine did not start\n");
        return 1;
    }
    BenchRegisterPlain();
    writeDialog();
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) {
        std::fprintf(stderr, "timer_bench: the dialog did not start\n");
        return 1;
    }
    timerObject = PK_PathToID(0, "T");
    counter = PK_PathToID(0, "N");
    HWND window = CreateWindowA("BenchPlain", "timer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!timerObject || !counter || !window) {
        std::fprintf(stderr, "timer_bench: no timer, counter or window\n");
        return 1;
    }
    std::vector<double> engine, plain;
    for (int r = 0; r < rounds; ++r) {
        engine.push_back(engineRound());
        plain.push_back(plainRound(window));
        std::printf("round %d: timer object %8.1f ms, SetTimer %8.1f ms\n", r + 1,
                    engine.back() * 1e3, plain.back() * 1e3);
    }
    const double me = BenchMedian(engine), mp = BenchMedian(plain);
    std::printf("medians of %d rounds, %d periods of 100 ms:\n", rounds, kEvents);
    std::printf("  timer object (+0.100, .count %d)  %8.1f ms\n", kEvents, me * 1e3);
    std::printf("  plain SetTimer(100)               %8.1f ms\n", mp * 1e3);
    std::printf("  ratio timer object / SetTimer     %8.3f\n", me / mp);
    return 0;
}
