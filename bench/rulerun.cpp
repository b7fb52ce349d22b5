// Runs one rule of the interpreter benchmarks as a whole process, the way an interpreter of
// another language runs its script: boots the engine's class table, reads the dialog of
// bench/interprules.h, calls the rule once and prints its result.
//
//   bench_rulerun loop   prints the loop's sum (10,000,000 iterations, 32-bit wrap-around)
//   bench_rulerun fib    prints fib(32)
//
// Exit status 0 when the rule ran, 1 when it failed, 2 on a bad command line.
#include <cstdio>
#include <cstring>

#include "benchdialog.h"
#include "interprules.h"

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "rule/event/event.h"

int main(int argc, char** argv) {
    const bool loop = argc == 2 && std::strcmp(argv[1], "loop") == 0;
    const bool fib = argc == 2 && std::strcmp(argv[1], "fib") == 0;
    if (!loop && !fib) {
        std::fprintf(stderr, "usage: bench_rulerun loop|fib\n");
        return 2;
    }
    YClassInit();
    const BenchDialog d = BenchReadDialog(kInterpDialog);
    const YIdVector* rules = d.window ? BenchNamedRules(d.window) : nullptr;
    if (!rules || rules->count != 2) {
        std::fprintf(stderr, "bench_rulerun: the rules did not load\n");
        return 1;
    }
    PK_ID self = d.window;
    YValue arg = YValueInt(loop ? kLoopCount : kFibN);
    YValue result;
    if (!YEvalCallRule(rules->data[loop ? 0 : 1], &self, 1, &arg, &result) ||
        result.type != DT_integer) {
        std::fprintf(stderr, "bench_rulerun: the rule failed\n");
        return 1;
    }
    std::printf("%d\n", static_cast<int>(result.v.i));
    return 0;
}
