// The value calls of the programming interface against the object store calls they wrap:
// set and get of an integer and a string attribute of one window, trace off. The ratio of a
// PK_ row to its Y row is the cost of the call frame (error stack, trace calls, run-state
// check, conversion of the value and, for strings, the copy into the interface string arena).
#include <benchmark/benchmark.h>

#include "binding/uvalue.h"
#include "file/parser.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "object/dispatch.h"
#include "object/label.h"
#include "object/slot.h"

namespace {
const char kDialog[] = "dialog Bench\nwindow W\n{\n    integer I := 0;\n    string S := \"\";\n}\n";

struct Target {
    PK_ID window = 0;
    PK_Attribute integer = 0, string = 0;
};

const Target& Loaded() {
    static const Target target = [] {
        Target t;
        YStream* s = YStreamOpenMemory(kDialog, sizeof kDialog - 1, YSM_TEXT);
        PK_ID dialog = YParseDialog(s, "bench.dlg");
        YStreamClose(s);
        if (!dialog) return t;
        PK_ID module = YIdModuleObject(dialog);
        PK_ID label = YLabelLookup(module, "W");
        t.window = label ? YObjectFindChild(dialog, label, 0, 0, 0, nullptr, 0, 0) : 0;
        t.integer = YLabelLookup(module, "I");
        t.string = YLabelLookup(module, "S");
        YApiSetRunState(PK_RS_MainLoop);
        return t;
    }();
    return target;
}

void BM_PK_SetGetInteger(benchmark::State& state) {
    const Target& t = Loaded();
    int32_t n = 0;
    for (auto _ : state) {
        PK_Value v{};
        v.type = DT_integer;
        v.v.i = ++n;
        PK_SetValue(t.window, t.integer, 0, &v, 0);
        PK_GetValue(t.window, t.integer, 0, &v, 0);
        benchmark::DoNotOptimize(v.v.i);
    }
}
BENCHMARK(BM_PK_SetGetInteger);

void BM_Y_SetGetInteger(benchmark::State& state) {
    const Target& t = Loaded();
    int32_t n = 0;
    for (auto _ : state) {
        YValue v = YValueInt(++n);
        YObjectSetValue(t.window, t.integer, nullptr, nullptr, &v, 0, 0, 0);
        YObjectGetValue(t.window, t.integer, nullptr, nullptr, &v, 0);
        benchmark::DoNotOptimize(v.v.i);
    }
}
BENCHMARK(BM_Y_SetGetInteger);

void BM_PK_SetGetString(benchmark::State& state) {
    const Target& t = Loaded();
    const char* texts[2] = {"first text", "the second text"};
    int n = 0;
    for (auto _ : state) {
        PK_Value v{};
        v.type = DT_string;
        v.v.s = const_cast<char*>(texts[++n & 1]);
        PK_SetValue(t.window, t.string, 0, &v, 0);
        PK_GetValue(t.window, t.string, 0, &v, 0);
        benchmark::DoNotOptimize(v.v.s);
    }
}
BENCHMARK(BM_PK_SetGetString);

void BM_Y_SetGetString(benchmark::State& state) {
    const Target& t = Loaded();
    const char* texts[2] = {"first text", "the second text"};
    int n = 0;
    for (auto _ : state) {
        YValue v = YValueStr(texts[++n & 1]);
        YObjectSetValue(t.window, t.string, nullptr, nullptr, &v, 0, 0, 0);
        YObjectGetValue(t.window, t.string, nullptr, nullptr, &v, 0);
        benchmark::DoNotOptimize(v.v.s);
    }
}
BENCHMARK(BM_Y_SetGetString);
} // namespace
