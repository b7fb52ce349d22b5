// A table field of 1,000 x 100 cells beside a plain row-major std::vector<std::string> of the
// same cells, in one run:
//   - filled by one content set, read back by one content get: the object calls that
//     PK_SetContent and PK_GetContent make (those hand over at most 65,535 entries a call);
//   - filled cell by cell through PK_SetValueIndex, 100 rows and 1,000 rows (linear: 1,000
//     rows should take at most 11 times 100 rows);
//   - 100 rows inserted at row 1 and deleted again (:insert and :delete);
//   - heap bytes and allocations per cell of a table filled by one content set.
// The texts alternate between two sets, so that every fill replaces every text. At the end
// the ratios table / vector are printed with their goals: fill and read at most 3, insert
// and delete at most 2, memory per cell at most 2. Heap bytes are mallinfo2's `uordblks`
// (block headers included); allocations are the calls of malloc, calloc and realloc, counted
// by wrappers of those three while a fill runs.
//
//   bench_table [benchmark options]
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "benchdialog.h"
#include "file/runenv.h"
#include "heapcount.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kRows = 1000, kCols = 100, kCells = kRows * kCols, kMoved = 100;

// A table of kRows x kCols, or of `rows` rows, in a dialog of its own.
PK_ID NewTable(int rows = kRows) {
    const std::string text = "dialog Bench\nwindow W\n{\n    tablefield T { .rowcount " +
                             std::to_string(rows) + "; .colcount " + std::to_string(kCols) +
                             "; }\n}\n";
    const BenchDialog d = BenchReadDialog(text);
    return d.window ? PK_PathToID(d.dialog, "W.T") : PK_ID{0};
}
void DropTable(PK_ID table) {
    if (table) YObjectDelete(YIdModuleObject(table), 0, 1, 0, 1);
}

// Two sets of cell texts ("r12c34" and "row 12 col 34") and their content entries.
struct Texts {
    std::vector<std::string> text;
    std::vector<PK_ContentEntry> entries;
    explicit Texts(int set) : text(kCells), entries(kCells) {
        for (int k = 0; k < kCells; ++k) {
            const std::string r = std::to_string(k / kCols + 1), c = std::to_string(k % kCols + 1);
            text[k] = set ? "row " + r + " col " + c : "r" + r + "c" + c;
            entries[k].string = text[k].data();
            entries[k].flags = 0x2;
            entries[k].type = DT_void;
        }
    }
};
const Texts& TextSet(int n) {
    static const Texts sets[2] = {Texts(0), Texts(1)};
    return sets[n & 1];
}

PK_Value Cell(int row, int col) {
    PK_Value v{};
    v.type = DT_index;
    v.v.index = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}
YValue CellIndex(int row, int col) {
    YValue v = YValueInt(0, DT_index);
    v.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}
bool Fill(PK_ID table, int n) {
    const YValue first = CellIndex(1, 1), last = CellIndex(kRows, kCols);
    auto& entries = const_cast<std::vector<PK_ContentEntry>&>(TextSet(n).entries);
    return YObjectSetContent(table, &first, &last, entries.data(), 0x1, 0, kCells);
}

// The table every timing but the cell-by-cell fill and the memory uses, filled once.
PK_ID Filled() {
    static const PK_ID table = [] {
        const PK_ID t = NewTable();
        return t && Fill(t, 0) ? t : PK_ID{0};
    }();
    return table;
}

void BM_TableFill(benchmark::State& state) {
    const PK_ID table = Filled();
    int n = 0;
    for (auto _ : state)
        if (!table || !Fill(table, ++n)) {
            state.SkipWithError("the content set was refused");
            break;
        }
}
BENCHMARK(BM_TableFill)->Unit(benchmark::kMillisecond);

void BM_VectorFill(benchmark::State& state) {
    std::vector<std::string> cells(kCells);
    int n = 0;
    for (auto _ : state) {
        const Texts& t = TextSet(++n);
        for (int k = 0; k < kCells; ++k) cells[k] = t.text[k];
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_VectorFill)->Unit(benchmark::kMillisecond);

void BM_TableRead(benchmark::State& state) {
    const PK_ID table = Filled();
    const YValue first = CellIndex(1, 1), last = CellIndex(kRows, kCols);
    for (auto _ : state) {
        void* entries = nullptr;
        if (!table || !YObjectGetContent(table, &first, &last, &entries, 0, 0) || !entries) {
            state.SkipWithError("the content get was refused");
            break;
        }
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_TableRead)->Unit(benchmark::kMillisecond);

// What the content get hands out, done with the vector: an entry for every text.
void BM_VectorRead(benchmark::State& state) {
    const std::vector<std::string>& cells = TextSet(0).text;
    std::vector<PK_ContentEntry> entries(kCells);
    for (auto _ : state) {
        for (int k = 0; k < kCells; ++k) {
            entries[k].string = const_cast<char*>(cells[k].c_str());
            entries[k].flags = 0x2;
            entries[k].type = DT_void;
            entries[k].userdata.p = nullptr;
        }
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_VectorRead)->Unit(benchmark::kMillisecond);

// Cell by cell into a new table of state.range(0) rows; the table is made outside the timing.
void BM_TableCellByCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const PK_ID table = NewTable(rows);
        state.ResumeTiming();
        bool ok = table != 0;
        for (int k = 0; ok && k < rows * kCols; ++k) {
            PK_Value index = Cell(k / kCols + 1, k % kCols + 1);
            PK_Value value{};
            value.type = DT_string;
            value.v.s = const_cast<char*>(TextSet(0).text[k].c_str());
            ok = PK_SetValueIndex(table, YA_content, &index, &value, 0x1);
        }
        state.PauseTiming();
        DropTable(table);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("a cell was refused");
            break;
        }
    }
}
BENCHMARK(BM_TableCellByCell)->Arg(100)->Arg(kRows)->Unit(benchmark::kMillisecond);

