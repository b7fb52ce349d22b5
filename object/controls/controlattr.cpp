// Attributes of the `control` class: the identifiers (`.uuid`, `.interfaceid`, `.name`),
// `.mode`, `.picture`, `.connect` and `.active`, the parent and the child, the enclosing
// objects, and `.verb`/`.verbtext`, which a running control does not take.
#include <cstring>

#include "file/error.h"
#include "object/controls/control_int.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/partkit.h"

using namespace ycontrol;

namespace {
// The string slot and inherited bit of an identifier attribute, or null.
char** stringSlot(YControlPart* p, PK_Attribute attribute, uint32_t* inherit) {
    // Identifier attributes map to their string slot and the flag bit that marks the value as
    // following the model. Any other attribute returns null and leaves *inherit untouched, which
    // lets the callers fall through to their own switch.
    switch (attribute) {
    case YA_uuid: *inherit = YCTL_UUID_INH; return &p->uuid;
    case YA_interfaceid: *inherit = YCTL_INTERFACEID_INH; return &p->interfaceid;
    case YA_name: *inherit = YCTL_NAME_INH; return &p->name;
    default: return nullptr;
    }
}

void changed(YMessage* msg) {
    YWsiMarkChanged(msg);
}

// An explicit set of an identifier: a non-integer index or a non-string value is refused, and the
// text is stored only when it differs from the present one.
int setString(YMessage* msg, char** slot, uint32_t inherit) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    const char* now = msg->value.v.s;
    // A null on either side counts as the empty string. Setting "" on a null slot is therefore
    // "same": nothing is allocated and no change is marked.
    const bool same = std::strcmp(now ? now : "", *slot ? *slot : "") == 0;
    if (!same && !YAssignString(slot, &msg->value, msg->id)) return 0;
    // The inherit bit is cleared even when the text is unchanged, so an explicit set always stops
    // the identifier from following the model.
    part(msg->object)->flags &= ~inherit;
    if (!same) changed(msg);
    return 1;
}

int setActive(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YControlPart* p = part(msg->object);
    const bool on = msg->value.v.i != 0;
    // Setting the state the flag already has returns at once, so no change is marked.
    if (on == ((p->flags & YCTL_ACTIVE) != 0)) return 1;
    p->flags = on ? p->flags | YCTL_ACTIVE : p->flags & ~uint32_t{YCTL_ACTIVE};
    changed(msg);
    return 1;
}

int setParent(YMessage* msg) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!YTypeIsObject(msg->value.type)) return Y_RAISE(YE_TypeClash, 0);
    // Object 0 is refused as a parent.
    if (!msg->value.v.id) return Y_RAISE(YE_BadValue, 0);
    int position = YPOS_APPEND;
    // The new parent takes the control at the append position, with 1 as the extra argument; a
    // failure returns 0 and leaves the value unflagged.
    if (!YControlSetParent(msg->object, msg->value.v.id, &position, 1)) return 0;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// `.verb` takes a rule or function, `.verbtext` a string or text, each under an item number;
// neither has an effect, and a running dialog refuses both.
int setVerb(YMessage* msg) {
    // The item number must be an integer index. The index and the value type are checked before
    // the dialog state, so a wrong type is a type clash even on a running dialog.
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const PK_Type t = msg->value.type;
    const bool fits = msg->attribute == YA_verb ? t == DT_rule || t == DT_function
                                                : t == DT_string || t == DT_text;
    if (!fits) return Y_RAISE(YE_TypeClash, 0);
    // The guard holds the id's module object only if it is live; with no live module the set
    // passes, and it returns 1 without storing anything.
    YObjectLockGuard module = YObjectLockGuard::ifLive(YIdModuleObject(msg->id));
    if (module && (YWsiFlags(module.object()) & YWSI_STARTED)) return Y_RAISE(YE_SetNotAllowed, 0);
    return 1;
}

// A new model: the parent class takes it first; a child of the model is then built under the
// control, unless it has one.
int setModel(YMessage* msg) {
    if (!passOn(msg)) return 0;
    const PK_ID self = msg->id;
    // A control that already has a child keeps it; only a childless one gets a replica.
    if (part(msg->object)->child) return 1;
    // The model is read back through a query after the parent class has stored it.
    const auto model = static_cast<PK_ID>(YObjectQuery(self, YA_model, 0));
    YObjectLockGuard held = YObjectLockGuard::ifLive(model);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YControlClassRec)) return 1;
    const PK_ID modelChild = part(held.object())->child;
    // Assigning an empty guard releases the model before its child is checked and the replica is
    // created.
    held = YObjectLockGuard();
    if (!modelChild || !YObjectIsLive(modelChild)) return 1;
    YCreateArgs args;
    args.model = modelChild;
    args.module = YIdModuleObject(self);
    args.parent = self;
    args.scope = inheritOf(msg->object)->scope;
    // The replica is built from the model's child, in this control's module and scope, with this
    // control as its parent; the result is 1 only when creation returns a non-zero object.
    args.flags = YCREATE_REPLICA;
    return YObjectCreate(&args) != 0;
}

