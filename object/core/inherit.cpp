// The `inherit` class: creation of default objects, models and instances, the model link
// and the instance lists, and the messages that pass changes from models to instances or
// hand instances on when their model goes.
#include "object/core/inherit.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/inherit_int.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/types.h"
#include "object/core/userdef.h"

using namespace yinherit;

namespace {
bool inList(const YIdVector* vec, PK_ID id) {
    for (uint16_t k = 0; k < vec->count; ++k)
        if (vec->data[k] == id) return true;
    return false;
}

// Adds the object to the instance list of a model (links keep none); 0 after AllocFail.
// An object is in the list of the model it names and in no other, and switchModel joins
// only a model it did not name, so the list is not searched first: a default object is the
// model of every instance of its class, and its list can be long.
int joinList(PK_ID model, PK_ID id) {
    if (!isInherit(model)) return 1;
    void* object = YObjectLock(model);
    int ok = YIdVecInsert(&part(object)->instances, nullptr, id, YPOS_APPEND);
    YObjectUnlock(model, object);
    return ok;
}

// Instances mostly go newest first (a module is deleted from its end), so the search starts
// at the end of the list.
void leaveList(PK_ID model, PK_ID id) {
    if (!isInherit(model)) return;
    void* object = YObjectLock(model);
    YIdVecRemoveLast(&part(object)->instances, nullptr, id);
    YObjectUnlock(model, object);
}

// Gives up a half-made object.
void* inheritAbandon(PK_ID id, void* object) {
    YObjectDelete(id, 0, 1, 0, 1);
    YObjectUnlock(id, object);
    return nullptr;
}
} // namespace

int yinherit::switchModel(void* object, PK_ID model) {
    YInheritPart* p = part(object);
    PK_ID id = idOf(object), old = p->model;
    if (model == old) return 1;
    if (model && !joinList(model, id)) return 0;
    if (model) YObjectRef(model, id);
    p->model = model;
    if (old) {
        leaveList(old, id);
        YObjectUnref(old, id);
    }
    return 1;
}

void yinherit::leaveModel(void* object) {
    switchModel(object, 0);
}

void* YInheritCreate(YCreateArgs* args) {
    YClassRecord* cls = args->cls;
    Y_ASSERT(cls->instanceSize, kModule);
    void* object = YThingCreate(args);
    if (!object) return nullptr;
    PK_ID id = idOf(object);
    YInheritPart* p = part(object);
    int position = YPOS_APPEND;
    if (args->parent && !YObjectSetParent(id, args->parent, &position, 0))
        return inheritAbandon(id, object);
    if (p->scope == YSCOPE_DEFAULT) {
        p->flags &= ~YIF_LABELMODEL; // a default object's label is its own
    } else {
        Y_ASSERT(p->scope == YSCOPE_MODEL || p->scope == YSCOPE_INSTANCE, kModule);
        // The named model comes later (`.HierModel`); first the model it derives from.
        auto ofClass = reinterpret_cast<intptr_t>(cls);
        auto first = static_cast<PK_ID>(
            args->model ? YObjectQuery(args->model, YA_model, ofClass)
                        : YObjectQuery(YIdModuleObject(id), YA_Default, ofClass));
        if (!first) {
            Y_RAISE(YE_DefltMissing, 0);
            return inheritAbandon(id, object);
        }
        Y_ASSERT(YObjectClass(first) == cls, kModule);
        if (!switchModel(object, first)) return inheritAbandon(id, object);
        YObjectPropagate(id, 5);
    }
    if (!YInheritSetLabel(object, args->name, 0, 0, nullptr, 0)) return inheritAbandon(id, object);
    return object;
}

int YInheritDefine(PK_ID id, const char* name) {
    void* object = YObjectLock(id);
    YInheritPart* p = part(object);
    Y_ASSERT(p->scope == YSCOPE_DEFAULT, kModule);
    int ok = 0;
    if (p->flags & YIF_DEFINED) {
        YReport('E', "$T is already defined", object);
    } else {
        p->flags |= YIF_DEFINED;
        // Without a name a default object that has a label keeps it.
        ok = (!name && p->label) || YInheritSetLabel(object, name, 0, 0, nullptr, 0);
        if (!ok) p->flags &= ~YIF_DEFINED;
    }
    YObjectUnlock(id, object);
    return ok;
}