void BM_VectorCellByCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::string> cells;
        for (int k = 0; k < rows * kCols; ++k) cells.push_back(TextSet(0).text[k]);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_VectorCellByCell)->Arg(100)->Arg(kRows)->Unit(benchmark::kMillisecond);

bool CallMethod(PK_ID table, PK_Method method) {
    PK_Value args[2] = {}, result{};
    args[0].type = args[1].type = DT_integer;
    args[0].v.i = 1;
    args[1].v.i = kMoved;
    return PK_CallMethod(table, method, 2, args, &result, 0) && result.v.i == 1;
}

void BM_TableInsertDelete(benchmark::State& state) {
    const PK_ID table = Filled();
    for (auto _ : state)
        if (!table || !CallMethod(table, YMETH_insert) || !CallMethod(table, YMETH_delete)) {
            state.SkipWithError("a method was refused");
            break;
        }
}
BENCHMARK(BM_TableInsertDelete)->Unit(benchmark::kMicrosecond);

void BM_VectorInsertDelete(benchmark::State& state) {
    std::vector<std::string> cells = TextSet(0).text;
    for (auto _ : state) {
        cells.insert(cells.begin(), kMoved * kCols, std::string());
        cells.erase(cells.begin(), cells.begin() + kMoved * kCols);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_VectorInsertDelete)->Unit(benchmark::kMicrosecond);

// Heap bytes and allocations per cell of one fill of a new table, and of the vector.
template <typename Make>
void CountFill(benchmark::State& state, Make make) {
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        YBenchCountStart();
        const bool ok = make();
        const long allocations = YBenchCountStop();
        const size_t after = mallinfo2().uordblks;
        if (!ok) {
            state.SkipWithError("the fill was refused");
            break;
        }
        state.counters["bytes/cell"] = static_cast<double>(after - before) / kCells;
        state.counters["allocs/cell"] = static_cast<double>(allocations) / kCells;
    }
}
void BM_TableMemory(benchmark::State& state) {
    const PK_ID table = NewTable();
    CountFill(state, [&] { return table && Fill(table, 1); });
    DropTable(table);
}
BENCHMARK(BM_TableMemory)->Iterations(1);

void BM_VectorMemory(benchmark::State& state) {
    std::vector<std::string>* cells = nullptr;
    CountFill(state, [&] {
        cells = new std::vector<std::string>(TextSet(1).text);
        return true;
    });
    delete cells;
}
BENCHMARK(BM_VectorMemory)->Iterations(1);

// The console report, keeping each row's processor time per iteration and its counters.
class Keeping : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            time[r.benchmark_name()] = r.GetAdjustedCPUTime();
            for (const auto& [name, counter] : r.counters)
                counters[r.run_name.function_name + " " + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> time, counters;
};

void Summary(const Keeping& k) {
    auto at = [](const std::map<std::string, double>& m, const std::string& name) {
        auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    };
    auto line = [](const char* what, double table, double vector, double goal) {
        if (table <= 0 || vector <= 0) return;
        std::printf("  %-28s table %10.2f  vector %10.2f  ratio %6.2f (goal %.0f or less)\n", what,
                    table, vector, table / vector, goal);
    };
    std::printf("\n%d x %d cells, times in the rows' units:\n", kRows, kCols);
    line("fill by one content set", at(k.time, "BM_TableFill"), at(k.time, "BM_VectorFill"), 3);
    line("read by one content get", at(k.time, "BM_TableRead"), at(k.time, "BM_VectorRead"), 3);
    line("insert and delete 100 rows", at(k.time, "BM_TableInsertDelete"),
         at(k.time, "BM_VectorInsertDelete"), 2);
    line("bytes per cell", at(k.counters, "BM_TableMemory bytes/cell"),
         at(k.counters, "BM_VectorMemory bytes/cell"), 2);
    std::printf("  %-28s table %10.2f  vector %10.2f\n", "allocations per cell",
                at(k.counters, "BM_TableMemory allocs/cell"),
                at(k.counters, "BM_VectorMemory allocs/cell"));
    const double small = at(k.time, "BM_TableCellByCell/100"),
                 large = at(k.time, "BM_TableCellByCell/1000");
    if (small > 0 && large > 0)
        std::printf("  cell by cell: 1,000 rows take %.2f times 100 rows (goal 11 or less)\n",
                    large / small);
}

} // namespace

int main(int argc, char** argv) {
    YClassInit();
    YApiSetRunState(PK_RS_Initialized);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!Filled()) {
        std::fprintf(stderr, "the table dialog was refused\n");
        return 1;
    }
    Keeping reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Summary(reporter);
    return 0;
}
