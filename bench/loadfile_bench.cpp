// Loading any dialog file, text or binary, the way the engine opens one: the file is named
// by PK_BENCH_DIALOG (or by a leading --dialog=PATH), found and opened by the engine's own
// load call, which tells dialog script text from a binary dialog file by its first bytes.
// Each load's dialog is deleted outside the timing. The row reports the time of one load,
// the file's bytes per second and the objects per second of the loaded dialog.
//
// With --write-binary=OUT the dialog is loaded once and written as a binary dialog file to
// OUT, and a second row (LoadWritten) loads OUT the same way: the ratio of the two rows is
// what the binary form saves over the given file, for any dialog.
//
//   PK_BENCH_DIALOG=/tmp/pk_load_bench.bin bench_loadfile
//   bench_loadfile --dialog=some.dlg --benchmark_repetitions=5
//   bench_loadfile --dialog=some.dlg --write-binary=/tmp/some.bin
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "file/error.h"
#include "format/bile/bile.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"

namespace {

std::string dialogPath;
std::string binaryPath; // --write-binary: where the binary form of the dialog goes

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

// Loads the named file once an iteration.
void LoadPath(benchmark::State& state, const std::string& path) {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(path, error);
    if (error) {
        state.SkipWithError("the dialog file cannot be read");
        return;
    }
    unsigned objects = 0;
    for (auto _ : state) {
        PK_ID dialog = YBileLoadDialog(path.c_str(), nullptr);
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
    state.SetLabel(path);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["objects"] = objects;
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(objects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void LoadFile(benchmark::State& state) {
    LoadPath(state, dialogPath);
}
void LoadWritten(benchmark::State& state) {
    LoadPath(state, binaryPath);
}

BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);

// Loads the dialog once and writes it as a binary dialog file to binaryPath.
bool writeBinary() {
    PK_ID dialog = YBileLoadDialog(dialogPath.c_str(), nullptr);
    if (!dialog) {
        std::fprintf(stderr, "%s did not load:\n", dialogPath.c_str());
        printErrors();
        return false;
    }
    const int written = YBileWriteDump(binaryPath.c_str(), dialog, 1);
    if (!written) {
        std::fprintf(stderr, "%s could not be written:\n", binaryPath.c_str());
        printErrors();
    }
    YObjectDelete(dialog, 0, 1, 0, 1);
    YErrorStackClear();
    return written != 0;
}

// Takes the value of a leading OPTION=VALUE into *value and removes it from argv.
bool takeOption(int* argc, char** argv, const char* option, std::string* value) {
    const size_t length = std::strlen(option);
    if (*argc < 2 || std::strncmp(argv[1], option, length) != 0) return false;
    *value = argv[1] + length;
    for (int k = 1; k + 1 < *argc; ++k) argv[k] = argv[k + 1];
    --*argc;
    return true;
}

// Takes the leading --dialog=PATH and --write-binary=OUT, in either order; the path falls
// back on PK_BENCH_DIALOG.
bool takePaths(int* argc, char** argv) {
    while (takeOption(argc, argv, "--dialog=", &dialogPath) ||
           takeOption(argc, argv, "--write-binary=", &binaryPath)) {
    }
    if (dialogPath.empty())
        if (const char* env = std::getenv("PK_BENCH_DIALOG")) dialogPath = env;
    return !dialogPath.empty();
}

} // namespace

int main(int argc, char** argv) {
    if (!takePaths(&argc, argv)) {
        std::fprintf(stderr,
                     "usage: %s --dialog=PATH [--write-binary=OUT] [benchmark options]\n"
                     "   or: PK_BENCH_DIALOG=PATH %s [--write-binary=OUT] [benchmark options]\n"
                     "PATH names a dialog file, script text or binary; OUT receives its\n"
                     "binary form, which is then loaded too.\n",
                     argv[0], argv[0]);
        return 2;
    }
    YClassInit();
    if (!binaryPath.empty()) {
        if (!writeBinary()) return 1;
        benchmark::RegisterBenchmark("LoadWritten", LoadWritten)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
