// A record of 20 members (ten integers, nine strings and an integer array of four elements)
// moved to and from an application structure with one PK_GetRecord or PK_SetRecord call,
// beside the same members moved one value at a time with PK_GetValue and PK_SetValue (one
// call per scalar and per array element: 23 calls). Each row moves the whole record once per
// iteration, so its time is the time per record; at the end the times and the ratio of the
// record call to the single calls are printed (goal: at most 1).
//
//   bench_record [benchmark options]
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "benchdialog.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {

constexpr int kInts = 10, kStrings = 9, kElements = 4;
constexpr int kMembers = kInts + kStrings + 1;

// The application's structure, as the binding-code generator would declare it.
struct Order {
    int32_t i[kInts];
    char* s[kStrings];
    int32_t qty[kElements];
};

std::string dialogText() {
    std::string text = "dialog Bench\nrecord W\n{\n";
    char line[64];
    for (int k = 0; k < kInts; ++k) {
        std::snprintf(line, sizeof line, "    integer I%d := %d;\n", k, k);
        text += line;
    }
    for (int k = 0; k < kStrings; ++k) {
        std::snprintf(line, sizeof line, "    string S%d := \"text %d\";\n", k, k);
        text += line;
    }
    std::snprintf(line, sizeof line, "    integer Qty[%d] := 0;\n}\n", kElements);
    return text += line;
}

struct Target {
    PK_ID record = 0;
    PK_Attribute attr[kMembers] = {}; // I0.., S0.., Qty
    PK_RecordInfo info[kMembers] = {};
    std::string names[kMembers], dotted[kMembers]; // "I0" and ".I0"
};

// The member table of Order: names, datatypes and offsets; the attributes are resolved by
// the first record call.
void describe(Target& t) {
    auto row = [&](int k, const std::string& name, PK_Type type, size_t offset, int count) {
        t.names[k] = name;
        t.dotted[k].assign(1, '.').append(name);
        t.info[k].name = t.dotted[k].c_str();
        t.info[k].datatype = type;
        t.info[k].offset = static_cast<uint16_t>(offset);
        t.info[k].count = static_cast<uint16_t>(count);
    };
    for (int k = 0; k < kInts; ++k)
        row(k, 'I' + std::to_string(k), DT_integer, offsetof(Order, i) + k * sizeof(int32_t), 0);
    for (int k = 0; k < kStrings; ++k)
        row(kInts + k, 'S' + std::to_string(k), DT_string, offsetof(Order, s) + k * sizeof(char*),
            0);
    row(kMembers - 1, "Qty", DT_integer, offsetof(Order, qty), kElements);
}

const Target& Loaded() {
    static const Target target = [] {
        Target t;
        const BenchDialog d = BenchReadDialog(dialogText());
        if (!d.window) return t;
        const PK_ID module = YIdModuleObject(d.dialog);
        describe(t);
        for (int k = 0; k < kMembers; ++k) t.attr[k] = YLabelLookup(module, t.names[k].c_str());
        YApiSetRunState(PK_RS_MainLoop);
        t.record = d.window;
        return t;
    }();
    return target;
}

// The values each iteration writes: two sets taken in turn, so that every set changes them.
const Order& Values(int n) {
    static const std::array<Order, 2> sets = [] {
        static const char* const texts[2][kStrings] = {
            {"a", "bb", "ccc", "dddd", "eeeee", "ffffff", "ggggggg", "hhhhhhhh", "iiiiiiiii"},
            {"first text", "second text", "third text", "fourth text", "fifth", "sixth",
             "seventh text", "eighth", "ninth text"}};
        std::array<Order, 2> o{};
        for (int v = 0; v < 2; ++v) {
            for (int k = 0; k < kInts; ++k) o[v].i[k] = 100 * v + k;
            for (int k = 0; k < kStrings; ++k) o[v].s[k] = const_cast<char*>(texts[v][k]);
            for (int k = 0; k < kElements; ++k) o[v].qty[k] = 10 * v + k;
        }
        return o;
    }();
    return sets[n & 1];
}