int controlSet(YMessage* msg) {
    YControlPart* p = part(msg->object);
    uint32_t inherit = 0;
    // Identifiers are handled first; every other attribute goes through the switch and, last of
    // all, the kit.
    if (char** slot = stringSlot(p, msg->attribute, &inherit)) return setString(msg, slot, inherit);
    switch (msg->attribute) {
    case YA_parent: return setParent(msg);
    case YA_active: return setActive(msg);
    // Both the class and the hierarchy model attributes change the model, so both build the child
    // replica.
    case YA_class:
    case YA_HierModel: return setModel(msg);
    case YA_container: return Y_RAISE(YE_SetNotAllowed, 0);
    case YA_verb:
    case YA_verbtext: return setVerb(msg);
    default: return YKitSet(YControlKit, msg);
    }
}

// An identifier follows the model again (none without one).
int resetString(YMessage* msg, char** slot, uint32_t inherit) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    YControlPart* p = part(msg->object);
    // An identifier that already follows the model is left as it is.
    if (p->flags & inherit) return 1;
    auto* from = static_cast<YControlPart*>(const_cast<void*>(YKitSource(YControlKit, msg)));
    uint32_t same = 0;
    // The caller has already matched the attribute, so this slot is never null; `same` only takes
    // the unused bit.
    const char* text = *stringSlot(from, msg->attribute, &same);
    if (std::strcmp(text ? text : "", *slot ? *slot : "") != 0) {
        YValue copy = YValueStr(text);
        if (!YAssignString(slot, &copy, msg->id)) return 0;
        msg->value.flags |= YV_CHANGED;
        // The update is queued directly and is not routed through YWsiMarkChanged.
        YWsiQueueUpdate(msg->object, msg->attribute, 0, 0);
    }
    // The bit is set even when the texts matched, so later reads report the value as inherited.
    p->flags |= inherit;
    return 1;
}

int controlReset(YMessage* msg) {
    uint32_t inherit = 0;
    if (char** slot = stringSlot(part(msg->object), msg->attribute, &inherit))
        return resetString(msg, slot, inherit);
    return YKitSetVoid(YControlKit, msg);
}

// The object of a kind that encloses the control, as its parent answers it.
int enclosing(YMessage* msg) {
    // Only an unindexed read is answered. With no parent, a dead parent or a failed quiet read,
    // the answer is object 0 of type object.
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    const PK_ID parent = part(msg->object)->parent;
    YValue v = YValueId(0, DT_object);
    if (parent && YObjectIsLive(parent) &&
        !YObjectGetValue(parent, msg->attribute, nullptr, nullptr, &v, YMODE_QUIET))
        v = YValueId(0, DT_object);
    return YAnswer(msg, v);
}

YValue objectValue(PK_ID id) {
    const YClassRecord* cls = id ? YObjectClassRaw(id) : nullptr;
    // The answer carries the datatype of the object's class. Id 0, an unknown class or a class
    // datatype of 0 gives DT_object.
    return YValueId(id, cls && cls->datatype ? cls->datatype : PK_Type{DT_object});
}

int getChild(YMessage* msg) {
    const PK_ID child = part(msg->object)->child;
    if (msg->index.type == DT_integer) {
        // Only index 1 is valid, and only while a child exists. Index 2, or index 1 on a childless
        // control, raises a range error.
        if (msg->index.v.i != 1 || !child) return Y_RAISE(YE_IndexRange, 0);
    } else if (!YNoIndex(msg)) {
        return Y_RAISE(YE_IndexType, 0);
    }
    // An unindexed read answers the child, which may be object 0.
    return YAnswer(msg, objectValue(child));
}

int getString(YMessage* msg, const char* text, uint32_t inherit) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    YAnswer(msg, YValueStr(text ? text : ""));
    // The inherited flag is added after the answer has been placed in the message.
    if (part(msg->object)->flags & inherit) msg->value.flags |= YV_INHERITED;
    return 1;
}

int controlGet(YMessage* msg) {
    YControlPart* p = part(msg->object);
    uint32_t inherit = 0;
    if (char** slot = stringSlot(p, msg->attribute, &inherit))
        return getString(msg, *slot, inherit);
    switch (msg->attribute) {
    case YA_parent:
        if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        // An unset parent raises an error, whereas the enclosing-object reads answer object 0.
        if (!p->parent) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, objectValue(p->parent));
    case YA_active:
        if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        return YAnswer(msg, YValueInt((p->flags & YCTL_ACTIVE) != 0, DT_boolean));
    case YA_count:
        // Only the count of `.child` is answered. Any other count returns -1, which hands it back
        // as not one of this class's attributes.
        if (msg->index.type != DT_attribute || msg->index.v.u != YA_child) return -1;
        // The count is 1 or 0, since a control holds at most one child.
        return YAnswer(msg, YValueInt(p->child ? 1 : 0));
    case YA_window:
    case YA_groupbox:
    case YA_notepage:
    case YA_control: return enclosing(msg);
    case YA_child: return getChild(msg);
    case YA_container: {
        if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        YValue v;
        v.type = DT_pointer;
        v.v.p = reinterpret_cast<void*>(p->container);
        return YAnswer(msg, v);
    }
    case YA_verb:
    case YA_verbtext:
        if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
        // Verb reads answer an empty value for any integer item.
        return YAnswer(msg, YValue{});
    default: return YKitGet(YControlKit, msg);
    }
}
} // namespace

int ycontrol::attributes(YMessage* msg) {
    // Every message other than a set or a reset is treated as a get.
    switch (msg->number) {
    case YM_SETVAL: return controlSet(msg);
    case YM_SETVOID: return controlReset(msg);
    default: return controlGet(msg);
    }
}
