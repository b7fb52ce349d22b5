// Label path lookup in a module of 10,000 labelled objects: a path of one, three and six
// names resolved from the top (YPendingResolve: the first name through the label table, each
// further one among the children of the object found before it). Each iteration is one
// lookup, so the time column reads as nanoseconds per lookup.
//
// The module: 1,000 branches. A branch is a top-level object with a label of its own
// ("T0000".."T0999") holding a chain five deep (L2 { L3 { L4 { L5 { L6 } } } }) and, beside
// the head of the chain, four siblings S1..S4: ten objects a branch. The names below the top
// are shared by 1,000 objects each, as names of children under different parents are.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "file/alloc.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

namespace {
constexpr int kBranches = 1000;
constexpr int kDepth = 6;

struct NodeObject {
    YObjectHeader header;
    PK_ID parent;
    PK_ID label;
    YIdVector children;
};

YIdVector& childrenOf(void* object) {
    if (YHeader(object)->cls->flags & YCF_LABELS)
        return static_cast<YModuleObject*>(object)
            ->module.lists[static_cast<unsigned>(YModuleList::Child)];
    return static_cast<NodeObject*>(object)->children;
}

int accept(void* object, PK_ID child, int* position, intptr_t) {
    int at = YIdVecInsert(&childrenOf(object), &YHeader(object)->id, child, *position);
    if (at) *position = at;
    return at != 0;
}

intptr_t namedChild(void* object, intptr_t arg) {
    auto* search = reinterpret_cast<YChildSearch*>(arg);
    YIdVector& vec = childrenOf(object);
    for (uint16_t k = 0; k < vec.count && !(search->flags & YCS_DONE); ++k)
        YThingMatchLabel(vec.data[k], search);
    return search->found;
}

// A dying object lets its children go; a module frees its label table.
void release(YMessage* msg) {
    YIdVector& vec = childrenOf(msg->object);
    YIdVector old = vec;
    vec = YIdVector{};
    for (uint16_t k = 0; k < old.count; ++k) YObjectUnref(old.data[k], msg->id);
    YMemFree(old.data);
}

int moduleClass(YMessage* msg) {
    if (msg->number == YM_RELEASEREFS) release(msg);
    if (msg->number == YM_DESTROY) {
        auto* m = static_cast<YModuleObject*>(msg->object);
        YLabelTableFree(m->module.labels);
        m->module.labels = nullptr;
    }
    return YThingClassFunc(msg);
}

intptr_t moduleQuery(void* object, PK_Attribute q, intptr_t arg) {
    return q == YA_NamedChild ? namedChild(object, arg) : YThingQuery(object, q, arg);
}

int nodeClass(YMessage* msg) {
    auto* node = static_cast<NodeObject*>(msg->object);
    if (msg->number == YM_CREATE && msg->parent) {
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(msg->parent, msg->id, &position, 0)) return 0;
        node->parent = msg->parent;
    }
    if (msg->number == YM_RELEASEREFS) release(msg);
    return YThingClassFunc(msg);
}

intptr_t nodeQuery(void* object, PK_Attribute q, intptr_t arg) {
    auto* node = static_cast<NodeObject*>(object);
    switch (q) {
    case YA_label: return node->label;
    case YA_parent: return node->parent;
    case YA_NamedChild: return namedChild(object, arg);
    default: return YThingQuery(object, q, arg);
    }
}

YClassRecord BenchModuleClass = {
    .parent = &YModuleClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(YModuleObject),
    .code = YCode('b', 'M'),
    .name = "benchmodule",
    .flags = YCF_LABELS,
    .classfunc = moduleClass,
    .queryfunc = moduleQuery,
    .acceptfunc = accept,
};
YClassRecord BenchNodeClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(NodeObject),
    .code = YCode('b', 'n'),
    .name = "benchnode",
    .classfunc = nodeClass,
    .queryfunc = nodeQuery,
    .acceptfunc = accept,
};

// The module with its 10,000 objects and, on a holder object, one path of each depth to
// the end of every branch. Taken down again when the benchmark ends.
struct LabelledModule {
    PK_ID module = 0;
    void* moduleObject = nullptr;
    PK_ID holder = 0;
    std::vector<uint32_t> paths[kDepth + 1];
    int objects = 0;

    LabelledModule() {
        YClassInit();
        YClassInherit(&BenchModuleClass);
        YClassInherit(&BenchNodeClass);
        moduleObject = YObjectAlloc(YModuleAlloc(0), sizeof(YModuleObject));
        YHeader(moduleObject)->cls = &BenchModuleClass;
        module = YHeader(moduleObject)->id;
        char name[16];
        for (int b = 0; b < kBranches; ++b) {
            std::snprintf(name, sizeof name, "T%04d", b);
            PK_ID parent = node(module, name);
            for (int s = 1; s <= 4; ++s) {
                std::snprintf(name, sizeof name, "S%d", s);
                node(parent, name);
            }
            for (int level = 2; level <= kDepth; ++level) {
                std::snprintf(name, sizeof name, "L%d", level);
                parent = node(parent, name);
            }
        }
        holder = node(module, nullptr);
        for (int depth : {1, 3, 6})
            for (int b = 0; b < kBranches; ++b) paths[depth].push_back(path(b, depth));
    }
    ~LabelledModule() {
        YObjectDelete(module, 0, 1, 0, 1);
        YObjectUnlock(module, moduleObject);
        YSlotStoreReset();
    }
    LabelledModule(const LabelledModule&) = delete;
    LabelledModule& operator=(const LabelledModule&) = delete;

    PK_ID node(PK_ID parent, const char* name) {
        YCreateArgs args;
        args.cls = &BenchNodeClass;
        args.module = module;
        args.parent = parent;
        PK_ID id = YObjectCreate(&args);
        if (!id) std::abort();
        if (name) {
            void* object = YObjectLock(id);
            static_cast<NodeObject*>(object)->label = YLabelDefine(module, name, id, 0);
            YObjectUnlock(id, object);
            ++objects;
        }
        return id;
    }

    // The path T<b>.L2...L<depth> (T<b> alone for depth 1).
    uint32_t path(int branch, int depth) {
        char name[16];
        uint32_t handle = YPendingNew(holder, 1);
        std::snprintf(name, sizeof name, "T%04d", branch);
        YPendingAppend(holder, handle, YLabelLookup(module, name), 0);
        for (int level = 2; level <= depth; ++level) {
            std::snprintf(name, sizeof name, "L%d", level);
            YPendingAppend(holder, handle, YLabelLookup(module, name), 0);
        }
        return handle;
    }
};

void PathLookup(benchmark::State& state) {
    LabelledModule m;
    const auto& paths = m.paths[state.range(0)];
    size_t k = 0, misses = 0;
    for (auto _ : state) {
        PK_ID found = YPendingResolve(m.holder, paths[k], 0, 0);
        misses += found == 0;
        benchmark::DoNotOptimize(found);
        if (++k == paths.size()) k = 0;
    }
    if (misses) state.SkipWithError("a path did not resolve");
    state.counters["labelled_objects"] = m.objects;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PathLookup)->Arg(1)->Arg(3)->Arg(6)->ArgName("depth")->Unit(benchmark::kNanosecond);
} // namespace

BENCHMARK_MAIN();
