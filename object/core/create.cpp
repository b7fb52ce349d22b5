// Creation and orderly destruction of objects: which model and parent an object is created
// under, replication of new model children into instances, and the delete that releases,
// unlinks and finally unlocks an object.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch_int.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/link.h"
#include "object/core/root.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/wsi.h"

using namespace ydispatch;

namespace {
void createNothing(PK_ID) {}
void nothingFlag(PK_ID, int) {}

// The class of a model: a link model stands for its target (its import connected first).
YClassRecord* modelClass(YCreateArgs* args) {
    if (!args->model) {
        Y_RAISE(YE_CreateFailed, 1);
        return nullptr;
    }
    if (YObjectClassRaw(args->model) == &YLinkClassRec) {
        const PK_ID target = YLinkTarget(args->model);
        if (!target) {
            Y_RAISE(YE_ModNotLoaded, 0);
            return nullptr;
        }
        args->model = target;
    }
    intptr_t scope = YObjectQuery(args->model, YA_scope, 0);
    if (scope != 1 && scope != 2) {
        Y_RAISE(YE_InvObjID, 0);
        return nullptr;
    }
    return YObjectClass(args->model);
}

// The scope of the new object and the object that decides whether its model is top-level.
bool decideScope(YCreateArgs* args, PK_ID* test) {
    if (args->parent) {
        auto scope = static_cast<int32_t>(YObjectQuery(args->parent, YA_ChildScope, args->scope));
        if (scope == 0) {
            Y_RAISE(YE_InvObjID, 0);
            return false;
        }
        args->scope = scope;
        *test = YIdModuleObject(args->parent);
        return true;
    }
    if (args->scope == 0) args->scope = 3;
    *test =
        args->model ? static_cast<PK_ID>(YObjectQuery(args->model, YA_parent, 0)) : args->module;
    return true;
}

bool topLevel(PK_ID test) {
    YClassRecord* cls = test && YObjectIsLive(test) ? YObjectClass(test) : nullptr;
    return cls && (cls->flags & YCF_LABELS);
}

// A default object: the module's one for the class, defined under the name.
PK_ID createDefaultObject(YCreateArgs* args, YClassRecord* cls, PK_ID test) {
    if (cls == &YLinkClassRec) {
        PK_ID model = args->model;
        YClassRecord* given = args->cls;
        args->model = 0;
        args->cls = cls;
        void* object = cls->createfunc(args);
        args->model = model;
        args->cls = given;
        if (!object) return 0;
        PK_ID id = YHeader(object)->id;
        YObjectUnlock(id, object);
        return id;
    }
    auto id = static_cast<PK_ID>(YObjectQuery(YIdModuleObject(test ? test : args->module),
                                              YA_Default, reinterpret_cast<intptr_t>(cls)));
    if (id && (cls->flags & YCF_INSTANCES) && !YInheritDefine(id, args->name)) return 0;
    return id;
}

// A new model child is created again under every instance of its parent that builds its
// children from its model.
void replicate(YCreateArgs* args, PK_ID child) {
    auto* instances = reinterpret_cast<const YIdVector*>(YObjectQuery(args->parent, YA_InstVec, 0));
    for (uint16_t k = 0; instances && k < instances->count; ++k) {
        PK_ID instance = instances->data[k];
        Y_ASSERT(YObjectClass(instance)->flags & YCF_INSTANCES, kModule);
        if (!(YInheritFlags(instance) & YIF_HIERMODEL)) continue;
        YCreateArgs again;
        again.model = child;
        again.module = YIdModuleObject(instance);
        again.parent = instance;
        again.scope = static_cast<int32_t>(YObjectQuery(instance, YA_scope, 0));
        again.flags = (args->flags & ~uint32_t{3}) | YCREATE_REPLICA;
        again.line = args->line;
        YObjectCreate(&again);
    }
}

// The store copy of an identifier list, so that the walk survives changes of the list.
struct ListCopy {
    PK_ID* ids = nullptr;
    int count = 0;
    uint32_t mark = 0;
    bool heap = false;
    explicit ListCopy(const YIdVector* vec) {
        if (!vec || vec->count == 0) return;
        size_t bytes = sizeof(PK_ID) * vec->count;
        if (YScratchArena) {
            mark = YArenaMark(YScratchArena);
            ids = static_cast<PK_ID*>(YArenaAlloc(&YScratchArena, bytes));
        } else {
            heap = true;
            ids = static_cast<PK_ID*>(YMemAlloc(bytes));
        }
        if (!ids) return;
        std::memcpy(ids, vec->data, bytes);
        count = vec->count;
    }
    ~ListCopy() {
        if (heap)
            YMemFree(ids);
        else if (ids)
            YArenaRelease(YScratchArena, mark);
    }
};
} // namespace

YDispatchHooks YDispatchExtension = {createNothing, nothingFlag, nothingFlag};

// The line number of a creation that names none (one engine thread: a single cell serves).
int noLine = 0x7FFF;