uint32_t YInheritFlags(PK_ID id) {
    // An object that something holds is read in place: a lock and unlock would change nothing.
    if (void* held = YObjectPeek(id))
        return YClassDerives(classOf(held), &YInheritClassRec) ? part(held)->flags : 0;
    if (!isInherit(id)) return 0;
    void* object = YObjectLock(id);
    uint32_t flags = part(object)->flags;
    YObjectUnlock(id, object);
    return flags;
}

void YUserAttrInitOrder(PK_ID id) {
    void* object = YObjectLock(id);
    YUserInheritOrder(object);
    YObjectUnlock(id, object);
}

// --- the list of `.GetChildLabels` ----------------------------------------------------------

int YChildLabelAdd(YChildLabelList* list, PK_ID label, uint8_t kind) {
    if (list->count == list->capacity) {
        auto capacity = static_cast<uint16_t>(list->capacity + 16);
        if (capacity < list->capacity) return Y_RAISE(YE_IndexRange, 0);
        void* items = YMemRealloc(list->items, capacity * sizeof(YChildLabel));
        if (!items) return 0;
        list->items = static_cast<YChildLabel*>(items);
        list->capacity = capacity;
    }
    list->items[list->count++] = YChildLabel{label, kind};
    return 1;
}

bool YChildLabelHas(const YChildLabelList* list, PK_ID label) {
    for (uint16_t k = 0; label && k < list->count; ++k)
        if (YLabelEqual(list->items[k].label, label)) return true;
    return false;
}

void YChildLabelFree(YChildLabelList* list) {
    YMemFree(list->items);
    *list = YChildLabelList{};
}

// --- messages -------------------------------------------------------------------------------

