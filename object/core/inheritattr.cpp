// Attributes of the `inherit` class: `.model` and `.HierModel` (with the children built
// from a hierarchical model), `.scope`, `.label`, `.instance` and `.parentattr`.
#include "file/error.h"
#include "object/core/idvec.h"
#include "object/core/inherit_int.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdef.h"

using namespace yinherit;

namespace {
// Asks the module object for its default object of this object's class, with the class record as
// the query argument; 0 comes back when the module has none, which newModel turns into
// DefltMissing.
PK_ID inheritattrDefaultOf(void* object) {
    return static_cast<PK_ID>(
        YObjectQuery(moduleOf(object), YA_Default, reinterpret_cast<intptr_t>(classOf(object))));
}

// The model a value names; 0 after an error.
PK_ID newModel(void* object, const YValue& v) {
    // A pending identifier goes to YInheritResolveModel, which also checks the class and the model
    // scope.
    if (v.type == DT_pending) return YInheritResolveModel(object, &v);
    if (!YTypeIsObject(v.type)) return Y_RAISE(YE_TypeClash, 0);
    // An object value of 0 picks the module's default object of the class instead of clearing the
    // model, so this path never yields a model of 0.
    if (!v.v.id) {
        PK_ID model = inheritattrDefaultOf(object);
        return model ? model : Y_RAISE(YE_DefltMissing, 0);
    }
    PK_ID model = v.v.id;
    if (!YObjectIsLive(model)) return Y_RAISE(YE_InvObjID, 0);
    if (static_cast<PK_ID>(YObjectQuery(model, YA_dialog, 0)) != YThingDialog(object))
        return Y_RAISE(YE_DialogClash, 0);
    if (YObjectClass(model) != classOf(object)) return Y_RAISE(YE_ClassClash, 0);
    return model;
}

// The children of the model that the object's own children would clash with.
bool childLabelsClash(void* object, PK_ID model) {
    YChildLabelList labels;
    // Both queries fill and read the same list, which is freed on every path; a failing
    // `.GetChildLabels` counts as a clash, and `.CheckChildLabels` is asked only after it
    // succeeded.
    bool clash = !YObjectQuery(model, YA_GetChildLabels, reinterpret_cast<intptr_t>(&labels)) ||
                 !ask(object, YA_CheckChildLabels, reinterpret_cast<intptr_t>(&labels));
    YChildLabelFree(&labels);
    return clash;
}

// One child per child of the hierarchical model, built from it; 0 at the first failure.
int buildChildren(void* object, PK_ID model) {
    // A model without a child vector builds nothing and succeeds. The walk runs over a copy; each
    // replica gets this object's module, this object as parent and its scope, and children built
    // before a failure are kept.
    auto* children = reinterpret_cast<const YIdVector*>(YObjectQuery(model, YA_ChildVec, 0));
    if (!children) return 1;
    for (PK_ID child : snapshot(*children)) {
        YCreateArgs args;
        args.model = child;
        args.module = moduleOf(object);
        args.parent = idOf(object);
        args.scope = part(object)->scope;
        args.flags = YCREATE_REPLICA;
        if (!YObjectCreate(&args)) return 0;
    }
    return 1;
}

// The label of a hierarchical object: a hierarchical child takes over whether its label
// comes from the model; one that follows an exported model of another module holds that
// model's label as a label of its own module. That label (or 0) is answered.
PK_ID hierLabel(void* object, PK_ID model) {
    YInheritPart* p = part(object);
    bool child = p->flags & YIF_HIERCHILD;
    // A hierarchical child copies only the model's YIF_LABELMODEL bit and keeps its other flags;
    // the rest runs only for a model exported by another module whose label this object takes
    // over.
    if (child)
        p->flags = (p->flags & ~uint32_t{YIF_LABELMODEL}) | (YInheritFlags(model) & YIF_LABELMODEL);
    if (!foreignExported(object, model) || !(child || (p->flags & YIF_LABELMODEL))) return 0;
    p->flags |= YIF_LABELMODEL;
    auto label = static_cast<PK_ID>(YObjectQuery(model, YA_label, 0));
    if (YInheritChainExported(model) || !label) return 0;
    // The label is found or made by name in this object's module and left unbound; e.g. an object
    // of module A following an exported model of module B labelled Ok gets A's label Ok, and that
    // ID is returned so inheritattrSetModel can set it again.
    PK_ID here = labelOfName(moduleOf(object), YLabelName(label));
    if (here) p->label = here;
    return here;
}

// A hierarchical object that changes its model drops the children built from the old one
// and builds them again from the new one.
int changeHierModel(YMessage* msg, PK_ID model) {
    void* object = msg->object;
    YInheritPart* p = part(object);
    // The cycle and child-label checks run before anything is torn down, so a refusal leaves the
    // old model and its children in place.
    if (model == p->model) return 1;
    if (!ask(object, YA_CheckModel, static_cast<intptr_t>(model)) ||
        childLabelsClash(object, model))
        return Y_RAISE(YE_InvObjID, 0);
    YUserDropOrder(object);
    leaveModel(object);
    ask(object, YA_RemoveInherited);
    // Clearing YIF_HIERMODEL makes the resent `.HierModel` message take the plain path of
    // inheritattrSetModel instead of coming back here without end.
    p->flags &= ~uint32_t{YIF_HIERMODEL};
    YMessage again = *msg;
    again.attribute = YA_HierModel;
    again.value = YValueId(model);
    // The copy goes through the class function, so a subclass handles it too; only its YV_CHANGED
    // bit is carried back to the caller's message.
    int ok = classOf(object)->classfunc(&again);
    msg->value.flags |= again.value.flags & YV_CHANGED;
    return ok;
}

int inheritattrSetModel(YMessage* msg, bool hier) {
    void* object = msg->object;
    YInheritPart* p = part(object);
    // Default objects and hierarchical children cannot take a model; an object that is already
    // hierarchical sends both `.model` and `.HierModel` through changeHierModel.
    if (p->scope == YSCOPE_DEFAULT || (p->flags & YIF_HIERCHILD))
        return Y_RAISE(YE_SetNotAllowed, 0);
    PK_ID model = newModel(object, msg->value);
    if (!model) return 0;
    if (p->flags & YIF_HIERMODEL) {
        msg->value.flags |= YV_CHANGED;
        return changeHierModel(msg, model);
    }
    bool changed = model != p->model;
    if (changed) {
        // The user attribute order is dropped before switchModel and inherited again afterwards;
        // when switchModel fails nothing else has changed, so the order is restored at once.
        if (!ask(object, YA_CheckModel, static_cast<intptr_t>(model)))
            return Y_RAISE(YE_InvObjID, 0);
        YUserDropOrder(object);
        if (!switchModel(object, model)) {
            YUserInheritOrder(object);
            return 0;
        }
        msg->value.flags |= YV_CHANGED;
    }
    int ok = 1;
    PK_ID kept = 0;
    if (hier) {
        p->flags |= YIF_HIERMODEL;
        p->flags = msg->replicated ? p->flags | YIF_HIERCHILD : p->flags & ~uint32_t{YIF_HIERCHILD};
        kept = hierLabel(object, model);
        ok = buildChildren(object, model);
    }
    if (changed) {
        // The label kept by hierLabel is set again only after propagation and the inherited
        // attribute order have run.
        YObjectPropagate(msg->id, 5);
        YUserInheritOrder(object);
        if (kept) { // the label made for a model of another module stays
            p->label = kept;
            p->flags |= YIF_LABELMODEL;
        }
    }
    return ok;
}

// An instance with a label of its own becomes a model: it leaves its parent for the
// module object. A failure puts it back.
int toModel(YMessage* msg) {
    void* object = msg->object;
    YInheritPart* p = part(object);
    if ((p->flags & YIF_HIERCHILD) || !ownsLabel(p)) return Y_RAISE(YE_CannotAssign, 0);
    PK_ID parent = parentOf(object), module = moduleOf(object);
    // The old position is noted so that a failure can put the object back there; a number of 0 or
    // less falls back to appending.
    int at = parent ? YObjectChildNumber(parent, msg->id, nullptr) : 0;
    int position = YPOS_REMOVE;
    if (parent && !YObjectSetParent(msg->id, 0, &position, 0)) return Y_RAISE(YE_CannotAssign, 0);
    // The scope changes before the module becomes the parent, because YInheritSetParentSlot
    // refuses a parent whose `.ChildScope` answer differs from the object's scope.
    ask(object, YA_ChangeScope, YSCOPE_MODEL);
    position = YPOS_APPEND;
    if (YObjectSetParent(msg->id, module, &position, 0)) {
        msg->value.flags |= YV_CHANGED;
        return 1;
    }
    // On failure the scope and the parent are restored; the result of the restoring move is not
    // checked, and the error is raised either way.
    ask(object, YA_ChangeScope, YSCOPE_INSTANCE);
    position = at > 0 ? at : YPOS_APPEND;
    if (parent) YObjectSetParent(msg->id, parent, &position, 0);
    return Y_RAISE(YE_CannotAssign, 0);
}

int inheritattrSetScope(YMessage* msg) {
    // Example: an instance set to 2 becomes a model through toModel, and set to 3 nothing happens;
    // a model accepts only 2, and a default object accepts nothing.
    if (msg->value.type != DT_integer) return Y_RAISE(YE_BadType, 0);
    int scope = msg->value.v.i;
    switch (part(msg->object)->scope) {
    case YSCOPE_DEFAULT: return Y_RAISE(YE_CannotAssign, 0);
    case YSCOPE_MODEL: return scope == YSCOPE_MODEL ? 1 : Y_RAISE(YE_BadValue, 0);
    default:
        if (scope == YSCOPE_INSTANCE) return 1;
        return scope == YSCOPE_MODEL ? toModel(msg) : Y_RAISE(YE_BadValue, 0);
    }
}

// A string, or the string of a text in the current language.
int inheritattrSetLabel(YMessage* msg) {
    void* object = msg->object;
    if (part(object)->flags & YIF_HIERCHILD) return Y_RAISE(YE_LabelHierChild, 0);
    const YValue& v = msg->value;
    // An empty string reaches YInheritSetLabel with no label, so it reverts to the model's label.
    if (v.type == DT_string) return YInheritSetLabel(object, v.v.s, 0, 0, msg, 0);
    PK_ID text = v.v.id;
    if (v.type == DT_pending) {
        text = YPendingResolve(msg->id, v.v.u, 0, 0);
        YPendingDrop(msg->id, v.v.u);
        if (!text) return Y_RAISE(YE_IdentXlat, 0);
    } else if (v.type != DT_text) {
        return Y_RAISE(YE_TypeClash, 0);
    }
    if (!text || !YObjectIsLive(text) || YObjectClass(text) != &YTextClassRec)
        return Y_RAISE(YE_NotClassText, 0);
    return YInheritSetLabel(object, YTextGetString(text), 0, 0, msg, 0);
}

int getInstance(YMessage* msg) {
    const YIdVector& list = part(msg->object)->instances;
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    if (!list.count) return Y_RAISE(YE_NoChild, 0);
    int i = msg->index.v.i;
    // The index counts from 1, so index 1 answers data[0]; an empty list raises NoChild before the
    // range is checked.
    if (i < 1 || i > list.count) return Y_RAISE(YE_IndexRange, 0);
    msg->value = YValueId(list.data[i - 1], 33);
    return 1;
}

// Names the parent's attribute that lists the object, in the same way as
// inheritqueryParentVecAttr; a model nested below another object counts as a child or a menu
// entry.
PK_Attribute parentAttr(void* object) {
    YInheritPart* p = part(object);
    if (p->scope == YSCOPE_DEFAULT) return YA_default;
    if (p->scope == YSCOPE_MODEL && parentOf(object) == moduleOf(object)) return YA_model;
    return (classOf(object)->flags & YCF_MENU) ? YA_menu : YA_child;
}

int inheritattrGet(YMessage* msg) {
    YInheritPart* p = part(msg->object);
    bool plain = msg->index.type == DT_void;
    switch (msg->attribute) {
    case YA_model:
        if (!plain) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(p->model, 33);
        return 1;
    case YA_scope:
        if (!plain) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(p->scope);
        return 1;
    case YA_count:
        // Only `.count` with the index `.instance` is answered here; any other index answers -1
        // and is left to another handler.
        if (msg->index.type != DT_attribute || msg->index.v.u != YA_instance) return -1;
        msg->value = YValueInt(p->instances.count);
        return 1;
    case YA_label:
        if (!plain) return -1;
        // A label taken from the model, or a hierarchical child's, reads as void; no label at all
        // reads as an empty string.
        if (p->flags & (YIF_LABELMODEL | YIF_HIERCHILD))
            msg->value = YValue{};
        else
            msg->value = YValueStr(p->label ? YLabelName(p->label) : "");
        return 1;
    case YA_instance: return getInstance(msg);
    case YA_parentattr:
        if (!plain) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(static_cast<int32_t>(parentAttr(msg->object)), DT_attribute);
        return 1;
    default: return -1;
    }
}

int inheritattrSet(YMessage* msg) {
    PK_Attribute attr = msg->attribute;
    bool own = attr == YA_model || attr == YA_HierModel || attr == YA_scope || attr == YA_label;
    if (!own) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (attr == YA_scope) return inheritattrSetScope(msg);
    if (attr == YA_label) return inheritattrSetLabel(msg);
    return inheritattrSetModel(msg, attr == YA_HierModel);
}

int inheritattrSetVoid(YMessage* msg) {
    if (msg->attribute != YA_label) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    // Voiding a label that is already taken over does nothing; otherwise a null text and label
    // make YInheritSetLabel revert to the model's label.
    if (part(msg->object)->flags & (YIF_LABELMODEL | YIF_HIERCHILD)) return 1;
    return YInheritSetLabel(msg->object, nullptr, 0, 0, msg, 0);
}
} // namespace

int yinherit::attributes(YMessage* msg) {
    // Any message other than get or set is treated as set void.
    if (YAttrIsUser(msg->attribute)) return -1;
    switch (msg->number) {
    case YM_GETVAL: return inheritattrGet(msg);
    case YM_SETVAL: return inheritattrSet(msg);
    default: return inheritattrSetVoid(msg);
    }
}
