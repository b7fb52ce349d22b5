// The formatter against the C library: one line with a few numbers and texts, formatted by
// YStreamPrintf into a string stream and by snprintf into a buffer, and the same line with
// the engine's $V and $B directives. The ratios (YStreamPrintf time / snprintf time) follow
// the run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "file/ffao.h"
#include "file/stream.h"

namespace {
// The same format drives both sides of the plain pair, so the two rows differ only in the
// formatter.
constexpr const char* kPlain = "item %d of %d: name=%s, kind=%s, size=%d bytes\n";
constexpr const char* kEngine = "item %d of %d: value=$V, flag=$B, size=%d bytes\n";
// The libc twin of kEngine: $V becomes %d for the integer value and $B becomes %s fed "true" or
// "false", and sameOutput checks that the two lines match before anything is timed.
constexpr const char* kEngineLibc = "item %d of %d: value=%d, flag=%s, size=%d bytes\n";

struct Line {
    // Each Line owns one string stream and closes it when it goes out of scope.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    ~Line() { YStreamClose(s); }
    const char* text() { return YStreamStringText(s, nullptr); }
};

void EnginePlain(benchmark::State& state) {
    Line line;
    int i = 0;
    for (auto _ : state) {
        // Rewinding first makes every iteration write one line from the start of the stream
        // instead of appending to the lines before.
        YStreamFlush(line.s, YSF_REWIND);
        // i++ & 1023 keeps the first number in 0..1023 while still changing it: iteration 1025
        // prints 1.
        YStreamPrintf(line.s, kPlain, i++ & 1023, 1024, "button", "push", 4096);
        benchmark::DoNotOptimize(line.s->ptr);
    }
}

void LibcPlain(benchmark::State& state) {
    char buf[256];
    int i = 0;
    for (auto _ : state) {
        // The formatted line is well under 256 bytes, so snprintf never truncates here.
        std::snprintf(buf, sizeof buf, kPlain, i++ & 1023, 1024, "button", "push", 4096);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
}

void EngineValues(benchmark::State& state) {
    Line line;
    YValue value = YValueInt(4711);
    int i = 0;
    for (auto _ : state) {
        YStreamFlush(line.s, YSF_REWIND);
        YStreamPrintf(line.s, kEngine, i++ & 1023, 1024, &value, 1, 4096);
        benchmark::DoNotOptimize(line.s->ptr);
    }
}

void LibcValues(benchmark::State& state) {
    char buf[256];
    YValue value = YValueInt(4711);
    int flag = 1;
    int i = 0;
    for (auto _ : state) {
        // Hiding flag from the optimizer keeps the "true"/"false" choice at run time rather than
        // folding it into a constant.
        benchmark::DoNotOptimize(flag);
        std::snprintf(buf, sizeof buf, kEngineLibc, i++ & 1023, 1024, value.v.i,
                      flag == 1 ? "true" : "false", 4096);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(EnginePlain);
BENCHMARK(LibcPlain);
BENCHMARK(EngineValues);
BENCHMARK(LibcValues);

// Both sides must write the same text, or the comparison means nothing.
bool sameOutput() {
    Line line;
    char buf[256];
    YValue value = YValueInt(4711);
    // The stream is fresh here, so no rewind is needed before the first line.
    YStreamPrintf(line.s, kPlain, 7, 1024, "button", "push", 4096);
    std::snprintf(buf, sizeof buf, kPlain, 7, 1024, "button", "push", 4096);
    if (std::strcmp(line.text(), buf) != 0) return false;
    YStreamFlush(line.s, YSF_REWIND);
    YStreamPrintf(line.s, kEngine, 7, 1024, &value, 1, 4096);
    std::snprintf(buf, sizeof buf, kEngineLibc, 7, 1024, 4711, "true", 4096);
    return std::strcmp(line.text(), buf) == 0;
}

// Keeps the mean real time of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only per-iteration runs are kept, so aggregate rows never replace a time; with
        // repetitions, the last repetition's time stays.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatio(const char* label, const char* engine, const char* libc) {
        // No ratio is printed when either row was filtered out or the libc time is not positive,
        // which also rules out dividing by zero.
        if (!times_.count(engine) || !times_.count(libc) || times_[libc] <= 0) return;
        std::printf("ratio %s (YStreamPrintf / snprintf): %.2f\n", label,
                    times_[engine] / times_[libc]);
    }

  private:
    std::map<std::string, double> times_;
};
} // namespace

int main(int argc, char** argv) {
    // The check runs before benchmark::Initialize, so a mismatch exits with status 1 before any
    // timing.
    if (!sameOutput()) {
        std::fprintf(stderr, "bench_printf: YStreamPrintf and snprintf disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the function names ReportRuns stored as keys.
    reporter.printRatio("plain", "EnginePlain", "LibcPlain");
    reporter.printRatio("values", "EngineValues", "LibcValues");
    benchmark::Shutdown();
    return 0;
}
