// Storing the entries of a pop-up text: one content set of 10,000 texts into a loaded
// pop-up text, the texts alternating between two sets of strings so that every round makes
// 10,000 anonymous texts and releases the 10,000 of the round before (the set half of
// bench/win/popfill.cpp, without a window).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchdialog.h"

#include "file/runenv.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kItems = 10000;
const char kDialog[] = "dialog Bench\nwindow W\n{\n    poptext P\n    {\n    }\n}\n";

PK_ID Loaded() {
    static const PK_ID pop = [] {
        const BenchDialog d = BenchReadDialog(kDialog);
        YApiSetRunState(PK_RS_MainLoop);
        return d.window ? PK_PathToID(d.dialog, "W.P") : PK_ID{0};
    }();
    return pop;
}

struct Entries {
    std::vector<std::string> store;
    std::vector<PK_ContentEntry> entries;
    explicit Entries(const char* prefix) : store(kItems), entries(kItems) {
        for (int k = 0; k < kItems; ++k) {
            store[k] = prefix + std::to_string(k + 1);
            entries[k].string = store[k].data();
            entries[k].flags = 0x2;
            entries[k].type = DT_void;
        }
    }
};

void BM_PoptextContentSet(benchmark::State& state) {
    const PK_ID pop = Loaded();
    if (!pop) {
        state.SkipWithError("the dialog was refused");
        return;
    }
    static Entries sets[2] = {Entries("Item "), Entries("Line ")};
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = kItems;
    int round = 0;
    for (auto _ : state) {
        Entries& e = sets[round++ % 2];
        if (!PK_SetContent(pop, &first, &last, e.entries.data(), kItems, 0)) {
            state.SkipWithError("the content set was refused");
            return;
        }
    }
}
BENCHMARK(BM_PoptextContentSet)->Unit(benchmark::kMillisecond);
} // namespace
