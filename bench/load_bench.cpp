// Loading dialog script text: a generated dialog of 10,000 objects and 500 rules, read
// once by the scanner alone (every token, nothing built) and once by the whole loader
// (scanner, parser, object store, rule trees). Both report bytes and objects per second,
// so the ratio of the two rows says what the parser and the object store add on top of
// reading the tokens. The same dialog, once loaded, is printed back as script text.
//
// The dialog: 500 windows, each with a group box holding 18 push buttons (20 objects a
// window), a user attribute on every object, and one event rule a window whose body has a
// local variable, an if statement and an assignment.
//
// The loaded dialog is also written as a binary dialog file (to a temporary file), and that
// file is loaded back from memory: the ratio of BinaryLoad to Load is what the binary form
// saves over reading the script.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "file/bile/bile.h"
#include "file/error.h"
#include "file/script/parser.h"
#include "file/script/scan.h"
#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"

namespace {
constexpr int kWindows = 500;
constexpr int kButtons = 18;
constexpr int kObjects = kWindows * (kButtons + 2);

std::string GenerateDialog() {
    std::string text = "dialog Bench\n";
    char line[160];
    for (int w = 0; w < kWindows; ++w) {
        std::snprintf(line, sizeof line, "window W%04d {\n  integer Clicks := %d;\n", w, w);
        text += line;
        text += "  groupbox Box {\n    string Note := \"box\";\n";
        for (int b = 0; b < kButtons; ++b) {
            std::snprintf(line, sizeof line, "    pushbutton B%02d { integer Slot := %d; }\n", b,
                          b);
            text += line;
        }
        text += "  }\n";
        text += "  on close {\n    variable integer N := 1;\n"
                "    if this.Clicks > 10 then N := N + this.Clicks * 2; endif\n"
                "    this.Clicks := N;\n  }\n}\n";
    }
    return text;
}

const std::string& Dialog() {
    static const std::string text = GenerateDialog();
    return text;
}

void ScanOnly(benchmark::State& state) {
    const std::string& text = Dialog();
    for (auto _ : state) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        YScanner* scanner = YScanOpen(s, "bench.dlg", 0);
        long tokens = 0;
        while (YScanToken(scanner) > 0) {
            scanner->identBusy[0] = scanner->identBusy[1] = 0;
            scanner->stringBusy = 0;
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
        YScanClose(scanner);
        YStreamClose(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void Load(benchmark::State& state) {
    const std::string& text = Dialog();
    for (auto _ : state) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        PK_ID dialog = YParseDialog(s, "bench.dlg");
        YStreamClose(s);
        if (!dialog) {
            state.SkipWithError("the generated dialog did not load");
            break;
        }
        state.PauseTiming();
        YObjectDelete(dialog, 0, 1, 0, 1);
        YErrorStackClear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// The generated dialog, loaded once for the benchmarks that start from a loaded dialog.
PK_ID LoadedDialog() {
    static PK_ID dialog = [] {
        const std::string& text = Dialog();
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        PK_ID id = YParseDialog(s, "bench.dlg");
        YStreamClose(s);
        return id;
    }();
    return dialog;
}

// Printing the loaded dialog back as script text into memory.
void Print(benchmark::State& state) {
    PK_ID dialog = LoadedDialog();
    if (!dialog) {
        state.SkipWithError("the generated dialog did not load");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        YStream* s = YStreamOpenString(nullptr, 1 << 20, YSM_TEXT);
        YObjectPrintScript(dialog, s, 0, 0, 0);
        YStreamStringText(s, &bytes);
        YStreamClose(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// Where the benchmark's binary file goes.
const std::string& DumpPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "pk_load_bench.bin").string();
    return path;
}

// Writing the loaded dialog as a binary dialog file.
void Dump(benchmark::State& state) {
    PK_ID dialog = LoadedDialog();
    if (!dialog) {
        state.SkipWithError("the generated dialog did not load");
        return;
    }
    for (auto _ : state) {
        if (!YBileWriteDump(DumpPath().c_str(), dialog, 1)) {
            state.SkipWithError("the dialog could not be written");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(DumpPath())));
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// The bytes of the binary file of the generated dialog, written once.
const std::string& DumpBytes() {
    static const std::string bytes = [] {
        PK_ID dialog = LoadedDialog();
        if (!dialog || !YBileWriteDump(DumpPath().c_str(), dialog, 1)) return std::string();
        std::ifstream in(DumpPath(), std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        return data.str();
    }();
    return bytes;
}

// Loading that file from memory; the dialog it made is deleted outside the timing.
void BinaryLoad(benchmark::State& state) {
    const std::string& bytes = DumpBytes();
    for (auto _ : state) {
        YStream* s = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_DIALOG);
        PK_ID dialog = bytes.empty() ? 0 : YBileLoadBinary(s, 0);
        YStreamClose(s);
        if (!dialog) {
            state.SkipWithError("the binary file did not load");
            break;
        }
        state.PauseTiming();
        YObjectDelete(dialog, 0, 1, 0, 1);
        YErrorStackClear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(kObjects),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(ScanOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Print)->Unit(benchmark::kMillisecond);
BENCHMARK(Dump)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryLoad)->Unit(benchmark::kMillisecond);

} // namespace
