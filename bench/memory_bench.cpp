// Memory of objects with user-defined attributes: 100,000 push buttons, each with five
// integer members, made by the same engine calls the dialog script loader makes for
// `pushbutton Bnn { integer A1 := 1; ... integer A5 := 5; }`: YObjectCreate, then for each
// member a set of `.type` indexed by the member's name and a set of its value, both with
// YMODE_NOUPDATE. No script is read, so nothing of the scanner or parser is counted.
//
// The buttons go into four dialogs of 250 windows with 100 buttons each, made beforehand and
// not counted: no parent holds an overlong list of siblings, and the instances of a
// module's default push button stay within what its instance list takes (32,767). Heap bytes are
// mallinfo2's `uordblks` before and after (the C library's block headers included); allocations are
// the calls of malloc, calloc and realloc made while the buttons are made, counted by wrappers of
// those three (operator new and the engine heap of file/alloc both end in them). The ratio compares
// the bytes with the object's 32-bit image: the 193-byte push button record plus five members and
// values of 28 bytes (23-byte member, 5-byte value) = 333 bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

#include "file/error.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "heapcount.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr int kDialogs = 4;
constexpr int kWindows = 250; // per dialog
constexpr int kButtons = 100; // per window
constexpr int kObjects = kDialogs * kWindows * kButtons;
constexpr int kMembers = 5;
constexpr double kImageBytes = 193 + kMembers * 28;

// A dialog with its windows, deleted with everything in it.
struct Dialog {
    PK_ID id = 0;
    std::vector<PK_ID> windows;
    explicit Dialog(int number) {
        char text[32];
        int length = std::snprintf(text, sizeof text, "dialog Mem%d\n", number);
        YStream* s = YStreamOpenMemory(text, static_cast<size_t>(length), YSM_TEXT);
        id = YParseDialog(s, "mem.dlg");
        YStreamClose(s);
        char name[16];
        for (int w = 0; id && w < kWindows; ++w) {
            std::snprintf(name, sizeof name, "W%04d", w);
            windows.push_back(make(&YWindowClassRec, id, name));
        }
    }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;
    ~Dialog() {
        if (id) YObjectDelete(id, 0, 1, 0, 1);
        YErrorStackClear();
    }
    PK_ID make(YClassRecord* cls, PK_ID parent, const char* name) const {
        YCreateArgs args;
        args.cls = cls;
        args.module = id;
        args.parent = parent;
        args.name = name;
        return YObjectCreate(&args);
    }
};

// One push button and its five members, as the loader makes them; false after a failure.
bool MakeButton(const Dialog& dialog, PK_ID window, const char* name) {
    static const char* const members[kMembers] = {"A1", "A2", "A3", "A4", "A5"};
    PK_ID button = dialog.make(&YPushbuttonClassRec, window, name);
    if (!button) return false;
    const YValue none;
    for (int k = 0; k < kMembers; ++k) {
        YValue index = YValueStr(members[k]);
        YValue type = YValueInt(DT_integer, DT_type);
        if (!YObjectSetValue(button, YA_type, nullptr, &index, &type, YMODE_NOUPDATE, 0, 0))
            return false;
        YValue value = YValueInt(k + 1);
        PK_Attribute member = YLabelLookup(dialog.id, members[k]);
        if (!YObjectSetValue(button, member, nullptr, &none, &value, YMODE_NOUPDATE, 0, 0))
            return false;
    }
    return true;
}

// The dialogs of one run and the making of their buttons.
struct Run {
    std::vector<std::unique_ptr<Dialog>> dialogs;
    Run() {
        for (int d = 0; d < kDialogs; ++d) dialogs.push_back(std::make_unique<Dialog>(d));
    }
    bool ready() const {
        for (const auto& dialog : dialogs)
            for (PK_ID window : dialog->windows)
                if (!window) return false;
        return dialogs.back()->windows.size() == kWindows;
    }
    bool makeButtons() const {
        char name[8];
        for (const auto& dialog : dialogs)
            for (PK_ID window : dialog->windows)
                for (int b = 0; b < kButtons; ++b) {
                    std::snprintf(name, sizeof name, "B%02d", b);
                    if (!MakeButton(*dialog, window, name)) return false;
                }
        return true;
    }
};

// Heap bytes and allocations per button; run once, the figures are counters.
void Memory(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        if (!run.ready()) {
            state.SkipWithError("a dialog or window was not made");
            break;
        }
        size_t before = mallinfo2().uordblks;
        YBenchCountStart();
        bool made = run.makeButtons();
        const long allocations = YBenchCountStop();
        size_t after = mallinfo2().uordblks;
        if (!made) {
            state.SkipWithError("a push button or member was not made");
            break;
        }
        double bytes = static_cast<double>(after - before) / kObjects;
        state.counters["bytes/object"] = bytes;
        state.counters["allocs/object"] = static_cast<double>(allocations) / kObjects;
        state.counters["ratio"] = bytes / kImageBytes;
    }
}

// The time of making them; the dialogs are made and deleted outside the timing.
void Create(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>();
        bool ready = run->ready();
        state.ResumeTiming();
        bool made = ready && run->makeButtons();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
        if (!made) {
            state.SkipWithError("a push button or member was not made");
            break;
        }
    }
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(Memory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Create)->Unit(benchmark::kMillisecond);

} // namespace