namespace {
// A change of the model reaches the object's label while it follows the model's.
int inheritPropagate(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    if (void* model = msg->modelObject) {
        if (msg->state > 1)
            p->flags = (p->flags & ~uint32_t{YIF_LABELXMOD}) | (part(model)->flags & YIF_LABELXMOD);
        if (p->flags & (YIF_LABELMODEL | YIF_HIERCHILD)) {
            PK_ID label = part(model)->label;
            if (label && foreignExported(msg->object, msg->modelId)) {
                label = labelHere(msg->object, msg->modelId, label);
                p->flags |= YIF_LABELXMOD;
            }
            p->label = label;
        }
    }
    int result = YUserdataClassFunc(msg);
    // Defaults and models pass it on: a set as kind 3, kinds 2 and 3 as kind 2.
    uint32_t kind = msg->state == 1 ? 3 : (msg->state == 2 || msg->state == 3) ? 2 : 0;
    if (p->scope == YSCOPE_INSTANCE || !kind) return result;
    for (PK_ID instance : snapshot(p->instances))
        if (YObjectIsLive(instance) && !YObjectIsDying(instance)) YObjectPropagate(instance, kind);
    return result;
}

// An instance that stays listed although it could not be handed on forgets the model.
void inheritForget(PK_ID model, YInheritPart* p, PK_ID instance) {
    if (isInherit(instance)) {
        void* other = YObjectLock(instance);
        if (part(other)->model == model) leaveModel(other);
        YObjectUnlock(instance, other);
    }
    if (inList(&p->instances, instance)) YIdVecRemove(&p->instances, nullptr, instance, nullptr);
}

// An object that goes hands its instances on to its own model. An instance whose children
// were built from it goes along, and every instance when there is no model to hand on to
// (or when the instance refuses it). An instance that goes hands its own instances on to
// this object, so the walk repeats until no live instance is left.
void handOn(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    PK_ID grand = p->model;
    for (bool again = true; again;) {
        again = false;
        for (PK_ID instance : snapshot(p->instances)) {
            if (!YObjectIsLive(instance) || YObjectIsDying(instance) || isLink(instance)) continue;
            again = true;
            if (grand && !(YInheritFlags(instance) & YIF_HIERMODEL)) {
                YValue value = YValueId(grand);
                if (YObjectSetValue(instance, YA_model, nullptr, nullptr, &value, 0, 0, 0) &&
                    !inList(&p->instances, instance))
                    continue;
            }
            msg->resultWord += static_cast<uint32_t>(YObjectRefCount(instance));
            YObjectDelete(instance, 0, 1, 0, 1);
        }
    }
    for (PK_ID instance : snapshot(p->instances)) inheritForget(msg->id, p, instance);
}

int inheritReleaseRefs(YMessage* msg) {
    int result = YUserdataClassFunc(msg);
    if (part(msg->object)->instances.count) handOn(msg);
    leaveModel(msg->object);
    return result;
}

int inheritReleaseData(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    Y_ASSERT(p->instances.count == 0, kModule);
    if (ownsLabel(p) && YObjectIsLive(YIdModuleObject(p->label))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
    YUserdataClassFunc(msg);
    return 1;
}

// The model replaced: by the new ID, or when that is 0 by the old model's own model; an
// object left without a model goes.
int inheritRemap(YMessage* msg) {
    int result = YUserdataClassFunc(msg);
    YInheritPart* p = part(msg->object);
    PK_ID old = p->model;
    bool hit = old && msg->oldId != msg->newId &&
               (old == msg->oldId || (msg->mode && YObjectIsDying(old)));
    if (!hit) return result;
    PK_ID next = old == msg->oldId && msg->newId
                     ? msg->newId
                     : static_cast<PK_ID>(YObjectQuery(old, YA_model, 0));
    if (!switchModel(msg->object, next)) leaveModel(msg->object);
    ++msg->resultWord;
    if (part(msg->object)->model)
        YObjectPropagate(msg->id, 2);
    else
        YObjectDelete(msg->id, 0, 1, 0, 1);
    return result;
}

PK_ID inheritRebased(PK_ID id, PK_ID bits) {
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

void inheritRebase(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    p->label = inheritRebased(p->label, msg->moduleBits);
    p->model = inheritRebased(p->model, msg->moduleBits);
    for (uint16_t k = 0; k < p->instances.count; ++k)
        p->instances.data[k] = inheritRebased(p->instances.data[k], msg->moduleBits);
}

// Links and the objects behind them swap places in the model and the instance list; on a
// disconnect an object whose model is a link goes, except while its module's imports are
// only detached for a write: the module is written whole and runs on afterwards. The model
// is a counted reference, and a model that goes back to its link no longer has the object
// among its instances; the instance list holds no references.
void inheritRebind(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    if (p->model) YLinkRebind(&p->model, msg->id, msg, 1, 1);
    for (uint16_t k = 0; k < p->instances.count; ++k)
        YLinkRebind(&p->instances.data[k], msg->id, msg, 0, 0);
    if (msg->arg3 == 0 && isLink(p->model) && !YModuleDetaching())
        YObjectDelete(msg->id, 0, 0, 0, 1);
}

void inheritMarkImports(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    if (p->model) YLinkMarkImport(p->model);
    for (PK_ID instance : snapshot(p->instances)) YLinkMarkImport(instance);
}

void inheritDropForeign(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    PK_ID own = YIdModuleBits(msg->id);
    if (p->model && YIdModuleBits(p->model) != own) leaveModel(msg->object);
    if (p->label && YIdModuleBits(p->label) != own) p->label = 0;
}
} // namespace

int YInheritClassFunc(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        *p = YInheritPart{};
        p->flags = YIF_LABELMODEL;
        p->scope = static_cast<uint8_t>(msg->scope);
        break;
    case YM_DESTROY:
        Y_ASSERT(p->instances.count == 0, kModule);
        YIdVecClear(&p->instances, nullptr);
        break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        if (int handled = attributes(msg); handled >= 0) return handled;
        break;
    case YM_PROPAGATE: return inheritPropagate(msg);
    case YM_REMAP: return inheritRemap(msg);
    case YM_RELEASEDATA: return inheritReleaseData(msg);
    case YM_RELEASEREFS: return inheritReleaseRefs(msg);
    case YM_FINISH:
        if (p->model && YIdModuleBits(p->model) != YIdModuleBits(msg->id)) {
            YObjectFinish(p->model, 1, 0);
            YObjectPropagate(msg->id, 2);
        }
        break;
    case YM_REBASE: inheritRebase(msg); break;
    case YM_REBIND: inheritRebind(msg); break;
    case YM_MARKIMPORTS: inheritMarkImports(msg); break;
    case YM_DROPFOREIGN: inheritDropForeign(msg); break;
    default: break;
    }
    return YUserdataClassFunc(msg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YInheritClassRec = {
    .parent = &YUserdataClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YInheritObject),
    .code = YCode('i', 'h'),
    .name = "inherit",
    .flags = YCF_INSTANCES,
    .fields = YInheritFields,
    .fieldCount = YINHERIT_FIELDS,
    .createfunc = YInheritCreate,
    .classfunc = YInheritClassFunc,
    .printidfunc = YInheritPrintId,
    .queryfunc = YInheritQuery,
    .parentfunc = YInheritSetParent,
};
