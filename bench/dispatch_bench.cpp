// Set and get of an attribute through a three-level class chain, on 100,000 objects, and
// the memory an object takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <vector>

#include "file/alloc.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
constexpr int kObjects = 100000;

struct ChainObject {
    YObjectHeader header;
    int32_t values[5];
};

// Each level handles one attribute and passes the rest to its parent.
int level(YMessage* msg, PK_Attribute own, int slot, YClassRecord* parent) {
    // Handles only SET and GET of this level's own attribute. Everything else goes to the parent's
    // class function, so a message walks leaf, mid, base, then the thing class.
    if ((msg->number == YM_SETVAL || msg->number == YM_GETVAL) && msg->attribute == own) {
        int32_t& v = static_cast<ChainObject*>(msg->object)->values[slot];
        if (msg->number == YM_GETVAL)
            msg->value = YValueInt(v);
        else
            v = msg->value.v.i;
        return 1;
    }
    return parent->classfunc(msg);
}

extern YClassRecord BaseClass, MidClass, LeafClass;
int baseFunc(YMessage* msg) {
    if ((msg->number == YM_SETVAL || msg->number == YM_GETVAL) && msg->attribute >= YA_width &&
        msg->attribute <= YA_height) {
        // The first attribute of the range maps to slot 3, the next to slot 4, and any further
        // ones alternate between the two.
        int slot = static_cast<int>(msg->attribute - YA_width) % 2 + 3;
        return level(msg, msg->attribute, slot, &YThingClassRec);
    }
    return level(msg, YA_x, 0, &YThingClassRec);
}
int midFunc(YMessage* msg) {
    return level(msg, YA_y, 1, &BaseClass);
}
int leafFunc(YMessage* msg) {
    return level(msg, YA_xleft, 2, &MidClass);
}

// The parent pointers here match the parents that the class functions forward to.
YClassRecord BaseClass = {.parent = &YThingClassRec,
                          .number = 0xFFFF,
                          .instanceSize = sizeof(ChainObject),
                          .code = YCode('b', 'b'),
                          .name = "base",
                          .classfunc = baseFunc};
YClassRecord MidClass = {.parent = &BaseClass,
                         .number = 0xFFFF,
                         .code = YCode('b', 'm'),
                         .name = "mid",
                         .classfunc = midFunc};
YClassRecord LeafClass = {.parent = &MidClass,
                          .number = 0xFFFF,
                          .code = YCode('b', 'l'),
                          .name = "leaf",
                          .classfunc = leafFunc};

// Objects held by their creation lock (nothing else references them).
struct Objects {
    std::vector<PK_ID> ids;
    std::vector<void*> records;
    PK_ID module = 0;
    // LeafClass's initializer leaves createfunc empty, so the YClassInherit call must come before
    // the loop that calls it.
    explicit Objects(int n) {
        YClassInit();
        YClassInherit(&LeafClass);
        module = YModuleAlloc(0);
        for (int k = 0; k < n; ++k) {
            // Starts a new module at k = 64999, 129999 and so on. For 100,000 objects the first
            // module holds 64,999 and the second 35,001.
            if (k % 65000 == 64999) module = YModuleAlloc(0);
            YCreateArgs args;
            args.cls = &LeafClass;
            args.module = module;
            void* record = LeafClass.createfunc(&args);
            records.push_back(record);
            // ids and records share indexes, so the destructor can pass each id its own record.
            ids.push_back(YHeader(record)->id);
        }
    }
    ~Objects() {
        // Releasing the creation lock is all it takes to destroy each object.
        for (size_t k = 0; k < ids.size(); ++k) YObjectUnlock(ids[k], records[k]);
    }
};

void CreateDestroy(benchmark::State& state) {
    YClassInit();
    YClassInherit(&LeafClass);
    for (auto _ : state) {
        Objects objects(kObjects);
        benchmark::DoNotOptimize(objects.ids.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(CreateDestroy)->Unit(benchmark::kMillisecond);

void LockUnlock(benchmark::State& state) {
    Objects objects(kObjects);
    for (auto _ : state)
        for (PK_ID id : objects.ids) YObjectUnlock(id, YObjectLock(id));
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(LockUnlock)->Unit(benchmark::kMillisecond);

// `.x` is handled by the base class: the message walks leaf, mid and base.
void SetThroughChain(benchmark::State& state) {
    Objects objects(kObjects);
    int32_t n = 0;
    for (auto _ : state)
        for (PK_ID id : objects.ids) {
            // n grows with every store, so no two sets write the same value.
            YValue v = YValueInt(++n);
            YObjectSetValue(id, YA_x, nullptr, nullptr, &v, 0, 0, 0);
        }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(SetThroughChain)->Unit(benchmark::kMillisecond);

void GetThroughChain(benchmark::State& state) {
    Objects objects(kObjects);
    int64_t sum = 0;
    for (auto _ : state)
        for (PK_ID id : objects.ids) {
            YValue v;
            YObjectGetValue(id, YA_x, nullptr, nullptr, &v, 0);
            sum += v.v.i;
        }
    // Keeps the sum alive so the gets are not optimized away.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(GetThroughChain)->Unit(benchmark::kMillisecond);

// Heap bytes per object of the chain class with five attributes set (record, window-system
// part and the store's share of slot tables), measured with the C library's counters.
void MemoryPerObject(benchmark::State& state) {
    for (auto _ : state) {
        // uordblks is the count of bytes the C library's allocator has handed out.
        size_t before = mallinfo2().uordblks;
        {
            Objects objects(kObjects);
            for (PK_ID id : objects.ids)
                for (PK_Attribute attr : {YA_x, YA_y, YA_xleft, YA_width, YA_height}) {
                    YValue v = YValueInt(1);
                    YObjectSetValue(id, attr, nullptr, nullptr, &v, 0, 0, 0);
                }
            size_t after = mallinfo2().uordblks;
            // Measured before the objects are destroyed. The two vectors' capacities are taken out
            // so only the engine's memory counts. For example, a rise of 12,000,000 bytes, less
            // 1,600,000 for the vectors (100,000 × 8 bytes × 2 on a 64-bit build), gives 104 bytes
            // per object.
            state.counters["bytes_per_object"] =
                static_cast<double>(after - before - objects.ids.capacity() * sizeof(PK_ID) -
                                    objects.records.capacity() * sizeof(void*)) /
                kObjects;
        }
    }
}
// A single iteration suffices, since each one builds and measures the whole set.
BENCHMARK(MemoryPerObject)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
