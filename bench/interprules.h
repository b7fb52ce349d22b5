// The two rules of the interpreter benchmarks, as dialog script text: Loop, 10,000,000
// iterations of an integer sum with a branch (add i*2+1, and 1 more when i is a multiple of
// 3), and Fib, the recursive fib(32) = 2178309 (7 million rule calls). bench_interp times
// their calls in-process; bench_rulerun runs one of them as a whole process, as
// scripts/bench-interp.sh times the same programs in other languages (bench/lang).
#pragma once

#include <cstdint>

constexpr int32_t kLoopCount = 10000000;
constexpr int32_t kFibN = 32;
constexpr int32_t kFibValue = 2178309;
constexpr double kFibCalls = 2.0 * 3524578 - 1; // fib(n) makes 2 * fib(n + 1) - 1 calls

constexpr char kInterpDialog[] = "dialog Bench\n"
                                 "window W\n"
                                 "{\n"
                                 "    rule integer Loop(integer N)\n"
                                 "    {\n"
                                 "        variable integer Sum := 0, I;\n"
                                 "        for I := 0 to N - 1 do\n"
                                 "            Sum := Sum + I * 2 + 1;\n"
                                 "            if I % 3 = 0 then\n"
                                 "                Sum := Sum + 1;\n"
                                 "            endif\n"
                                 "        endfor\n"
                                 "        return Sum;\n"
                                 "    }\n"
                                 "    rule integer Fib(integer N)\n"
                                 "    {\n"
                                 "        if N < 2 then\n"
                                 "            return N;\n"
                                 "        endif\n"
                                 "        return Fib(N - 1) + Fib(N - 2);\n"
                                 "    }\n"
                                 "}\n";

// The loop's sum as the rule language computes it: integers are 32 bits and wrap around, so
// this is the sum modulo 2^32, as a signed integer.
inline int32_t ExpectedLoopSum(int32_t n) {
    uint32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        sum += static_cast<uint32_t>(i) * 2u + 1u;
        if (i % 3 == 0) sum += 1u;
    }
    return static_cast<int32_t>(sum);
}
