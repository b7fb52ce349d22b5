// Values of user-defined attributes: reading with the fall-backs to element 0 and to the
// models, writing and resetting the indexed and shadow forms, and the range form.
#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/evservices.h"
#include "object/core/link.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"

using namespace yuser;

namespace {
// The element an index names: 0..`.count`; -1 after an error (raised unless quiet).
int elementIndex(const YUserAttrEntry* e, const YValue* index, int quiet) {
    if (!index || index->type == DT_void) return 0;
    if (index->type != DT_integer) return quiet ? -1 : (Y_RAISE(YE_IndexType, 0), -1);
    int last = e->count ? e->count - 1 : 0;
    if (index->v.i < 0 || index->v.i > last) return quiet ? -1 : (Y_RAISE(YE_IndexRange, 0), -1);
    return index->v.i;
}

// The member's owner, locked for the time of a read when it is not the object itself.
struct Owner {
    void* object;
    YObjectLockGuard held;
    Owner(void* self, const YUserAttrSearch* search) : object(self) {
        if (search && search->owner && search->owner != idOf(self)) {
            held = YObjectLockGuard::tryLock(search->owner);
            object = held.object();
        }
    }
};

YValue slotValue(const YTypedSlot& slot) {
    return YValue{0, slot.type, slot.v};
}

// Element i of the same member up the owner's model chain, as long as the members follow
// their models, without falling back to element 0; 0 when none is set.
int chainElement(void* owner, const YUserAttrEntry* e, int i, YValue* result) {
    YUserAttrSearch search;
    YObjectLockGuard model;
    YUserAttrEntry* m = findOnModels(owner, e->attribute, &search, &model);
    if (!m) return 0;
    if (shapeOf(m) != YUA_INDEXED) {
        YValue index = YValueInt(i);
        return YUserAttrGet(model.object(), m, &index, result, &search, 1);
    }
    if (i < m->count && slots(m)[i].type != DT_void) {
        *result = slotValue(slots(m)[i]);
        return 1;
    }
    return (m->flags & YUA_FOLLOWS) && chainElement(model.object(), m, i, result);
}

// Element 0 of the same member on the owner's models, with its own fall-backs.
int modelDefault(void* owner, const YUserAttrEntry* e, YValue* result) {
    YUserAttrSearch search;
    YObjectLockGuard model;
    YUserAttrEntry* m = findOnModels(owner, e->attribute, &search, &model);
    return m && YUserAttrGet(model.object(), m, nullptr, result, &search, 1);
}

int indexedGet(void* object, YUserAttrEntry* e, const YValue* index, YValue* result,
               const YUserAttrSearch* search, int quiet) {
    int i = elementIndex(e, index, quiet);
    if (i < 0) return 0;
    *result = YValue{};
    if (!e->count) return 1;
    if (slots(e)[i].type != DT_void) {
        *result = slotValue(slots(e)[i]);
        if (search && (search->flags & YUS_ONMODEL)) result->flags |= YV_INHERITED;
        return 1;
    }
    Owner owner(object, search);
    const YTypedSlot zero = slots(e)[0]; // a copy: the entry may move below
    bool follows = (e->flags & YUA_FOLLOWS) && owner.object;
    if (follows && i > 0 && chainElement(owner.object, e, i, result)) {
    } else if (zero.type != DT_void) {
        *result = slotValue(zero);
    } else if (!follows || !modelDefault(owner.object, e, result)) {
        *result = YValue{};
    }
    result->flags |= YV_INHERITED;
    return 1;
}

YShadowDesc* usableShadow(YUserAttrEntry* e, const YValue* index, YValue* use) {
    YShadowDesc* desc = shadow(e);
    if (desc->flags & YSH_BUSY) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    bool given = index && index->type != DT_void;
    if (given && desc->indexType != DT_void) {
        Y_RAISE(YE_IndexType, 0);
        return nullptr;
    }
    *use = given ? *index : YValue{0, desc->indexType, desc->index};
    return desc;
}

// The object a shadow reads and writes; 0 after an error.
PK_ID shadowTarget(void* object, YUserAttrEntry* e, YShadowDesc* desc) {
    // A stored label path is resolved first; a relative shadow finds its object in the
    // holder's tree (its failure, NoParent or InvObjID, stands).
    bool relative = desc->flags & YSH_RELATIVE;
    bool stored = (YTypeIsObject(desc->objectType) && desc->object.id) ||
                  desc->objectType == DT_pending || desc->objectType == DT_deferred;
    PK_ID target = stored ? YLinkTarget(YUserShadowResolve(object, e)) : 0;
    if (!target && (!stored || !relative || !YErrorStackCount())) Y_RAISE(YE_XXXX, 0);
    return target;
}

int shadowGet(void* object, YUserAttrEntry* e, const YValue* index, YValue* result, int quiet) {
    YValue use;
    YShadowDesc* desc = usableShadow(e, index, &use);
    PK_ID target = desc ? shadowTarget(object, e, desc) : 0;
    if (!target) return 0;
    PK_Type datatype = e->datatype; // the entry may move while the shadow is read
    const YValue* at = use.type == DT_void ? nullptr : &use;
    desc->flags |= YSH_BUSY;
    int ok = YObjectGetValue(target, desc->attribute, nullptr, at, result,
                             quiet ? uint32_t{YMODE_QUIET} : 0u);
    desc->flags &= ~YSH_BUSY;
    if (ok && !acceptValue(result, datatype)) return Y_RAISE(YE_BadType, 0);
    return ok;
}

int shadowSet(void* object, YUserAttrEntry* e, const YValue* index, YValue* value) {
    YValue use;
    YShadowDesc* desc = usableShadow(e, index, &use);
    PK_ID target = desc ? shadowTarget(object, e, desc) : 0;
    if (!target) return 0;
    const YValue* at = use.type == DT_void ? nullptr : &use;
    desc->flags |= YSH_BUSY;
    int ok = YObjectSetValue(target, desc->attribute, nullptr, at, value, 0, 0, 1);
    desc->flags &= ~YSH_BUSY;
    return ok;
}
} // namespace

