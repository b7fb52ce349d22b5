// The rule interpreter on the two programs of interprules.h, read and compiled once; the
// timed part is the call of the rule. The same programs in other languages are in
// bench/lang; scripts/bench-interp.sh runs them beside bench_rulerun, which runs these rules
// as a whole process.
#include <benchmark/benchmark.h>

#include "benchdialog.h"
#include "interprules.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "file/error.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/event/event.h"

namespace {

struct Rules {
    PK_ID window = 0;
    PK_ID loop = 0;
    PK_ID fib = 0;
};

// The dialog, read and compiled once; its window and its two named rules.
const Rules& Loaded() {
    static const Rules rules = [] {
        Rules r;
        r.window = BenchReadDialog(kInterpDialog).window;
        if (!r.window) return r;
        const YIdVector* vec = BenchNamedRules(r.window);
        if (vec && vec->count == 2) {
            r.loop = vec->data[0];
            r.fib = vec->data[1];
        }
        return r;
    }();
    return rules;
}

// Calls a rule with one integer argument; false when the call failed or gave no integer.
bool Call(PK_ID rule, PK_ID self, int32_t argument, int32_t* value) {
    YValue arg = YValueInt(argument);
    YValue result;
    if (!YEvalCallRule(rule, &self, 1, &arg, &result) || result.type != DT_integer) return false;
    *value = result.v.i;
    return true;
}

// Runs a rule with one integer argument once per iteration and checks what it gives; the
// counter tells how much work one run is.
void RunRule(benchmark::State& state, PK_ID rule, int32_t argument, int32_t expected,
             const char* counter, double work) {
    const Rules& r = Loaded();
    if (!rule) {
        state.SkipWithError("the rules did not load");
        return;
    }
    int32_t value = 0;
    for (auto _ : state) {
        if (!Call(rule, r.window, argument, &value) || value != expected) {
            state.SkipWithError("the rule gave a wrong value");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel("result=" + std::to_string(value)); // what the rule gave
    state.counters[counter] =
        benchmark::Counter(work, benchmark::Counter::kIsIterationInvariantRate);
}

// One run of the loop rule over 10,000,000 iterations.
void Loop(benchmark::State& state) {
    RunRule(state, Loaded().loop, kLoopCount, ExpectedLoopSum(kLoopCount), "iterations/s",
            static_cast<double>(kLoopCount));
}

// One run of the recursive rule computing fib(32), which makes 2 * fib(33) - 1 calls.
void Fib(benchmark::State& state) {
    RunRule(state, Loaded().fib, kFibN, kFibValue, "calls/s", kFibCalls);
}

BENCHMARK(Loop)->Unit(benchmark::kMillisecond);
BENCHMARK(Fib)->Unit(benchmark::kMillisecond);

} // namespace
