// The attributes of every resource: `.parent` (moved to the end of the new parent's
// children), `.label` (defined in the module; a parent that has another child of that label
// refuses it) and `.self`.
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/resrc_int.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"

using namespace yresrc;

namespace {
// The ID of the object the message is about: the owner of a `.label` value's pending path and the
// object a defined label is bound to.
PK_ID resrcattrIdOf(const YMessage* msg) {
    return msg->id;
}

// The value must be of an object type and name an object. The class's own parent slot does the
// move, and the value is marked changed only when that slot succeeds.
int resrcattrSetParent(YMessage* msg) {
    const YValue& v = msg->value;
    if (!YTypeIsObject(v.type)) return Y_RAISE(YE_TypeClash, 0);
    if (!v.v.id) return Y_RAISE(YE_BadValue, 0);
    int position = YPOS_APPEND;
    void* object = msg->object;
    if (!YHeader(object)->cls->parentfunc(object, v.v.id, &position, 0)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// The text a `.label` value names; null after an error.
const char* resrcattrLabelText(YMessage* msg) {
    // A `.label` value may be a string, a text object, or a pending path that must lead to a text
    // object.
    const YValue& v = msg->value;
    PK_ID text = 0;
    switch (v.type) {
    // A null string counts as the empty text.
    case DT_string: return v.v.s ? v.v.s : "";
    case DT_text: text = v.v.id; break;
    case DT_pending:
        text = YPendingResolve(resrcattrIdOf(msg), v.v.u, 0, 0);
        // The path is dropped before its result is checked, so a path that fails to resolve does
        // not stay on the object.
        YPendingDrop(resrcattrIdOf(msg), v.v.u);
        if (!text) {
            Y_RAISE(YE_IdentXlat, 0);
            return nullptr;
        }
        break;
    default: Y_RAISE(YE_TypeClash, 0); return nullptr;
    }
    // This check also catches a `DT_text` value whose ID is 0.
    if (!text || !YObjectIsLive(text) || YObjectClass(text) != &YTextClassRec) {
        Y_RAISE(YE_NotClassText, 0);
        return nullptr;
    }
    return YTextGetString(text);
}

// Defining the label binds it to this object. When a parent refuses a new label, that new binding
// is undone and the old label stays. When the label is the same as the current one, defining it
// again adds a second binding, which the later unbind removes, leaving one binding.
int resrcattrSetLabel(YMessage* msg) {
    const char* text = resrcattrLabelText(msg);
    if (!text) return 0;
    PK_ID id = resrcattrIdOf(msg);
    PK_ID label = YLabelDefine(YIdModuleObject(id), text, id, 0);
    if (!label) {
        Y_RAISE(YE_XLabelCreateFailed, 1);
        return 0;
    }
    YResrcPart* resrc = part(msg->object);
    PK_ID parent = resrc->parent;
    if (label != resrc->label && parent &&
        !YObjectQuery(parent, YA_CheckChild, static_cast<intptr_t>(label))) {
        YReport('W', "Object '$I' has another child or attribute with label %s, ignored label",
                parent, YLabelName(label));
        YLabelUnbind(label, id);
        return 0;
    }
    if (resrc->label) YLabelUnbind(resrc->label, id); // the same label: its second binding
    if (label != resrc->label) msg->value.flags |= YV_CHANGED;
    resrc->label = label;
    return 1;
}
} // namespace

// Returns -1 for user attributes and for any attribute other than `.parent` and `.label`, so that
// the caller hands them on. Neither of the two takes an index.
int YResrcSetAttr(YMessage* msg) {
    if (YAttrIsUser(msg->attribute)) return -1;
    if (msg->attribute != YA_parent && msg->attribute != YA_label) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    return msg->attribute == YA_parent ? resrcattrSetParent(msg) : resrcattrSetLabel(msg);
}

// `.parent` of an unnamed resource gives ID 0 typed as `DT_instance`; otherwise the value takes
// the parent's own datatype. `.label` with an index returns -1, and an unset label raises an
// error.
int YResrcGetAttr(YMessage* msg) {
    if (YAttrIsUser(msg->attribute)) return -1;
    const YResrcPart* resrc = part(msg->object);
    bool plain = msg->index.type == DT_void;
    switch (msg->attribute) {
    case YA_parent:
        if (!plain) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(resrc->parent, DT_instance);
        if (resrc->parent) msg->value.type = YObjectDatatype(resrc->parent);
        return 1;
    case YA_label:
        if (!plain) return -1; // a child by label: the root class
        if (!resrc->label) return Y_RAISE(YE_AttrNotSet, 0);
        msg->value = YValueStr(YLabelName(resrc->label));
        return 1;
    case YA_self:
        if (!plain) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(resrcattrIdOf(msg), YHeader(msg->object)->cls->datatype);
        return 1;
    default: return -1;
    }
}
