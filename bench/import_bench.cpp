// Loading a dialog that imports a module of 500 exported objects, beside loading one dialog
// file that holds the same 500 objects itself. The imported load is the whole engine path:
// the dialog's text, the module's interface file (one link per export), the module file, the
// match of its exports with the links and the rebinding of the dialog's references to them.
// Two more rows split that time: the dialog with its links only (the import not wanted) and
// the module read alone. At the end the times and their ratio are printed.
//
//   bench_import [benchmark options]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "file/error.h"
#include "format/bile/bile.h"
#include "format/script/iface.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {

constexpr int kEach = 100; // objects of each of the five kinds
constexpr int kUsed = 20;  // of the texts, colours and models, those the dialog's window uses

std::string folder;

std::string path(const char* name) {
    return folder + "/" + name;
}

// The 500 declarations, each with `mark` before it ("export " in the module).
std::string declarations(const char* mark) {
    std::string out;
    char line[512];
    for (int k = 0; k < kEach; ++k) {
        std::snprintf(line, sizeof line,
                      "%svariable integer V%d := %d;\n%stext T%d \"text %d\";\n"
                      "%scolor C%d \"red\";\n%sfunction integer F%d(integer X input);\n"
                      "%smodel pushbutton P%d\n{\n    .width %d;\n}\n",
                      mark, k, k, mark, k, k, mark, k, mark, k, mark, k, 40 + k);
        out += line;
    }
    return out;
}

// The window that uses some of them: static texts in texts and colours, model instances.
std::string window() {
    std::string out = "window W\n{\n";
    char line[512];
    for (int k = 0; k < kUsed; ++k) {
        std::snprintf(line, sizeof line,
                      "    statictext S%d { .text T%d; .fgc C%d; .ytop %d; }\n"
                      "    P%d B%d { .ytop %d; }\n",
                      k, k, k, 30 * k, k, k, 30 * k + 15);
        out += line;
    }
    return out + "}\n";
}

bool write(const char* name, const std::string& text) {
    std::ofstream out(path(name), std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// The errors of a failed step, newest first, on stderr.
void printErrors() {
    PK_ErrorCode codes[16] = {};
    const int n = YErrorStackCodes(codes, 16);
    for (int k = 0; k < n; ++k) std::fprintf(stderr, "  %s\n", YErrorText(codes[k], 0));
}

// big.mod and its interface, the importing dialog, the same without use of the import, and
// the one file; false (with the reason on stderr) when any of it fails.
bool writeFiles() {
    folder =
        (std::filesystem::temp_directory_path() / ("pk_import_bench_" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(folder);
    const std::string import = "import Big \"" + path("big.if") + "\";\n";
    if (!write("big.mod", "module Big\n" + declarations("export ")) ||
        !write("imports.dlg", "dialog D\n" + import + window()) ||
        !write("links.dlg", "dialog D\n" + import) ||
        !write("one.dlg", "dialog D\n" + declarations("") + window())) {
        std::fprintf(stderr, "cannot write the files in %s\n", folder.c_str());
        return false;
    }
    const PK_ID big = YBileLoadModule(path("big.mod").c_str(), nullptr, 0, 0);
    const int written =
        big && YBileWriteInterface(big, path("big.if").c_str(), nullptr, path("big.mod").c_str());
    if (big) YObjectDelete(big, 0, 1, 0, 1);
    if (!written) {
        std::fprintf(stderr, "%s failed:\n", big ? "the interface" : "the module");
        printErrors();
    }
    return written;
}

// The first import of a dialog, or 0.
PK_ID firstImport(PK_ID dialog) {
    YObjectLockGuard lock(dialog);
    const YIdVector* list = YModuleListOf(lock.object(), YModuleList::Import);
    return list && list->count ? list->data[0] : 0;
}

unsigned importState(PK_ID import) {
    YObjectLockGuard lock(import);
    return YImportPartOf(lock.object())->state;
}

// Loads a file `state.iterations()` times, each result deleted outside the timing. With
// `connected`, the dialog's import must be connected when the load returns.
void loadRows(benchmark::State& state, const char* name, bool module, bool connected) {
    const std::string file = path(name);
    for (auto _ : state) {
        const PK_ID id = module ? YBileLoadModule(file.c_str(), nullptr, 0, 0)
                                : YBileLoadDialog(file.c_str(), nullptr);
        state.PauseTiming();
        const PK_ID import = id && !module ? firstImport(id) : 0;
        const bool bad = !id || (connected && (!import || importState(import) < YIPS_CONNECTED));
        if (id) YObjectDelete(id, 0, 1, 0, 1);
        YErrorStackClear();
        state.ResumeTiming();
        if (bad) {
            state.SkipWithError("the load failed or left the import unconnected");
            break;
        }
    }
}

void ImportedModule(benchmark::State& state) {
    loadRows(state, "imports.dlg", false, true);
}
void OneFile(benchmark::State& state) {
    loadRows(state, "one.dlg", false, false);
}
void LinksOnly(benchmark::State& state) {
    loadRows(state, "links.dlg", false, false);
}
void ModuleAlone(benchmark::State& state) {
    loadRows(state, "big.mod", true, false);
}
BENCHMARK(ImportedModule)->Unit(benchmark::kMillisecond);
BENCHMARK(OneFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LinksOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleAlone)->Unit(benchmark::kMillisecond);

// The console report, keeping each row's time per iteration (ms) for the summary.
class Keeping : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ms[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ms;
};

void summary(const std::map<std::string, double>& ms) {
    auto at = [&](const char* name) {
        auto it = ms.find(name);
        return it == ms.end() ? 0.0 : it->second;
    };
    const double imported = at("ImportedModule"), one = at("OneFile");
    if (imported <= 0 || one <= 0) return;
    const double links = at("LinksOnly"), module = at("ModuleAlone");
    std::printf("\n500 objects: imported %.3f ms, one file %.3f ms, ratio %.2f (goal 2.00)\n",
                imported, one, imported / one);
    if (links > 0 && module > 0)
        std::printf("imported = dialog with links %.3f + module alone %.3f + connect (match, "
                    "rebind, activate) %.3f ms\n",
                    links, module, imported - links - module);
}

} // namespace

int main(int argc, char** argv) {
    YClassInit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    if (!writeFiles()) return 1;
    Keeping reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    summary(reporter.ms);
    std::filesystem::remove_all(folder);
    return 0;
}
