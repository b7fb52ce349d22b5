// Reading an inherited value: a user-defined attribute that only the topmost of three
// models holds, read on an instance (instance -> model -> model -> model), against the
// same read on the model that holds it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/root.h"
#include "object/core/types.h"

namespace {
[[noreturn]] void fatal(const char* what) {
    std::fprintf(stderr, "inherit_bench: %s\n", what);
    std::exit(1);
}

// A module with a pushbutton model chain three deep and an instance of the last model.
struct Chain {
    PK_ID module = 0;
    PK_ID top = 0, instance = 0;
    PK_Attribute size = 0;

    Chain() {
        YClassInit();
        YCreateArgs args;
        args.cls = &YModuleClassRec;
        args.name = "Bench";
        if (!(module = YObjectCreate(&args))) fatal("no module");
        PK_ID model = 0;
        const char* names[] = {"Top", "Middle", "Bottom"};
        for (const char* name : names) {
            model = make(2, model, name);
            if (!top) top = model;
        }
        instance = make(3, model, nullptr);
        YValue index = YValueStr("Size");
        YValue type = YValueInt(DT_integer, DT_type), count = YValueInt(0), value = YValueInt(42);
        if (!YObjectSetValue(top, YA_type, nullptr, &index, &type, 0, 0, 0) ||
            !YObjectSetValue(top, YA_count, nullptr, &index, &count, 0, 0, 0))
            fatal("no member");
        size = YLabelLookup(module, "Size");
        if (!YObjectSetValue(top, size, nullptr, nullptr, &value, 0, 0, 0)) fatal("no value");
    }
    ~Chain() { YObjectDelete(module, 0, 1, 0, 1); }

    PK_ID make(int scope, PK_ID model, const char* name) {
        YCreateArgs args;
        args.cls = model ? nullptr : &YPushbuttonClassRec;
        args.model = model;
        args.module = args.parent = module;
        args.scope = scope;
        args.name = name;
        PK_ID id = YObjectCreate(&args);
        if (!id) fatal("no object");
        return id;
    }
};

void read(benchmark::State& state, bool inherited) {
    Chain chain;
    PK_ID id = inherited ? chain.instance : chain.top;
    YValue v;
    if (!YObjectGetValue(id, chain.size, nullptr, nullptr, &v, 0) || v.v.i != 42)
        fatal("wrong value");
    for (auto _ : state) {
        YObjectGetValue(id, chain.size, nullptr, nullptr, &v, 0);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

void InheritedReadDepth3(benchmark::State& state) {
    read(state, true);
}
void OwnRead(benchmark::State& state) {
    read(state, false);
}

BENCHMARK(InheritedReadDepth3);
BENCHMARK(OwnRead);
} // namespace

BENCHMARK_MAIN();