int YUserAttrGet(void* object, YUserAttrEntry* e, const YValue* index, YValue* result,
                 const YUserAttrSearch* search, int quiet) {
    PK_Type datatype = e->datatype; // a shadow read may move the entry
    *result = YValue{};
    int ok = 0;
    switch (shapeOf(e)) {
    case YUA_INDEXED: ok = indexedGet(object, e, index, result, search, quiet); break;
    case YUA_SHADOW: ok = shadowGet(object, e, index, result, quiet); break;
    default: ok = keyedGet(object, e, index, result, search, quiet);
    }
    if (!ok) {
        *result = YValue{}; // never half a value
        return 0;
    }
    if (result->type == DT_void && datatype != DT_anyvalue)
        return quiet ? 0 : Y_RAISE(YE_AttrNotSet, 0);
    if (YTypeIsObject(result->type) && YObjectClassRaw(result->v.id) == &YLinkClassRec)
        result->v.id = YLinkTarget(result->v.id);
    return 1;
}

int YUserAttrSet(void* object, YUserAttrEntry* e, const YValue* index, YValue* value, uint32_t) {
    value->flags &= ~YV_CHANGED;
    if (!acceptValue(value, e->datatype)) return Y_RAISE(YE_BadType, 0);
    if (shapeOf(e) == YUA_SHADOW) return shadowSet(object, e, index, value);
    if (shapeOf(e) == YUA_KEYED) return keyedSet(object, e, index, value);
    int i = elementIndex(e, index, 0);
    if (i < 0) return 0;
    if (!e->count) { // element 0 alone: kept in the entry
        freeSlots(e);
        resizeSlots(e, 1);
        e->single = YTypedSlot{};
        e->count = 1;
    }
    return YValueAssign(idOf(object), &slots(e)[i], value, 0);
}

