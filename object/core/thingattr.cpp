// The attributes every object has, answered by the root class: get and set of the generic
// attributes, the turning of a name into a value through `.label`, forwarding through
// links, and the unknown-attribute answer.
#include <cstring>

#include "file/error.h"
#include "file/strings.h"
#include "object/core/assign.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/thing";

// The message's object is the record itself, and every record starts with the header, so the cast
// reaches the class, flags, partner and repository id.
YObjectHeader* thingattrHeader(YMessage* msg) {
    return YHeader(msg->object);
}
// A void index means the attribute was asked with no index; every fixed generic attribute below
// demands this and raises IndexType otherwise.
bool thingattrVoidIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}

// Every getter here answers through this, storing the value in the message and returning 1, the
// success result the callers pass on unchanged.
int thingattrAnswer(YMessage* msg, PK_Type type, int32_t i) {
    msg->value = YValueInt(i, type);
    return 1;
}
int answerId(YMessage* msg, PK_Type type, PK_ID id) {
    msg->value = YValueId(id, type);
    return 1;
}

// `.index`: the 1-based position in the parent's child vector.
int indexInParent(YMessage* msg) {
    // The parent and the name of the vector attribute come from the class's query slot. With no
    // parent this raises NoParent. When the class names no vector, or the parent answers none, the
    // position stays 0, which is answered as a value rather than raised. The first match wins: an
    // id in data[2] answers 3.
    YClassRecord* cls = thingattrHeader(msg)->cls;
    auto parent = static_cast<PK_ID>(cls->queryfunc(msg->object, YA_parent, 0));
    if (!parent) return Y_RAISE(YE_NoParent, 0);
    auto attr = static_cast<PK_Attribute>(cls->queryfunc(msg->object, YA_ParentVecAttr, 0));
    auto* vec = attr ? reinterpret_cast<const YIdVector*>(YObjectQuery(parent, attr, 0)) : nullptr;
    int position = 0;
    for (uint16_t k = 0; vec && k < vec->count && !position; ++k)
        if (vec->data[k] == msg->id) position = k + 1;
    return thingattrAnswer(msg, DT_integer, position);
}

// `.hierattr`: the i-th attribute that holds children, or whether an attribute is one.
int hierAttr(YMessage* msg) {
    const YClassRecord* cls = thingattrHeader(msg)->cls;
    if (msg->index.type == DT_integer) {
        int i = msg->index.v.i;
        // The integer form is 1-based: index 1 answers childAttrs[0], while 0 or anything past
        // childAttrCount raises IndexRange.
        if (i < 1 || i > cls->childAttrCount) return Y_RAISE(YE_IndexRange, 0);
        return thingattrAnswer(msg, DT_attribute, static_cast<int32_t>(cls->childAttrs[i - 1]));
    }
    if (msg->index.type != DT_attribute) return Y_RAISE(YE_IndexType, 0);
    for (unsigned k = 0; k < cls->childAttrCount; ++k)
        if (cls->childAttrs[k] == msg->index.v.u) return thingattrAnswer(msg, DT_boolean, 1);
    return thingattrAnswer(msg, DT_boolean, 0);
}

// `.childattr` and `.childindex`: where the parent holds the child named by the index.
int childPlace(YMessage* msg, bool attribute) {
    if (!YTypeIsObject(msg->index.type)) return Y_RAISE(YE_IndexType, 0);
    int second = 0;
    // The low 16 bits of the place give `.childindex`. `.childattr` takes the attribute from
    // `second`, but only when the place is nonzero; otherwise it answers 0.
    int place = YObjectChildNumber(msg->id, msg->index.v.id, &second);
    if (attribute) return thingattrAnswer(msg, DT_attribute, place ? second : 0);
    return thingattrAnswer(msg, DT_integer, place & 0xFFFF);
}

