// Loading dialog script text: a generated dialog (10,000 objects and 500 rules unless told
// otherwise), read once by the scanner alone (every token, nothing built) and once by the whole
// loader (scanner, parser, object store, rule trees). Both report bytes and objects per second, so
// the ratio of the two rows says what the parser and the object store add on top of reading the
// tokens. The same dialog, once loaded, is printed back as script text.
//
// The dialog: 500 windows, each with a group box holding 9 push buttons and 9 check boxes
// (20 objects a window), a user attribute on every object, and one event rule a window whose body
// has a local variable, an if statement and an assignment.
//
// The loaded dialog is also written as a binary dialog file (to a temporary file), and that
// file is loaded back from memory: the ratio of BinaryLoad to Load is what the binary form
// saves over reading the script.
//
// The size is a count of objects, rounded down to whole windows: --objects=N[,N...] (or
// PK_BENCH_OBJECTS) gives every benchmark one row a size, so the cost per object at one size
// can be set beside another from one run:
//
//   bench_load --objects=1000,10000,45000 --benchmark_min_time=3s
//              --benchmark_filter='^(ScanOnly|Load)/'
//
// The first load of a size in a process also grows the heap; a row of one iteration measures
// only that load, so large sizes want a minimum time that leaves them several.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "file/error.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"

namespace {
constexpr int kButtons = 18;
constexpr int kObjectsPerWindow = kButtons + 2;
constexpr int kDefaultObjects = 10000;
// A class holds at most 32,766 instances: the largest dialog has 3,640 windows.
constexpr int kMaxObjects = 32766 / (kButtons / 2) * kObjectsPerWindow;

// The windows of a dialog of about `objects` objects (the dialog object aside).
int Windows(int64_t objects) {
    return static_cast<int>(objects / kObjectsPerWindow);
}
int Objects(const benchmark::State& state) {
    return Windows(state.range(0)) * kObjectsPerWindow;
}

std::string GenerateDialog(int windows) {
    std::string text = "dialog Bench\n";
    char line[160];
    for (int w = 0; w < windows; ++w) {
        std::snprintf(line, sizeof line, "window W%04d {\n  integer Clicks := %d;\n", w, w);
        text += line;
        text += "  groupbox Box {\n    string Note := \"box\";\n";
        for (int b = 0; b < kButtons; ++b) {
            std::snprintf(line, sizeof line, "    %s B%02d { integer Slot := %d; }\n",
                          b % 2 ? "checkbox" : "pushbutton", b, b);
            text += line;
        }
        text += "  }\n";
        text += "  on close {\n    variable integer N := 1;\n"
                "    if this.Clicks > 10 then N := N + this.Clicks * 2; endif\n"
                "    this.Clicks := N;\n  }\n}\n";
    }
    return text;
}

// The text of each size, generated once.
const std::string& Dialog(const benchmark::State& state) {
    static std::map<int, std::string> texts;
    const int windows = Windows(state.range(0));
    auto found = texts.find(windows);
    if (found == texts.end()) found = texts.emplace(windows, GenerateDialog(windows)).first;
    return found->second;
}

// The errors of a failed load, newest first, on stderr.
void PrintErrors() {
    PK_ErrorCode codes[16] = {};
    const int n = YErrorStackCodes(codes, 16);
    for (int k = 0; k < n; ++k) std::fprintf(stderr, "  %s\n", YErrorText(codes[k], 0));
}

// The counter of objects per second of a row.
benchmark::Counter ObjectRate(const benchmark::State& state) {
    return benchmark::Counter(static_cast<double>(Objects(state)),
                              benchmark::Counter::kIsIterationInvariantRate);
}

void ScanOnly(benchmark::State& state) {
    const std::string& text = Dialog(state);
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
    state.counters["objects/s"] = ObjectRate(state);
}

void Load(benchmark::State& state) {
    const std::string& text = Dialog(state);
    for (auto _ : state) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        PK_ID dialog = YParseDialog(s, "bench.dlg");
        YStreamClose(s);
        if (!dialog) {
            PrintErrors();
            state.SkipWithError("the generated dialog did not load");
            break;
        }
        state.PauseTiming();
        YObjectDelete(dialog, 0, 1, 0, 1);
        YErrorStackClear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["objects/s"] = ObjectRate(state);
}

// The generated dialog of each size, loaded once for the benchmarks that start from a
// loaded dialog.
PK_ID LoadedDialog(const benchmark::State& state) {
    static std::map<int, PK_ID> dialogs;
    const int windows = Windows(state.range(0));
    auto found = dialogs.find(windows);
    if (found == dialogs.end()) {
        const std::string& text = Dialog(state);
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        found = dialogs.emplace(windows, YParseDialog(s, "bench.dlg")).first;
        YStreamClose(s);
    }
    return found->second;
}

// Printing the loaded dialog back as script text into memory.
void Print(benchmark::State& state) {
    PK_ID dialog = LoadedDialog(state);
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
    state.counters["objects/s"] = ObjectRate(state);
}

// Where the benchmark's binary file goes.
const std::string& DumpPath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / "pk_load_bench.bin").string();
    return path;
}