int YUserAttrReset(void* object, YUserAttrEntry* e, PK_Attribute, const YValue* index,
                   int* changed) {
    *changed = 0;
    if (!hasModels(object)) return Y_RAISE(YE_ValueUnavail, 0);
    YUserdataPart* ud = part(object);
    Y_ASSERT(e >= ud->members && e < ud->members + ud->memberCount, kModule);
    YUserAttrSearch search;
    YObjectLockGuard model;
    if (!findOnModels(object, e->attribute, &search, &model)) return Y_RAISE(YE_XXXX, 0);
    if (shapeOf(e) == YUA_KEYED) return keyedReset(object, e, index, changed);
    if (shapeOf(e) == YUA_SHADOW) {
        YValue use;
        YShadowDesc* desc = usableShadow(e, index, &use);
        PK_ID target = desc ? shadowTarget(object, e, desc) : 0;
        if (!target) return 0;
        desc->flags |= YSH_BUSY; // a shadow of itself ends here
        int ok = YObjectResetValue(target, desc->attribute, nullptr,
                                   use.type == DT_void ? nullptr : &use, changed, 0, 1);
        desc->flags &= ~YSH_BUSY;
        return ok;
    }
    int i = elementIndex(e, index, 0);
    if (i < 0) return 0;
    if (i < e->count && slots(e)[i].type != DT_void) {
        YValueRelease(idOf(object), &slots(e)[i]);
        *changed = 1;
    }
    return 1;
}

namespace {
// The member of a range access held by the object (a set makes a local copy); null after
// an error.
YUserAttrEntry* rangeMember(void* object, PK_Attribute attr, int first, int last, int local,
                            YUserAttrSearch* search) {
    YUserAttrEntry* e = YUserAttrFind(object, attr, search, local);
    if (!e) {
        if (!(search->flags & YUS_FOUND)) Y_RAISE(YE_ValueUnavail, 0);
        return nullptr;
    }
    if (shapeOf(e) == YUA_KEYED) {
        Y_RAISE(YE_IndexType, 0);
        return nullptr;
    }
    int count = shapeOf(e) == YUA_INDEXED ? (e->count ? e->count : 1) : 1;
    if (shapeOf(e) == YUA_SHADOW) count = 0x7FFF; // the shadowed object checks the range
    if (first < 0 || last < first || last >= count) {
        Y_RAISE(YE_IndexRange, 0);
        return nullptr;
    }
    return e;
}
} // namespace

int YUserAttrVectorSet(void* object, PK_Attribute attr, int first, int last, YValue* values,
                       uint32_t flags) {
    YUserAttrSearch search;
    YUserAttrEntry* e = rangeMember(object, attr, first, last, 1, &search);
    if (!e) return 0;
    for (int i = 0; i <= last - first; ++i) // refused before anything is stored
        if (!acceptValue(&values[i], e->datatype)) return Y_RAISE(YE_BadType, 0);
    for (int i = 0; i <= last - first; ++i) {
        YValue index = YValueInt(first + i);
        if (!YUserAttrSet(object, e, &index, &values[i], 0)) return 0;
    }
    if (!(flags & 1)) {
        YValue index = YValueInt(first);
        YEvQueueChanged(idOf(object), attr, &index, &values[0]);
    }
    return 1;
}

int YUserAttrVectorGet(void* object, PK_Attribute attr, int first, int last, YValue* values,
                       uint32_t flags) {
    YUserAttrSearch search;
    YUserAttrEntry* e = rangeMember(object, attr, first, last, 0, &search);
    if (!e) return 0;
    // Scopes and identifiers have no form in a value array.
    if (e->datatype == DT_scope || e->datatype == DT_ident) return Y_RAISE(YE_BadType, 0);
    for (int i = 0; i <= last - first; ++i) {
        YValue index = YValueInt(first + i);
        if (!YUserAttrGet(object, e, &index, &values[i], &search, flags & 1)) return 0;
    }
    return 1;
}