// The name an index of `.label` stands for; false with an error raised.
bool labelName(YMessage* msg, const char** name) {
    const YValue& index = msg->index;
    // Named kinds go through a text conversion, and strings are used as they are. A text or
    // instance index counts only when its class is exactly the text class, since the comparison is
    // by identity and a derived class does not match. A null name raises IndexRange.
    if (YValueNamedKind(index.type)) {
        YValue text;
        text.type = DT_string;
        if (!YValueToText(&index, &text)) return false;
        *name = text.v.s;
        return true;
    }
    switch (index.type) {
    case DT_string: *name = index.v.s; break;
    case DT_text:
    case DT_instance:
        if (index.v.id && YObjectClass(index.v.id) == &YTextClassRec) {
            *name = YTextGetString(index.v.id);
            break;
        }
        Y_RAISE(YE_IndexType, 0);
        return false;
    default: Y_RAISE(YE_IndexType, 0); return false;
    }
    if (!*name) {
        Y_RAISE(YE_IndexRange, 0);
        return false;
    }
    return true;
}

// `.label` with an index: a name turned into a value.
int thingattrLabelValue(YMessage* msg) {
    const char* name = nullptr;
    if (!labelName(msg, &name)) return 0;
    YClassRecord* cls = thingattrHeader(msg)->cls;
    // A leading '.' or ':' asks for the label itself rather than a child. The prefix is dropped
    // before the lookup: ".width" looks up "width" and answers it typed as an attribute, while
    // ":width" answers it typed as a method.
    bool member = name[0] == '.' || name[0] == ':';
    auto label = static_cast<PK_ID>(cls->queryfunc(
        msg->object, YA_LabelSearchModels, reinterpret_cast<intptr_t>(member ? name + 1 : name)));
    if (label && member)
        return thingattrAnswer(msg, name[0] == '.' ? DT_attribute : DT_method,
                               static_cast<int32_t>(label));
    if (label) {
        // A label that names no child, or no label at all, falls through to reading the name as a
        // literal value; IndexRange is raised only when that also fails.
        PK_ID child = YObjectFindChild(msg->id, label, 0, 0, 1, nullptr, 0, 0);
        if (child) return answerId(msg, YObjectDatatype(child), child);
    }
    YValue value;
    if (YValueFromText(name, &value)) {
        msg->value = value;
        return 1;
    }
    return Y_RAISE(YE_IndexRange, 0);
}

bool thingattrIsLink(YMessage* msg) {
    return thingattrHeader(msg)->cls == &YLinkClassRec;
}

// Everything a link is asked that it does not answer itself goes to its partner.
int forward(YMessage* msg) {
    YObjectHeader* h = thingattrHeader(msg);
    // Setting `.visible` to false on a link succeeds without connecting it, so hiding never loads
    // the linked module.
    if (msg->number == YM_SETVAL && msg->attribute == YA_visible && msg->value.v.i == 0) return 1;
    // One connection attempt is made; if the partner is still 0, ModNotLoaded is raised.
    if (!h->partner) YLinkConnect(h->id);
    if (!h->partner) return Y_RAISE(YE_ModNotLoaded, 0);
    const YValue* index = thingattrVoidIndex(msg) ? nullptr : &msg->index;
    if (msg->number == YM_SETVAL)
        return YObjectSetValue(h->partner, msg->attribute, &msg->qualifier, index, &msg->value, 0,
                               0, 0);
    return YObjectGetValue(h->partner, msg->attribute, &msg->qualifier, index, &msg->value, 0);
}
} // namespace

int YThingUnknownAttr(YMessage* msg, const char* what) {
    // A quiet message fails with 0 and neither reports nor raises.
    if (msg->mode & YMODE_QUIET) return 0;
    if (thingattrVoidIndex(msg))
        YReport('W', "%s: $T has no attribute $lA", what, msg->object, msg->attribute);
    else if (msg->index.type == DT_index)
        YReport('W', "%s: $T has no attribute $lA$V", what, msg->object, msg->attribute,
                &msg->index);
    else
        YReport('W', "%s: $T has no attribute $lA[$V]", what, msg->object, msg->attribute,
                &msg->index);
    return Y_RAISE(YE_UnkAttr, 0);
}

