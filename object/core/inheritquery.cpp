// Queries of the `inherit` class, and the order in which models are listed: every top-level
// model after the models it derives from.
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/idvec.h"
#include "object/core/inherit_int.h"
#include "object/core/label.h"
#include "object/core/types.h"
#include "object/core/userdata.h"

using namespace yinherit;

namespace {
// The `.model` query: a link stands for what it links to; without a model, the module's
// default object of the class named by the argument.
intptr_t modelQuery(void* object, intptr_t arg) {
    // A link model answers the object it links to. With no model, a nonzero argument is passed on
    // as a class to the module's `.Default` query, and an argument of 0 answers 0.
    PK_ID model = part(object)->model;
    if (isLink(model)) return YObjectQuery(model, YA_link, 0);
    if (model || !arg) return model;
    return YObjectQuery(moduleOf(object), YA_Default, arg);
}

// `.CheckChild` and `.CheckAttr`: a label is free when instances (for children: those with
// a hierarchical model) have it free as well.
intptr_t checkLabel(void* object, PK_Attribute query, intptr_t arg) {
    // Starts from the userdata answer and stops at the first refusal. Dead instances are skipped,
    // and for `.CheckChild` so are instances without a hierarchical model.
    intptr_t answer = YUserdataQuery(object, query, arg);
    const YIdVector& list = part(object)->instances;
    for (uint16_t k = 0; answer && k < list.count; ++k) {
        PK_ID instance = list.data[k];
        if (!YObjectIsLive(instance)) continue;
        if (query == YA_CheckChild && !(YInheritFlags(instance) & YIF_HIERMODEL)) continue;
        if (!YObjectQuery(instance, YA_CheckChild, arg)) answer = 0;
    }
    return answer;
}

// `.CheckModel`: a candidate that is the object, one of its ancestors below the module
// object, or derives from the object would make a cycle.
intptr_t inheritqueryCheckModel(void* object, PK_ID candidate) {
    PK_ID id = idOf(object), module = moduleOf(object);
    // Walks up from the object itself to just below the module object, then follows the
    // candidate's model chain for at most 0x10000 steps; e.g. with A the model of B, giving A the
    // model B is refused because B's chain reaches A.
    for (PK_ID up = id; up && up != module; up = static_cast<PK_ID>(YObjectQuery(up, YA_parent, 0)))
        if (up == candidate) return 0;
    for (int depth = 0; candidate && depth < 0x10000; ++depth) {
        if (candidate == id) return 0;
        candidate = static_cast<PK_ID>(YObjectQuery(candidate, YA_model, 0));
    }
    return 1;
}

intptr_t labelToolhelp(void* object) {
    // Answers 0 when `.EditToolhelp` is refused. A label from another module answers a fixed text;
    // without a label, the model's answer is used, and without a model, the class keyword.
    if (!ask(object, YA_EditToolhelp)) return 0;
    YInheritPart* p = part(object);
    if (p->label && YIdModuleBits(p->label) != YIdModuleBits(idOf(object)))
        return reinterpret_cast<intptr_t>("<Imported, not editable>");
    if (p->label) return reinterpret_cast<intptr_t>(YLabelName(p->label));
    if (p->model) return YObjectQuery(p->model, YA_LabelToolhelp, 0);
    return reinterpret_cast<intptr_t>(classOf(object)->keyword);
}

intptr_t labelSearchModels(void* object, intptr_t name) {
    auto text = reinterpret_cast<const char*>(name);
    PK_ID module = moduleOf(object);
    // Searches this module first, then each module met along the model chain; a module is skipped
    // only when it equals the one just searched.
    if (PK_ID label = YLabelLookup(module, text)) return label;
    PK_ID model = part(object)->model;
    for (int depth = 0; model && depth < 0x10000;
         ++depth, model = static_cast<PK_ID>(YObjectQuery(model, YA_model, 0))) {
        PK_ID there = YIdModuleObject(model);
        if (there == module) continue;
        module = there;
        if (PK_ID label = YLabelLookup(module, text)) return label;
    }
    return 0;
}

intptr_t inheritqueryParentVecAttr(void* object, PK_ID parent) {
    YInheritPart* p = part(object);
    if (p->scope == YSCOPE_DEFAULT) return YA_DefaultVec;
    if (p->scope == YSCOPE_MODEL && parent == moduleOf(object)) return YA_ModelVec;
    return (classOf(object)->flags & YCF_MENU) ? YA_MenuVec : YA_ChildVec;
}

// The new list that YInheritSortList builds while models visit the models they derive from.
struct SortJob {
    // `from` and `count` describe the old list; `out` takes entries as they are placed, and `done`
    // counts them and must not exceed `count`.
    const PK_ID* from;
    uint16_t count;
    PK_ID* out;
    uint16_t done;
};

bool inheritqueryContains(const PK_ID* list, uint16_t count, PK_ID id) {
    for (uint16_t k = 0; k < count; ++k)
        if (list[k] == id) return true;
    return false;
}

void inheritqueryVisit(SortJob* job, PK_ID id);

intptr_t sortModels(void* object, SortJob* job) {
    PK_ID model = part(object)->model;
    if (job && model && YIdModuleBits(model) == YIdModuleBits(idOf(object)))
        inheritqueryVisit(job, model);
    return 1;
}

// Appends an entry of the old list once, after the models it derives from.
void inheritqueryVisit(SortJob* job, PK_ID id) {
    if (!inheritqueryContains(job->from, job->count, id) ||
        inheritqueryContains(job->out, job->done, id))
        return;
    if (isInherit(id)) {
        void* object = YObjectLock(id);
        YInheritPart* p = part(object);
        bool first = !(p->flags & YIF_VISITED);
        p->flags |= YIF_VISITED;
        // YIF_VISITED lets only the first visit of a top-level model descend, which ends a loop of
        // models. With A and B each the other's model, A descends to B, B meets A without
        // descending and places A, then places B; back in A, the re-check below finds A already
        // placed.
        if (first && p->scope == YSCOPE_MODEL && parentOf(object) == moduleOf(object))
            ask(object, YA_SortModels, reinterpret_cast<intptr_t>(job));
        YObjectUnlock(id, object);
        if (inheritqueryContains(job->out, job->done, id)) return;
    }
    Y_ASSERT(job->done < job->count, kModule);
    job->out[job->done++] = id;
}

void setVisited(PK_ID id, bool on) {
    if (!isInherit(id)) return;
    void* object = YObjectLock(id);
    YInheritPart* p = part(object);
    p->flags = on ? p->flags | YIF_VISITED : p->flags & ~uint32_t{YIF_VISITED};
    YObjectUnlock(id, object);
}
} // namespace