void BM_GetRecord(benchmark::State& state) {
    Target& t = const_cast<Target&>(Loaded());
    Order o{};
    for (auto _ : state) {
        if (!PK_GetRecord(t.record, &o, t.info, kMembers, 0)) {
            state.SkipWithError("PK_GetRecord failed");
            break;
        }
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_GetRecord);

void BM_GetValues(benchmark::State& state) {
    const Target& t = Loaded();
    Order o{};
    for (auto _ : state) {
        PK_Value v{};
        bool ok = true;
        for (int k = 0; k < kInts; ++k) {
            ok &= PK_GetValue(t.record, t.attr[k], 0, &v, 0) != 0;
            o.i[k] = v.v.i;
        }
        for (int k = 0; k < kStrings; ++k) {
            ok &= PK_GetValue(t.record, t.attr[kInts + k], 0, &v, 0) != 0;
            o.s[k] = v.v.s;
        }
        for (int k = 0; k < kElements; ++k) {
            ok &= PK_GetValue(t.record, t.attr[kMembers - 1], k + 1, &v, 0) != 0;
            o.qty[k] = v.v.i;
        }
        if (!ok) {
            state.SkipWithError("PK_GetValue failed");
            break;
        }
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_GetValues);

void BM_SetRecord(benchmark::State& state) {
    Target& t = const_cast<Target&>(Loaded());
    int n = 0;
    for (auto _ : state) {
        Order o = Values(++n);
        if (!PK_SetRecord(t.record, &o, t.info, kMembers, 0)) {
            state.SkipWithError("PK_SetRecord failed");
            break;
        }
    }
}
BENCHMARK(BM_SetRecord);

void BM_SetValues(benchmark::State& state) {
    const Target& t = Loaded();
    int n = 0;
    for (auto _ : state) {
        const Order& o = Values(++n);
        PK_Value v{};
        bool ok = true;
        v.type = DT_integer;
        for (int k = 0; k < kInts; ++k) {
            v.v.i = o.i[k];
            ok &= PK_SetValue(t.record, t.attr[k], 0, &v, 0) != 0;
        }
        v.type = DT_string;
        for (int k = 0; k < kStrings; ++k) {
            v.v.s = o.s[k];
            ok &= PK_SetValue(t.record, t.attr[kInts + k], 0, &v, 0) != 0;
        }
        v.type = DT_integer;
        for (int k = 0; k < kElements; ++k) {
            v.v.i = o.qty[k];
            ok &= PK_SetValue(t.record, t.attr[kMembers - 1], k + 1, &v, 0) != 0;
        }
        if (!ok) {
            state.SkipWithError("PK_SetValue failed");
            break;
        }
    }
}
BENCHMARK(BM_SetValues);

// The console report, keeping each row's processor time per iteration (ns) for the summary:
// other programs on the machine stretch the wall time.
class Keeping : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ns[r.run_name.function_name] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

void summary(const std::map<std::string, double>& ns) {
    auto at = [&](const char* name) {
        auto it = ns.find(name);
        return it == ns.end() ? 0.0 : it->second;
    };
    const char* const rows[2][3] = {{"get", "BM_GetRecord", "BM_GetValues"},
                                    {"set", "BM_SetRecord", "BM_SetValues"}};
    std::printf("\n%d members, ns per record:\n", kMembers);
    for (const auto& row : rows) {
        const double record = at(row[1]), single = at(row[2]);
        if (record <= 0 || single <= 0) continue;
        std::printf("  %s: record call %.0f ns, single calls %.0f ns, ratio %.2f (goal 1.00 or "
                    "less)\n",
                    row[0], record, single, record / single);
    }
}

} // namespace

int main(int argc, char** argv) {
    YClassInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!Loaded().record) {
        std::fprintf(stderr, "the record dialog was refused\n");
        return 1;
    }
    Keeping reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    summary(reporter.ns);
    return 0;
}
