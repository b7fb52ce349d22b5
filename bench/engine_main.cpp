// The main of the benchmarks that need the engine's class table: built once, then every
// benchmark of the program runs.
#include <benchmark/benchmark.h>

#include "object/core/class.h"

int main(int argc, char** argv) {
    YClassInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