int YThingGetAttr(YMessage* msg) {
    YObjectHeader* h = thingattrHeader(msg);
    PK_Attribute attr = msg->attribute;
    // -1 marks an attribute not handled here; otherwise this holds a getter's result: 1 when
    // answered, 0 when it raised.
    int result = -1; // not a generic attribute
    // `.label` is generic only when it is not a user attribute.
    if (attr == YA_label && !YAttrIsUser(attr)) {
        result = thingattrLabelValue(msg);
    } else if (attr == YA_count) {
        // `.count` is handled only with the index `.hierattr`; any other index leaves -1, so a
        // link forwards it and other objects report it as unknown.
        if (msg->index.type == DT_attribute && msg->index.v.u == YA_hierattr)
            result = thingattrAnswer(msg, DT_integer, h->cls->childAttrCount);
    } else if (attr == YA_hierattr) {
        result = hierAttr(msg);
    } else if (attr == YA_childattr || attr == YA_childindex) {
        result = childPlace(msg, attr == YA_childattr);
    } else if (!YAttrIsUser(attr)) {
        bool known = true;
        switch (attr) {
        case YA_scope:
        case YA_dialog:
        case YA_class:
        case YA_self:
        case YA_repos_id:
        case YA_index:
        case YA_parentattr:
        case YA_module:
        case YA_export:
        case YA_link: break;
        default: known = false;
        }
        if (known && !thingattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        // An unknown attribute switches on 0, reaches default, and keeps -1.
        switch (known ? attr : 0) {
        // The root answers the same scope, 3, that YThingQuery gives for YA_scope.
        case YA_scope: result = thingattrAnswer(msg, DT_integer, 3); break;
        case YA_dialog: result = answerId(msg, 33, YThingDialog(msg->object)); break;
        case YA_class: result = thingattrAnswer(msg, DT_class, h->cls->code); break;
        case YA_self: result = answerId(msg, DT_instance, msg->id); break;
        case YA_repos_id:
            msg->value = YValueStr(h->reposId ? h->reposId : "");
            result = 1;
            break;
        case YA_index: result = indexInParent(msg); break;
        // The root class holds its child in no attribute, so `.parentattr` is 0 here.
        case YA_parentattr: result = thingattrAnswer(msg, DT_attribute, 0); break;
        case YA_module: result = answerId(msg, 33, YIdModuleObject(h->id)); break;
        case YA_export: result = thingattrAnswer(msg, DT_boolean, h->flags & YOH_EXPORTED); break;
        case YA_link: result = answerId(msg, 33, h->partner); break;
        default: break;
        }
    }
    if (result >= 0) {
        // An answered value is marked as the object's own, not inherited. A failed getter returns
        // 0 without touching the flags.
        if (result) msg->value.flags &= ~YV_INHERITED;
        return result;
    }
    if (thingattrIsLink(msg)) return forward(msg);
    return YThingUnknownAttr(msg, "getval");
}

int YThingSetAttr(YMessage* msg) {
    YObjectHeader* h = thingattrHeader(msg);
    PK_Attribute attr = msg->attribute;
    // Only these three attributes can be set at the root. Every other attribute is forwarded by a
    // link or reported as unknown.
    bool own = attr == YA_repos_id || attr == YA_export || attr == YA_link;
    if (!own) return thingattrIsLink(msg) ? forward(msg) : YThingUnknownAttr(msg, "setval");
    if (!thingattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    const YValue& v = msg->value;
    if (attr == YA_repos_id) {
        // The owned string is replaced by YAssignString. The change flag is set on every success,
        // even when the text is the same.
        if (!YAssignString(&h->reposId, &v, msg->id)) return 0;
        msg->value.flags |= YV_CHANGED;
        return 1;
    }
    if (attr == YA_export) {
        if (v.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        // Only bit 0 of the boolean is taken. With flags 0x9 and false, the result is 0x8, and the
        // change is flagged.
        uint32_t flags = (h->flags & ~YOH_EXPORTED) | (v.v.u & 1);
        if (flags != h->flags) msg->value.flags |= YV_CHANGED;
        h->flags = flags;
        return 1;
    }
    // The partner must have the same type the getter answers `.link` with. The change flag is set
    // only when the ID actually differs.
    if (v.type != 33) return Y_RAISE(YE_TypeClash, 0);
    if (h->partner != v.v.id) msg->value.flags |= YV_CHANGED;
    h->partner = v.v.id;
    return 1;
}
