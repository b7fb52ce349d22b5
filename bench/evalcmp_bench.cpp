// The two rule evaluators side by side, and the p-code interpreter with the debugger link
// on (stop words at every statement, no breakpoint) beside it off: the loop and fib rules
// of interprules.h, runs alternated, the median of each printed with the two ratios
// (tree / p-code, debugger on / off).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchdialog.h"
#include "interprules.h"

#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "rule/evalcall.h"
#include "rule/event/event.h"
#include "rule/pcode.h"

namespace {

constexpr int32_t kEvalcmpLoop = 1000000; // iterations of the loop rule per run
constexpr int32_t kEvalcmpFib = 25;       // fib(25) = 75025
constexpr int kEvalcmpRounds = 7;

enum class Mode { Pcode, Tree, Debugger };

void evalcmpUse(Mode mode) {
    if (mode == Mode::Tree)
        YEnvDefine("TPK_EVAL_OLD=1");
    else
        YEnvRemove("TPK_EVAL_OLD");
    YEvalUseNewReset();
}

// Drops a rule's code: the next call compiles it with the debugger link as it is now.
void evalcmpRecompile(PK_ID rule) {
    if (void* object = YObjectLock(rule)) {
        YRuleCodeFree(object);
        YObjectUnlock(rule, object);
    }
}

// Seconds of one call, or a negative number when the call failed or gave another value.
double evalcmpTime(Mode mode, PK_ID rule, PK_ID self, int32_t argument, int32_t expected) {
    evalcmpUse(mode);
    if (YRuleDebugLink != (mode == Mode::Debugger)) {
        YRuleDebugLink = mode == Mode::Debugger;
        evalcmpRecompile(rule);
    }
    YValue arg = YValueInt(argument), result;
    const auto start = std::chrono::steady_clock::now();
    const int ok = YEvalCallRule(rule, &self, 1, &arg, &result);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!ok || result.type != DT_integer || result.v.i != expected) return -1;
    return took.count();
}

double evalcmpMedian(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The medians of two modes on one rule, runs alternated; false when a run failed.
bool evalcmpPair(const char* what, Mode a, Mode b, PK_ID rule, PK_ID self, int32_t argument,
                 int32_t expected, double* ratio) {
    std::vector<double> ta, tb;
    for (int k = 0; k < kEvalcmpRounds; ++k) {
        const double x = evalcmpTime(a, rule, self, argument, expected);
        const double y = evalcmpTime(b, rule, self, argument, expected);
        if (x < 0 || y < 0) {
            std::fprintf(stderr, "bench_evalcmp: %s gave a wrong value\n", what);
            return false;
        }
        ta.push_back(x);
        tb.push_back(y);
    }
    const double ma = evalcmpMedian(ta), mb = evalcmpMedian(tb);
    *ratio = mb / ma;
    std::printf("%-24s %10.2f ms %10.2f ms   ratio %.2f\n", what, ma * 1e3, mb * 1e3, *ratio);
    return true;
}

} // namespace

int main() {
    YClassInit();
    const BenchDialog d = BenchReadDialog(kInterpDialog);
    const YIdVector* rules = d.window ? BenchNamedRules(d.window) : nullptr;
    if (!rules || rules->count != 2) {
        std::fprintf(stderr, "bench_evalcmp: the rules did not load\n");
        return 1;
    }
    const PK_ID loop = rules->data[0], fib = rules->data[1];
    const int32_t loopSum = ExpectedLoopSum(kEvalcmpLoop);
    double ratio = 0;
    std::printf("%-24s %13s %13s\n", "", "p-code", "tree");
    bool ok = evalcmpPair("loop (1,000,000)", Mode::Pcode, Mode::Tree, loop, d.window, kEvalcmpLoop,
                          loopSum, &ratio);
    ok = ok &&
         evalcmpPair("fib(25)", Mode::Pcode, Mode::Tree, fib, d.window, kEvalcmpFib, 75025, &ratio);
    std::printf("%-24s %13s %13s\n", "", "debugger off", "on");
    ok = ok && evalcmpPair("loop (1,000,000)", Mode::Pcode, Mode::Debugger, loop, d.window,
                           kEvalcmpLoop, loopSum, &ratio);
    ok = ok && evalcmpPair("fib(25)", Mode::Pcode, Mode::Debugger, fib, d.window, kEvalcmpFib,
                           75025, &ratio);
    YRuleDebugLink = false;
    return ok ? 0 : 1;
}
