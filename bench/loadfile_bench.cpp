// Loading any dialog file, text or binary, the way the engine opens one: the file is named
// by PK_BENCH_DIALOG (or by a leading --dialog=PATH), found and opened by the engine's own
// load call, which tells dialog script text from a binary dialog file by its first bytes.
// Each load's dialog is deleted outside the timing. The row reports the time of one load,
// the file's bytes per second and the objects per second of the loaded dialog.
//
//   PK_BENCH_DIALOG=/tmp/pk_load_bench.bin bench_loadfile
//   bench_loadfile --dialog=some.dlg --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "file/bile/bile.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

namespace {

std::string dialogPath;

// The objects of the loaded dialog's module.
unsigned objectCount(PK_ID dialog) {
    unsigned live = 0;
    const unsigned highest = YModuleHighest(dialog);
    for (unsigned n = 1; n <= highest; ++n)
        live += YObjectIsLive(YIdMake(YIdModule(dialog), n)) != 0;
    return live;
}

// The errors of a failed load, newest first, on stderr.
void printErrors() {
    PK_ErrorCode codes[16] = {};
    const int n = YErrorStackCodes(codes, 16);
    for (int k = 0; k < n; ++k) std::fprintf(stderr, "  %s\n", YErrorText(codes[k], 0));
}

void LoadFile(benchmark::State& state) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(dialogPath, error);
    if (error) {
        state.SkipWithError("the dialog file cannot be read");
        return;
    }
    unsigned objects = 0;
    for (auto _ : state) {
        PK_ID dialog = YBileLoadDialog(dialogPath.c_str(), nullptr);
        if (!dialog) {
            printErrors();
            state.SkipWithError("the dialog file did not load");
            break;
        }
        state.PauseTiming();
        objects = objectCount(dialog);
        YObjectDelete(dialog, 0, 1, 0, 1);
        YErrorStackClear();
        state.ResumeTiming();
    }
    state.SetLabel(dialogPath);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["objects"] = objects;
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);

// Takes the path from a leading --dialog=PATH (removed from argv) or from PK_BENCH_DIALOG.
bool takePath(int* argc, char** argv) {
    constexpr const char* kOption = "--dialog=";
    if (*argc > 1 && std::strncmp(argv[1], kOption, std::strlen(kOption)) == 0) {
        dialogPath = argv[1] + std::strlen(kOption);
        for (int k = 1; k + 1 < *argc; ++k) argv[k] = argv[k + 1];
        --*argc;
    } else if (const char* env = std::getenv("PK_BENCH_DIALOG")) {
        dialogPath = env;
    }
    return !dialogPath.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (!takePath(&argc, argv)) {
        std::fprintf(stderr,
                     "usage: %s --dialog=PATH [benchmark options]\n"
                     "   or: PK_BENCH_DIALOG=PATH %s [benchmark options]\n"
                     "PATH names a dialog file, script text or binary.\n",
                     argv[0], argv[0]);
        return 2;
    }
    YClassInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
