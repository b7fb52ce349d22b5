// Shadow members: the meta attributes that turn a member into a window onto an attribute
// of another object and set what it shows.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
// Zeroes the cached target before dropping the owner's reference to it. YUserShadowResolve returns
// a nonzero resolved object without looking again, so any change to the object or to the relative
// flag must come through here.
void usershadowDropResolved(PK_ID owner, YShadowDesc* d) {
    if (PK_ID resolved = d->resolved) {
        d->resolved = 0;
        YObjectUnref(resolved, owner);
    }
}

// Reads the shadow meta attributes. A member not in shadow form reads as object 0 and relative
// false, while its attribute and index raise AttrGetProhib. A value is marked inherited when the
// member was found on a model or its descriptor was copied from one.
int getShadow(YMessage* msg, YUserAttrEntry* e, const YUserAttrSearch& search) {
    YShadowDesc* d = shapeOf(e) == YUA_SHADOW ? shadow(e) : nullptr;
    bool inherited = (search.flags & YUS_ONMODEL) || (d && (d->flags & YSH_INHERITED));
    switch (msg->attribute) {
    case YA_shadowobject:
        msg->value = YValueId(d && YTypeIsObject(d->objectType) ? d->object.id : 0);
        break;
    case YA_shadowinstance:
        msg->value = YValueInt(d && (d->flags & YSH_RELATIVE), DT_boolean);
        break;
    case YA_shadowattr:
        if (!d) return Y_RAISE(YE_AttrGetProhib, 0);
        msg->value = YValueInt(static_cast<int32_t>(d->attribute), DT_attribute);
        break;
    default:
        if (!d) return Y_RAISE(YE_AttrGetProhib, 0);
        // Reached for `.shadowindex`, which hands back the stored index as it is.
        msg->value = YValue{0, d->indexType, d->index};
    }
    if (inherited) msg->value.flags |= YV_INHERITED;
    return 1;
}

// `.shadowobject`: makes, re-points or ends a shadow.
int usershadowSetObject(YMessage* msg, YUserAttrEntry* e) {
    YValue& v = msg->value;
    // Only an object, pending or deferred value can name a shadow.
    bool objectKind = YTypeIsObject(v.type) || v.type == DT_pending || v.type == DT_deferred;
    if (!objectKind) return Y_RAISE(YE_TypeClash, 0);
    // A keyed member, or an indexed one with two or more elements, cannot become a shadow; count 0
    // or 1 can.
    if (shapeOf(e) == YUA_KEYED || (shapeOf(e) == YUA_INDEXED && e->count > 1))
        return Y_RAISE(YE_ShadowAttr, 0);
    // A null object leaves an indexed member untouched and turns a shadow back into an indexed
    // member.
    bool null = YTypeIsObject(v.type) && v.v.id == 0;
    if (shapeOf(e) == YUA_INDEXED) {
        if (null) return 1;
        if (!reshape(msg->id, e, YUA_SHADOW, DT_void, 1)) return 0;
        v.flags |= YV_CHANGED;
    } else if (null) {
        if (!reshape(msg->id, e, YUA_INDEXED, DT_void, 1)) return 0;
        v.flags |= YV_CHANGED;
        return 1;
    }
    YShadowDesc* d = shadow(e);
    // The change bit from a reshape is put back after the assignment, so the reshape is still
    // reported.
    uint32_t changed = v.flags & YV_CHANGED;
    if (!YValueAssign(msg->id, &d->objectType, &d->object, &v, 0)) return 0;
    v.flags |= changed;
    usershadowDropResolved(msg->id, d);
    return 1;
}

int setSetting(YMessage* msg, YShadowDesc* d) {
    YValue& v = msg->value;
    switch (msg->attribute) {
    case YA_shadowattr:
        if (v.type != DT_attribute) return Y_RAISE(YE_TypeClash, 0);
        if (d->attribute != v.v.u) v.flags |= YV_CHANGED;
        d->attribute = v.v.u;
        return 1;
    case YA_shadowindex: return YValueAssign(msg->id, &d->indexType, &d->index, &v, 0);
    default: {
        if (v.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
        // Example: true on flags without YSH_RELATIVE adds it and reports a change; true again
        // changes nothing but still drops the cached target.
        uint32_t flags = v.v.i ? d->flags | YSH_RELATIVE : d->flags & ~uint32_t{YSH_RELATIVE};
        if (flags != d->flags) v.flags |= YV_CHANGED;
        d->flags = flags;
        usershadowDropResolved(msg->id, d);
        return 1;
    }
    }
}

// A member whose form now differs from its model's stops following the model.
void checkForm(void* object, YUserAttrEntry* e) {
    YUserAttrSearch search;
    YObjectLockGuard model;
    YUserAttrEntry* m = findOnModels(object, e->attribute, &search, &model);
    // A member that keeps YUA_FOLLOWS is left out of child labels and removed with inherited
    // members, so one with a different form must lose it.
    if (m && shapeOf(m) != shapeOf(e)) e->flags &= ~YUA_FOLLOWS;
}
} // namespace

int yuser::copyShadow(PK_ID owner, YUserAttrEntry* e, YUserAttrEntry* from, PK_ID model) {
    YShadowDesc* d = shadow(e);
    YShadowDesc* src = shadow(from);
    // Only the relative bit comes from the model; other flags stay, and the copy is marked
    // inherited.
    d->flags = (d->flags & ~uint32_t{YSH_RELATIVE}) | (src->flags & YSH_RELATIVE) | YSH_INHERITED;
    d->attribute = src->attribute;
    usershadowDropResolved(owner, d);
    YValue object{0, src->objectType, src->object};
    YValue index{0, src->indexType, src->index};
    // The index is assigned only if the object assignment succeeds.
    return YValueAssign(owner, &d->objectType, &d->object, &object, model) &&
           YValueAssign(owner, &d->indexType, &d->index, &index, model);
}

int yuser::shadowMeta(YMessage* msg) {
    YUserAttrSearch search;
    bool set = msg->number == YM_SETVAL;
    // The count taken before the lookup is what dropNew gets when a set fails.
    int members = part(msg->object)->memberCount;
    YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, set, set);
    if (!e) return 0;
    if (!set) return getShadow(msg, e, search);
    int ok = 0;
    if (msg->attribute == YA_shadowobject)
        ok = usershadowSetObject(msg, e);
    else if (shapeOf(e) != YUA_SHADOW)
        ok = Y_RAISE(YE_ShadowAttr, 0);
    else
        ok = setSetting(msg, shadow(e));
    if (!ok) {
        dropNew(msg->object, members);
        return 0;
    }
    // After a successful set the descriptor is the object's own, so getShadow stops marking it
    // inherited.
    if (shapeOf(e) == YUA_SHADOW) shadow(e)->flags &= ~uint32_t{YSH_INHERITED};
    checkForm(msg->object, e);
    PK_Attribute attr = e->attribute;
    YUserPropagateDef(msg->object, attr);
    return 1;
}