// Writing the loaded dialog as a binary dialog file.
void Dump(benchmark::State& state) {
    PK_ID dialog = LoadedDialog(state);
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
    state.counters["objects/s"] = ObjectRate(state);
}

// The bytes of the binary file of the generated dialog of each size, written once.
const std::string& DumpBytes(const benchmark::State& state) {
    static std::map<int, std::string> images;
    const int windows = Windows(state.range(0));
    auto found = images.find(windows);
    if (found == images.end()) {
        std::string bytes;
        PK_ID dialog = LoadedDialog(state);
        if (dialog && YBileWriteDump(DumpPath().c_str(), dialog, 1)) {
            std::ifstream in(DumpPath(), std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            bytes = data.str();
        }
        found = images.emplace(windows, std::move(bytes)).first;
    }
    return found->second;
}

// Loading that file from memory; the dialog it made is deleted outside the timing.
void BinaryLoad(benchmark::State& state) {
    const std::string& bytes = DumpBytes(state);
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
    state.counters["objects/s"] = ObjectRate(state);
}

// The sizes asked for: a comma-separated list of object counts. False, with a message, if
// a size is not a number or not from one window to the largest dialog the names allow.
bool ParseSizes(const char* list, std::vector<int64_t>& sizes) {
    for (const char* p = list; *p;) {
        char* end = nullptr;
        const long long n = std::strtoll(p, &end, 10);
        if (end == p || (*end && *end != ',') || n < kObjectsPerWindow || n > kMaxObjects) {
            std::fprintf(stderr,
                         "bench_load: the object counts must be numbers from %d to %d, "
                         "separated by commas: %s\n",
                         kObjectsPerWindow, kMaxObjects, list);
            return false;
        }
        sizes.push_back(n);
        p = *end ? end + 1 : end;
    }
    return !sizes.empty();
}

// Takes --objects=LIST out of the arguments; PK_BENCH_OBJECTS when there is none.
const char* TakeSizeArgument(int& argc, char** argv) {
    const char* list = std::getenv("PK_BENCH_OBJECTS");
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], "--objects=", 10) == 0)
            list = argv[k] + 10;
        else
            argv[kept++] = argv[k];
    }
    argc = kept;
    return list;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int64_t> sizes;
    const char* list = TakeSizeArgument(argc, argv);
    if (!list)
        sizes.push_back(kDefaultObjects);
    else if (!ParseSizes(list, sizes))
        return 2;
    YClassInit();
    for (auto* bench :
         {benchmark::RegisterBenchmark("ScanOnly", ScanOnly),
          benchmark::RegisterBenchmark("Load", Load), benchmark::RegisterBenchmark("Print", Print),
          benchmark::RegisterBenchmark("Dump", Dump),
          benchmark::RegisterBenchmark("BinaryLoad", BinaryLoad)}) {
        bench->Unit(benchmark::kMillisecond)->ArgName("objects");
        for (int64_t n : sizes) bench->Arg(n);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