PK_ID YObjectCreate(YCreateArgs* args) {
    if (!args->line) {
        noLine = 0x7FFF;
        args->line = &noLine;
    }
    YClassRecord* cls = args->cls;
    if (cls && args->model) YInternalError(kModule, __LINE__, nullptr);
    if (!cls && !(cls = modelClass(args))) return 0;
    PK_ID test = 0;
    if (!decideScope(args, &test)) return 0;
    if (args->model && !(args->flags & YCREATE_REPLICA) && !topLevel(test)) {
        Y_RAISE(YE_InvObjID, 0);
        return 0;
    }
    if (args->scope == 1) return createDefaultObject(args, cls, test);

    YClassRecord* given = args->cls;
    args->cls = cls; // the model's class when none was given
    void* object = cls->createfunc(args);
    args->cls = given;
    if (!object) return 0;
    PK_ID id = YHeader(object)->id;
    args->scope = static_cast<int32_t>(cls->queryfunc(object, YA_scope, 0));
    int accepted = 1;
    if (args->model) {
        YObjectLockGuard held(id, object);
        YMessage msg = message(YM_SETVAL, held);
        msg.attribute = YA_HierModel;
        msg.value = YValueId(args->model);
        msg.replicated = args->flags & YCREATE_REPLICA;
        accepted = send(msg);
        held.unlock();
    } else {
        if (cls->flags & YCF_INSTANCES) YUserAttrInitOrder(id);
        YObjectUnlock(id, object);
    }
    if (!accepted) {
        YObjectDelete(id, 0, 1, 0, 1);
        return 0;
    }
    // An object that nothing references did not survive its creation lock.
    if (!YObjectIsLive(id)) return 0;
    if (args->scope == 2 && args->parent) replicate(args, id);
    return id;
}

PK_ID YObjectCreateStandard(YClassRecord* cls, PK_ID module, PK_ID* standard) {
    YCreateArgs args;
    args.cls = cls;
    args.module = module;
    PK_ID id = YObjectCreate(&args);
    if (id) *standard = id;
    return id;
}

uint32_t YObjectReleaseRefs(PK_ID id, int flag) {
    YObjectLockGuard held(id);
    YMessage msg = message(YM_RELEASEREFS, held);
    msg.mode = static_cast<uint32_t>(flag);
    send(msg);
    YDispatchExtension.releaseRefs(id, flag);
    YObjectMarkDying(id);
    return msg.resultWord;
}

uint32_t YObjectReleaseData(PK_ID id) {
    YObjectLockGuard held(id);
    YMessage msg = message(YM_RELEASEDATA, held);
    send(msg);
    return msg.resultWord + static_cast<uint32_t>(YObjectRefCount(id));
}

namespace {
// Every ancestor up to the module object, then every top-level dialog and module, drops
// its references to the dying object; the walk ends once none remain.
void unlink(PK_ID id, int32_t* remaining) {
    PK_ID module = YIdModuleObject(id);
    PK_ID from = id;
    for (auto up = static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0)); up && *remaining > 0;
         up = static_cast<PK_ID>(YObjectQuery(up, YA_parent, 0))) {
        YObjectReplaceRef(up, from, 0, remaining, 0, 1);
        from = up;
        if (up == module) break;
    }
    if (id != module && from != module && *remaining > 0)
        YObjectReplaceRef(module, from, 0, remaining, 0, 1);
    const YIdVector* tops = YRootTopObjects();
    for (uint16_t k = 0; tops && k<tops->count&& * remaining> 0; ++k)
        YObjectReplaceRefTree(tops->data[k], id, 0, remaining, 0, 1);
    YPcodeForgetDead();
}
} // namespace

int YObjectDelete(PK_ID id, int ask, int force, int checkExport, int unlinkRefs) {
    if (!id || !YObjectIsLive(id) || YObjectIsDying(id)) return 0;
    if (ask && !YObjectQuery(id, YA_Destroyable, force)) {
        YReport('E', "cannot destroy object '$I'%s", id, force ? "" : " without force destroy");
        return 0;
    }
    YObjectLockGuard held(id);
    if (checkExport &&
        ((YHeader(held.object())->flags & YOH_EXPORTED) || classOf(held) == &YLinkClassRec)) {
        YReport('E', "cannot destroy exported object '$I' ", id);
        return 0;
    }
    YDispatchExtension.beforeRelease(id);
    auto remaining = static_cast<int32_t>(YObjectReleaseRefs(id, 1));
    YDispatchExtension.afterRelease(id, 1);
    YWsiFlushUpdates();
    remaining += static_cast<int32_t>(YObjectReleaseData(id));
    if (unlinkRefs) unlink(id, &remaining);
    held.unlock();
    YEvQueuePurge(id);
    return 1;
}

int YObjectDeleteList(const YIdVector* vector) {
    ListCopy copy(vector);
    int sum = 0;
    for (int k = copy.count - 1; k >= 0; --k) sum += YObjectDelete(copy.ids[k], 0, 1, 0, 0);
    return sum;
}

int YObjectReleaseRefsList(const YIdVector* vector) {
    ListCopy copy(vector);
    int sum = 0;
    for (int k = copy.count - 1; k >= 0; --k)
        sum += static_cast<int>(YObjectReleaseRefs(copy.ids[k], 0));
    return sum;
}

// Links, and rules that stay when their module is unloaded, are only detached from the
// parent; everything else releases its data.
int YObjectReleaseDataList(const YIdVector* vector, PK_ID parent) {
    ListCopy copy(vector);
    int sum = 0;
    for (int k = copy.count - 1; k >= 0; --k) {
        PK_ID id = copy.ids[k];
        YClassRecord* cls = YObjectClassRaw(id);
        bool keep = cls == &YLinkClassRec ||
                    (cls == &YRuleClassRec && YObjectQuery(id, YA_UnloadRule, 0) == 0);
        if (keep) {
            int position = YPOS_REMOVE;
            if (parent) YObjectAcceptChild(parent, id, &position, 0);
        } else {
            sum += static_cast<int>(YObjectReleaseData(id));
        }
    }
    return sum;
}

int YObjectQueryBox(PK_ID id, PK_ID window) {
    constexpr int kNotShown = 30;
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held || !(classOf(held)->flags & YCF_QUERYBOX)) return kNotShown;
    if (classOf(held)->queryfunc(held.object(), YA_scope, 0) != 3) return kNotShown;
    if (window && YObjectClassRaw(window) != &YWindowClassRec) return kNotShown;
    YWsiFlushUpdates();
    return YiQueryBox(held.object(), window);
}
