// The cost of a call from a rule: a loop of 1,000,000 iterations that calls a bound C
// function of two integers, the same loop calling a rule of that signature, and the loop
// with the sum written in place. Each row reports ns per iteration; scripts/bench-fcall.sh
// subtracts the plain loop and prints ns per call and the ratio of the two calls.
#include <benchmark/benchmark.h>

#include "benchdialog.h"

#include <cstdint>
#include <string>

#include "binding/fcall.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "pk.h"
#include "rule/event/event.h"

namespace {

constexpr int32_t kCalls = 1000000;

const char kDialog[] = "dialog Bench\n"
                       "function integer Add(integer A input, integer B input);\n"
                       "window W\n"
                       "{\n"
                       "    rule integer AddRule(integer A, integer B)\n"
                       "    {\n"
                       "        return A + B;\n"
                       "    }\n"
                       "    rule integer CallC(integer N)\n"
                       "    {\n"
                       "        variable integer Sum := 0, I;\n"
                       "        for I := 1 to N do\n"
                       "            Sum := Add(Sum, I);\n"
                       "        endfor\n"
                       "        return Sum;\n"
                       "    }\n"
                       "    rule integer CallRule(integer N)\n"
                       "    {\n"
                       "        variable integer Sum := 0, I;\n"
                       "        for I := 1 to N do\n"
                       "            Sum := AddRule(Sum, I);\n"
                       "        endfor\n"
                       "        return Sum;\n"
                       "    }\n"
                       "    rule integer Plain(integer N)\n"
                       "    {\n"
                       "        variable integer Sum := 0, I;\n"
                       "        for I := 1 to N do\n"
                       "            Sum := Sum + I;\n"
                       "        endfor\n"
                       "        return Sum;\n"
                       "    }\n"
                       "}\n";

// The application function: its words are pointer-wide, integers in their low 32 bits.
uintptr_t Add(uintptr_t a, uintptr_t b) {
    return static_cast<uint32_t>(a) + static_cast<uint32_t>(b);
}

struct Rules {
    PK_ID dialog = 0;
    PK_ID window = 0;
    PK_ID callC = 0;
    PK_ID callRule = 0;
    PK_ID plain = 0;
};

const Rules& Loaded() {
    static const Rules rules = [] {
        Rules r;
        YFcallInstall(); // as the boot does
        YApiSetRunState(PK_RS_Initialized);
        const BenchDialog d = BenchReadDialog(kDialog);
        r.dialog = d.dialog;
        if (!r.dialog) return r;
        PK_FuncMap map[] = {{"Add", reinterpret_cast<PK_EntryFunc>(&Add)}};
        if (!PK_BindFunctions(map, 1, r.dialog, 0, PKF_Silent)) return r;
        r.window = d.window;
        if (!r.window) return r;
        const YIdVector* vec = BenchNamedRules(r.window);
        if (vec && vec->count == 4) {
            r.callC = vec->data[1];
            r.callRule = vec->data[2];
            r.plain = vec->data[3];
        }
        return r;
    }();
    return rules;
}

// The sum 1 + ... + n as the rule language keeps it: 32 bits, wrapping.
int32_t Expected(int32_t n) {
    uint32_t sum = 0;
    for (int32_t i = 1; i <= n; ++i) sum += static_cast<uint32_t>(i);
    return static_cast<int32_t>(sum);
}

void Run(benchmark::State& state, PK_ID rule) {
    const Rules& r = Loaded();
    if (!rule) {
        state.SkipWithError("the dialog did not load or bind");
        return;
    }
    const int32_t expected = Expected(kCalls);
    for (auto _ : state) {
        PK_ID self = r.window;
        YValue arg = YValueInt(kCalls);
        YValue result;
        if (!YEvalCallRule(rule, &self, 1, &arg, &result) || result.type != DT_integer ||
            result.v.i != expected) {
            state.SkipWithError("the rule gave a wrong value");
            break;
        }
    }
    state.counters["ns/iteration"] = benchmark::Counter(
        static_cast<double>(kCalls),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CallC(benchmark::State& state) {
    Run(state, Loaded().callC);
}
void CallRule(benchmark::State& state) {
    Run(state, Loaded().callRule);
}
void PlainLoop(benchmark::State& state) {
    Run(state, Loaded().plain);
}

BENCHMARK(CallC)->Unit(benchmark::kMillisecond);
BENCHMARK(CallRule)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);

} // namespace