intptr_t YInheritQuery(void* object, PK_Attribute query, intptr_t arg) {
    YInheritPart* p = part(object);
    switch (query) {
    case YA_model: return modelQuery(object, arg);
    case YA_scope: return p->scope;
    case YA_label:
        // A nonzero argument points at an intptr_t that receives 1 when the label is taken from
        // the model, else 0.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = (p->flags & YIF_LABELMODEL) ? 1 : 0;
        return p->label;
    case YA_SetModSimple:
        // `.SetModComplex` answers 1 once either flag is set; `.SetModSimple` answers 1 only once
        // the complex flag is set. Otherwise the flag is set and 0 answered.
        if (p->flags & YIF_MODCOMPLEX) return 1;
        p->flags |= YIF_MODSIMPLE;
        return 0;
    case YA_SetModComplex:
        if (p->flags & (YIF_MODSIMPLE | YIF_MODCOMPLEX)) return 1;
        p->flags |= YIF_MODCOMPLEX;
        return 0;
    case YA_SortModels: sortModels(object, reinterpret_cast<SortJob*>(arg)); break;
    case YA_Destroyable:
        // Cases that break fall through to the userdata query. A nonzero argument leaves
        // `.Destroyable` to it; otherwise a default object or model with instances, or a
        // hierarchical child, answers 0.
        if (arg) break;
        if (p->scope != YSCOPE_INSTANCE && p->instances.count) return 0;
        if (p->flags & YIF_HIERCHILD) return 0;
        break;
    case YA_InstVec: return reinterpret_cast<intptr_t>(&p->instances);
    case YA_ParentVecAttr: return inheritqueryParentVecAttr(object, static_cast<PK_ID>(arg));
    case YA_ChangeScope: p->scope = static_cast<uint8_t>(arg); break;
    case YA_CheckChild:
    case YA_CheckAttr: return checkLabel(object, query, arg);
    case YA_HasExportModel:
        Y_ASSERT(p->scope != YSCOPE_INSTANCE, kModule);
        if (YHeader(object)->flags & YOH_EXPORTED) return 1;
        return p->model ? YObjectQuery(p->model, YA_HasExportModel, 0) : 0;
    case YA_CheckModel: return inheritqueryCheckModel(object, static_cast<PK_ID>(arg));
    case YA_ChildScope:
        // Children of a default object are models; the children of any other object share its
        // scope.
        return p->scope == YSCOPE_DEFAULT ? intptr_t{YSCOPE_MODEL} : intptr_t{p->scope};
    case YA_IsHierChild: return (p->flags & YIF_HIERCHILD) ? 1 : 0;
    case YA_LabelToolhelp: return labelToolhelp(object);
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) +=
            static_cast<YMemoryCounter>(p->instances.capacity * sizeof(PK_ID));
        break;
    case YA_LabelSearchModels: return labelSearchModels(object, arg);
    default: break;
    }
    return YUserdataQuery(object, query, arg);
}

int YInheritSortList(PK_ID** list, uint16_t capacity, uint16_t count) {
    // An empty list answers 0 without allocating. The new list keeps the old capacity and the old
    // one goes to YMemFree, so the caller's list must come from YMemAlloc and is replaced.
    Y_ASSERT(count <= capacity, kModule);
    if (!count) return 0;
    auto* out = static_cast<PK_ID*>(YMemAlloc(capacity * sizeof(PK_ID)));
    if (!out) return 0; // AllocFail raised; the list stays as it was
    SortJob job{*list, count, out, 0};
    // Marks left by an earlier sort are cleared first, or those models would be placed without
    // descending to their models; the marks stay set afterwards.
    for (uint16_t k = 0; k < count; ++k) setVisited(job.from[k], false);
    for (uint16_t k = 0; k < count; ++k) inheritqueryVisit(&job, job.from[k]);
    Y_ASSERT(job.done == count, kModule);
    int changed = 0;
    // Example: [B, A], with both top-level models of one module and A the model of B, becomes [A,
    // B] and answers 1.
    for (uint16_t k = 0; k < count; ++k) changed |= out[k] != job.from[k];
    YMemFree(*list);
    *list = out;
    return changed;
}
