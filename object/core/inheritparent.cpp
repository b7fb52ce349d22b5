// Models and instances in the tree: the checks before one moves to another parent, the
// hierarchical children that instances rebuild or move when a model's child moves, and
// the identification of a model or instance in messages and scripts.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/inherit_int.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/core/types.h"

using namespace yinherit;

namespace {
// The child of `holder` built from `model` as a hierarchical child, 0 when none.
PK_ID counterpart(PK_ID holder, PK_ID model) {
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(holder, YA_ChildVec, 0));
    for (uint16_t k = 0; children && k < children->count; ++k) {
        PK_ID child = children->data[k];
        if ((YInheritFlags(child) & YIF_HIERCHILD) &&
            static_cast<PK_ID>(YObjectQuery(child, YA_model, 0)) == model)
            return child;
    }
    return 0;
}

// Instances of the parent that build their children from it follow the moved child: a
// new parent gets a child built in each, a new position moves each one's counterpart.
void followInInstances(void* object, PK_ID parent, int position, bool newParent) {
    auto* list = reinterpret_cast<const YIdVector*>(YObjectQuery(parent, YA_InstVec, 0));
    if (!list) return;
    for (PK_ID instance : snapshot(*list)) {
        if (!YObjectIsLive(instance) || !(YInheritFlags(instance) & YIF_HIERMODEL)) continue;
        PK_ID child = 0;
        if (newParent) {
            YCreateArgs args;
            args.model = idOf(object);
            args.module = YIdModuleObject(instance);
            args.parent = instance;
            args.scope = static_cast<int32_t>(YObjectQuery(instance, YA_scope, 0));
            args.flags = YCREATE_REPLICA;
            child = YObjectCreate(&args);
        } else {
            child = counterpart(instance, idOf(object));
        }
        int at = position;
        if (child) YObjectSetParent(child, instance, &at, 0);
    }
}
} // namespace

int YInheritSetParentSlot(void* object, PK_ID* slot, PK_ID parent, int* position,
                          intptr_t checked) {
    YInheritPart* p = part(object);
    if (checked && (p->flags & YIF_HIERMODEL) && (p->flags & YIF_HIERCHILD))
        return Y_RAISE(YE_CantParent, 0);
    if (*position != YPOS_REMOVE && parent &&
        (YObjectQuery(parent, YA_scope, 0) == YSCOPE_DEFAULT ||
         YObjectQuery(parent, YA_ChildScope, p->scope) != p->scope))
        return Y_RAISE(YE_CantParent, 0);
    PK_ID before = parentOf(object);
    int ok = slot ? YThingSetParent(object, slot, parent, position)
                  : YThingParentSlot(object, parent, position, checked);
    // A default or model with a model of its own takes its instances' children along.
    if (!ok || *position == YPOS_REMOVE || !parent || p->scope == YSCOPE_INSTANCE || !p->model)
        return ok;
    bool moved = parent != before;
    if (moved) YObjectDeleteList(&p->instances);
    if (parent != moduleOf(object)) followInInstances(object, parent, *position, moved);
    return ok;
}

int YInheritSetParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    return YInheritSetParentSlot(object, nullptr, parent, position, arg);
}

// --- identification -------------------------------------------------------------------------

namespace {
void printScope(YInheritPart* p, YStream* s) {
    switch (p->scope) {
    case YSCOPE_DEFAULT: YStreamPuts(s, "default "); break;
    case YSCOPE_MODEL: YStreamPuts(s, "model "); break;
    case YSCOPE_INSTANCE: break;
    default: YStreamPuts(s, "<Bad scope> "); break;
    }
}

// The class, or the hierarchical model, that an object is identified by. The model is
// written with flags 1, 2, 8, 0x10 and 0x40 cleared and 0x20 set (and 0x204 cleared under
// 0x200); an object that is no hierarchical child adds flag 2 (its model's path), a
// hierarchical child writes '.' first.
void printKind(void* object, unsigned flags, YStream* s) {
    YInheritPart* p = part(object);
    PK_ID model = p->model;
    if (!(p->flags & YIF_HIERMODEL) || !model) {
        YStreamPrintf(s, "%s ", classOf(object)->name);
        return;
    }
    unsigned reduced = (flags & ~0x5Bu) | 0x20;
    if (flags & 0x200) reduced &= ~0x204u;
    if (p->flags & YIF_HIERCHILD)
        YStreamPutc(s, '.');
    else
        reduced |= 0x2;
    bool foreign = YIdModuleBits(model) != YIdModuleBits(idOf(object));
    bool exported = YObjectQuery(model, YA_export, 0);
    bool byClass =
        ((flags & 0x40) || (foreign && !exported)) && (!(flags & 0x40) || !exported || foreign);
    if (byClass) {
        YClassRecord* cls = YObjectClass(model); // a link tells the class it stands for
        YStreamPuts(s, cls ? cls->name : classOf(object)->name);
    } else if (foreign) {
        YObjectPrintId(model, reduced, s);
    } else {
        void* held = YObjectLock(model);
        classOf(held)->printidfunc(held, reduced, s, 0);
        YObjectUnlock(model, held);
    }
    YStreamPutc(s, ' ');
}

// Whether a bare label means the object, found without raising (a print must leave the
// error stack alone): the object is the one bound object that is not a link.
bool meansObject(PK_ID label, PK_ID id) {
    if (!label || !YObjectIsLive(YIdModuleObject(label))) return false;
    int bound = YLabelBoundCount(label), others = 0;
    bool found = false;
    for (int k = 1; k <= bound; ++k) {
        PK_ID o = YLabelResolve(label, k);
        if (o == id)
            found = true;
        else if (o && !isLink(o))
            ++others;
    }
    return found && !others;
}

// The parent is written first: with flag 1, or with flag 2 when the label alone does not
// name the object (taken from the model, bound to others, or hidden by a rule variable).
bool qualify(void* object, unsigned flags, PK_ID parent, PK_ID rule) {
    if (!parent) return false;
    if (flags & 0x1) return true;
    if (!(flags & 0x2)) return false;
    YInheritPart* p = part(object);
    if ((p->flags & YIF_LABELMODEL) && p->scope != YSCOPE_DEFAULT) return true;
    if (!meansObject(p->label, idOf(object))) return true;
    return rule && YRuleFindVar(rule, moduleOf(object), p->label);
}
} // namespace

int YInheritPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    YInheritPart* p = part(object);
    if (flags & 0x8) printScope(p, s);
    if (flags & 0x50)
        printKind(object, flags, s);
    else if (flags & 0x4)
        YStreamPrintf(s, "%s ", classOf(object)->name);
    bool fromModel = p->flags & YIF_LABELMODEL;
    const char* text = p->label && (!fromModel || (flags & 0x123)) ? YLabelName(p->label) : "";
    PK_ID parent = parentOf(object);
    bool qualified = qualify(object, flags, parent, rule);
    if (qualified) {
        YObjectPrintId(parent, flags & ~0x4u, s);
        YStreamPutc(s, '.');
    }
    YStreamPuts(s, text);
    // With the path or flag 0x20, a label taken from the model or none is followed by the
    // object's number among the parent's children of that label (1 at least when empty).
    bool empty = !*text;
    if (parent && (qualified || (flags & 0x20)) && (fromModel || empty)) {
        int number = YObjectChildIndex(parent, idOf(object), static_cast<intptr_t>(p->label));
        YStreamPrintf(s, ":[%d]", empty && !number ? 1 : number);
    }
    return 1;
}
