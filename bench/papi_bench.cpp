// The value calls of the programming interface against the object store calls they wrap:
// set and get of an integer and a string attribute of one window, trace off. The ratio of a
// PK_ row to its Y row is the cost of the call frame (error stack, trace calls, run-state
// check, conversion of the value and, for strings, the copy into the interface string arena).
// The BM_Step rows time each step of that frame alone, as often as one set+get pair does it,
// on the inputs of the PK_ rows; BM_StepLoop is their loop with the input alone, which
// scripts/bench-papi.sh subtracts before it splits the frame's cost by step.
#include <benchmark/benchmark.h>

#include "benchdialog.h"

#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"

namespace {
const char kDialog[] = "dialog Bench\nwindow W\n{\n    integer I := 0;\n    string S := \"\";\n}\n";

struct Target {
    PK_ID window = 0;
    PK_Attribute integer = 0, string = 0;
};

const Target& Loaded() {
    static const Target target = [] {
        Target t;
        const BenchDialog d = BenchReadDialog(kDialog);
        if (!d.dialog) return t;
        PK_ID module = YIdModuleObject(d.dialog);
        t.window = d.window;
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

// The steps of the frame. Each row builds the input of the PK_ row of its kind (and the
// engine value the get would find), then does one step as many times as PK_SetValue and
// PK_GetValue together do it.
enum class Kind { Integer, String };

struct Input {
    PK_Value pk{}; // what the application passes to the set
    YValue y;      // what the get finds in the object
};

// The inputs are built once and taken in turn, so that no step pays for reading a value
// stored just before (the calls find theirs long after the caller wrote it).
Input& NextInput(Kind kind, int32_t& n) {
    static Input inputs[2][2];
    static const bool made = [] {
        static const char* const texts[2] = {"first text", "the second text"};
        for (int i = 0; i < 2; ++i) {
            inputs[0][i].pk.type = DT_integer;
            inputs[0][i].pk.v.i = i + 1;
            inputs[0][i].y = YValueInt(i + 1);
            inputs[1][i].pk.type = DT_string;
            inputs[1][i].pk.v.s = const_cast<char*>(texts[i]);
            inputs[1][i].y = YValueStr(texts[i]);
        }
        return true;
    }();
    (void)made;
    return inputs[kind == Kind::String][++n & 1];
}

// The run states the get admits (binding/uvalue.cpp).
constexpr unsigned kGetStates = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// One step row: the loop of the PK_ rows with its input taken in turn, and the step.
template <typename Step>
void RunStep(benchmark::State& state, Kind kind, Step step) {
    const Target& t = Loaded();
    int32_t n = 0;
    for (auto _ : state) {
        Input& in = NextInput(kind, n);
        benchmark::DoNotOptimize(in);
        step(in, t);
    }
}
#define PK_STEP_ROWS(name)                                                                         \
    BENCHMARK_CAPTURE(name, Integer, Kind::Integer);                                               \
    BENCHMARK_CAPTURE(name, String, Kind::String)

// The loop alone, subtracted from every step.
void BM_StepLoop(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input&, const Target&) {});
}
PK_STEP_ROWS(BM_StepLoop);

// Both calls clear the error stack first.
void BM_StepErrorClear(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input&, const Target&) {
        YErrorStackClear();
        YErrorStackClear();
    });
}
PK_STEP_ROWS(BM_StepErrorClear);

// The set's "+w" run-state rule and the get's plain check.
void BM_StepRunState(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input&, const Target& t) {
        bool set = YApiRunStateWarn(YRS(2) | YRS(3), t.window, 0, "PK_SetValue");
        bool get = YApiCheckState(kGetStates);
        benchmark::DoNotOptimize(set);
        benchmark::DoNotOptimize(get);
    });
}
PK_STEP_ROWS(BM_StepRunState);

// The set converts the value in for the store (the call line's copy is made only while a
// trace stream is open).
void BM_StepConvertIn(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input& in, const Target&) {
        YValue stored = YApiFromPK(in.pk);
        benchmark::DoNotOptimize(stored);
    });
}
PK_STEP_ROWS(BM_StepConvertIn);

// The get's text-to-string test and its conversion of the value out.
void BM_StepConvertOut(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input& in, const Target&) {
        YApiTextToString(&in.y, 0);
        PK_Value out;
        YApiToPK(in.y, &out);
        benchmark::DoNotOptimize(out);
    });
}
PK_STEP_ROWS(BM_StepConvertOut);

// Strings only: the set takes the string through the interface code page into the scratch
// arena, inside a mark and release of that arena.
void BM_StepStringTake(benchmark::State& state, Kind kind) {
    if (!YScratchArena && !(YScratchArena = YArenaNew(1, 2048))) {
        state.SkipWithError("no scratch arena");
        return;
    }
    RunStep(state, kind, [](Input& in, const Target&) {
        uint32_t mark = YArenaMark(YScratchArena);
        const char* s = YApiTakeString(in.pk.v.s);
        benchmark::DoNotOptimize(s);
        YArenaRelease(YScratchArena, mark);
    });
}
BENCHMARK_CAPTURE(BM_StepStringTake, String, Kind::String);

// Strings only: the get marks the interface string arena for release and hands the string
// out into it.
void BM_StepStringHandOut(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input& in, const Target&) {
        YApiStringsPending(0);
        char* copy = YApiHandOut(in.y.v.s);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    });
}
BENCHMARK_CAPTURE(BM_StepStringHandOut, String, Kind::String);

// Both calls end in the result trace (error stack and result line).
void BM_StepTraceResult(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input&, const Target&) {
        PK_Boolean set = YApiTraceBool("PK_SetValue", 1);
        PK_Boolean get = YApiTraceBool("PK_GetValue", 1);
        benchmark::DoNotOptimize(set);
        benchmark::DoNotOptimize(get);
    });
}
PK_STEP_ROWS(BM_StepTraceResult);

// The four tests of the trace stream that guard the call and value lines of the pair; the
// stream is read afresh each time, as after the calls between them.
void BM_StepTraceTests(benchmark::State& state, Kind kind) {
    RunStep(state, kind, [](Input&, const Target&) {
        for (int i = 0; i < 4; ++i) {
            benchmark::ClobberMemory();
            if (YTraceStream) benchmark::DoNotOptimize(i);
        }
    });
}
PK_STEP_ROWS(BM_StepTraceTests);
} // namespace
