// Labels of models and instances: an object's own label, the label taken over from its
// model (made again in the object's module for an exported model of another module), and
// models named by a label.
#include "file/error.h"
#include "object/core/inherit_int.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/types.h"

using namespace yinherit;

PK_ID yinherit::labelOfName(PK_ID module, const char* name) {
    if (PK_ID label = YLabelLookup(module, name)) return label;
    PK_ID label = YLabelDefine(module, name, 0, 0);
    if (label) YLabelUnbind(label, 0); // no holder: the object does not own it
    return label;
}

PK_ID yinherit::labelHere(void* object, PK_ID model, PK_ID label) {
    if (!label || !foreignExported(object, model)) return label;
    PK_ID here = YLabelTranslate(YIdModuleObject(model), label, moduleOf(object));
    return here ? here : labelOfName(moduleOf(object), YLabelName(label));
}

namespace {
void markChanged(YMessage* msg) {
    if (msg) msg->value.flags |= YV_CHANGED;
}

// Back to the label of the model (or, for a defined default object without one, a label
// made from the class keyword).
int revert(void* object, YMessage* msg) {
    YInheritPart* p = part(object);
    PK_ID model = p->model, label = 0;
    if (model) label = static_cast<PK_ID>(YObjectQuery(model, YA_label, 0));
    if (ownsLabel(p)) YLabelUnbind(p->label, idOf(object));
    const char* keyword = classOf(object)->keyword;
    if (!label && (p->flags & YIF_DEFINED) && keyword)
        label = labelOfName(moduleOf(object), keyword);
    p->label = labelHere(object, model, label);
    p->flags |= YIF_LABELMODEL;
    markChanged(msg);
    return 1;
}

// A parent that has another child or attribute of that label refuses it. A label made just
// now is carried by no object yet, which lets the child search skip most label queries.
bool parentRefuses(void* object, PK_ID label, bool made) {
    PK_ID parent = parentOf(object);
    if (!parent) return false;
    PK_ID before = made ? YChildSearchNewLabel(label) : 0;
    intptr_t isFree = YObjectQuery(parent, YA_CheckChild, static_cast<intptr_t>(label));
    if (made) YChildSearchNewLabel(before);
    if (isFree) return false;
    YReport('W', "Object '$I' has another child or attribute with label %s, ignored label", parent,
            YLabelName(label));
    return true;
}
} // namespace

int YInheritSetLabel(void* object, const char* text, PK_ID label, int fromModel, YMessage* msg,
                     int search) {
    YInheritPart* p = part(object);
    PK_ID id = idOf(object);
    bool bound = false; // bound to the object here, undone when the label is not taken
    bool made = false;  // the label is new
    if (text && *text && !label) {
        if (search) {
            label = YLabelLookup(moduleOf(object), text);
        } else {
            label = YLabelDefine(moduleOf(object), text, id, 0, &made);
            bound = label != 0;
        }
    } else if (!label) {
        return revert(object, msg);
    }
    if (!label) {
        Y_RAISE(YE_CannotAssign, 1);
        return 0;
    }
    if (fromModel) {
        if (bound) YLabelUnbind(label, id); // a label taken over is not bound to the object
        label = labelHere(object, p->model, label);
    } else if ((p->flags & YIF_LABELMODEL) || label != p->label) {
        if (parentRefuses(object, label, made)) {
            if (bound) YLabelUnbind(label, id);
            return 1;
        }
    } else {
        if (bound) YLabelUnbind(label, id); // the same label again
        return 1;
    }
    if (ownsLabel(p)) YLabelUnbind(p->label, id);
    p->label = label;
    p->flags = fromModel ? p->flags | YIF_LABELMODEL : p->flags & ~uint32_t{YIF_LABELMODEL};
    markChanged(msg);
    return 1;
}

PK_ID YInheritResolveModel(void* object, const YValue* name) {
    PK_ID id = idOf(object), model = 0;
    if (name->type == DT_pending) {
        model = YPendingResolve(id, name->v.u, 0, 0);
        YPendingDrop(id, name->v.u);
    } else if (name->type == DT_string && name->v.s) {
        PK_ID label = YLabelLookup(moduleOf(object), name->v.s);
        if (label && YLabelBoundCount(label)) model = YLabelResolve(label, 0);
    }
    if (!model || !YObjectIsLive(model)) return Y_RAISE(YE_XXXX, 0);
    if (YObjectClass(model) != classOf(object)) return Y_RAISE(YE_ClassClash, 0);
    if (YObjectQuery(model, YA_scope, 0) != YSCOPE_MODEL) return Y_RAISE(YE_NotModel, 0);
    return model;
}

int YInheritChainExported(PK_ID id) {
    for (int depth = 0; id && depth < 0x10000; ++depth) {
        if (YObjectQuery(id, YA_export, 0)) return 0;
        if (!(YInheritFlags(id) & YIF_LABELMODEL)) return 1;
        id = static_cast<PK_ID>(YObjectQuery(id, YA_model, 0));
    }
    return 1;
}
