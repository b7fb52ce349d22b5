// The slot store under load: objects made and destroyed (YObjectAlloc, then the unlock that
// destroys through the class's release and destroy messages), and a lock/unlock pass over
// 100,000 live objects in two modules.
#include <benchmark/benchmark.h>

#include <vector>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

namespace {
constexpr int kObjects = 100000;

struct BenchObject {
    YObjectHeader header;
    int32_t value;
};

int benchClass(YMessage*) {
    return 1;
}
intptr_t benchQuery(void*, PK_Attribute, intptr_t) {
    return 0;
}

YClassRecord BenchClass = {
    .number = 0xFFFF,
    .instanceSize = sizeof(BenchObject),
    .code = YCode('b', 'o'),
    .name = "benchobject",
    .classfunc = benchClass,
    .queryfunc = benchQuery,
};

// Two modules, each kept alive by its object 1; emptied and reset at the end.
struct Store {
    PK_ID modules[2] = {};
    std::vector<PK_ID> ids;
    Store() {
        for (PK_ID& module : modules) {
            module = YModuleAlloc(0);
            make(module);
        }
    }
    ~Store() {
        for (PK_ID id : ids) YObjectUnlock(id, YSlotFind(id)->object);
        YSlotStoreReset();
    }
    PK_ID make(PK_ID module) {
        void* object = YObjectAlloc(module, sizeof(BenchObject));
        YHeader(object)->cls = &BenchClass;
        ids.push_back(YHeader(object)->id);
        return ids.back();
    }
};

void CreateDestroy(benchmark::State& state) {
    Store store;
    for (auto _ : state) {
        void* object = YObjectAlloc(store.modules[0], sizeof(BenchObject));
        YHeader(object)->cls = &BenchClass;
        YObjectUnlock(YHeader(object)->id, object);
    }
    state.SetItemsProcessed(state.iterations());
}

// 100,000 objects made, then all destroyed: tables are made and freed on the way.
void CreateDestroy100k(benchmark::State& state) {
    Store store;
    std::vector<std::pair<PK_ID, void*>> live(kObjects);
    for (auto _ : state) {
        for (int k = 0; k < kObjects; ++k) {
            void* object = YObjectAlloc(store.modules[k & 1], sizeof(BenchObject));
            YHeader(object)->cls = &BenchClass;
            live[k] = {YHeader(object)->id, object};
        }
        for (auto [id, object] : live) YObjectUnlock(id, object);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void LockUnlock100k(benchmark::State& state) {
    Store store;
    std::vector<PK_ID> ids;
    for (int k = 0; k < kObjects; ++k) ids.push_back(store.make(store.modules[k & 1]));
    for (auto _ : state) {
        for (PK_ID id : ids) {
            void* object = YObjectLock(id);
            benchmark::DoNotOptimize(object);
            YObjectUnlock(id, object);
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(CreateDestroy);
BENCHMARK(CreateDestroy100k)->Unit(benchmark::kMillisecond);
BENCHMARK(LockUnlock100k)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
