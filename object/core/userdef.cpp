// Definitions of user-defined attributes: the meta attributes `.type`, `.count`,
// `.membercount`, `.member`, `.label` (a member's name) and `.itemorder`, deletion of
// members down the instance tree and the passing of definitions to instances. The shadow
// meta attributes are in usershadow.cpp, the others in usermeta.cpp, the queries in
// userquery.cpp.
#include "object/core/userdef.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
// Stored counts go up to kMaxCount + 1, because `.count` gives the highest index: 65534 becomes
// 65535 elements, the largest a uint16_t holds.
constexpr int kMaxCount = 65534;

// The instance list comes from the class's query function for YA_InstVec. It may be null, so each
// loop over it checks for that first.
const YIdVector* instancesOf(void* object) {
    return reinterpret_cast<const YIdVector*>(
        YHeader(object)->cls->queryfunc(object, YA_InstVec, 0));
}

// Releases every value of a member; the form and its (now empty) storage stay.
void releaseValues(PK_ID owner, YUserAttrEntry* e) {
    // A member without storage holds no values to release.
    if (!e->storage) return;
    if (shapeOf(e) == YUA_INDEXED) {
        // The count and the slots stay, so the member keeps its size with every element released.
        for (uint16_t k = 0; k < e->count; ++k) YValueRelease(owner, &slots(e)[k]);
    } else if (shapeOf(e) == YUA_SHADOW) {
        YShadowDesc* d = shadow(e);
        YValueRelease(owner, &d->objectType, &d->object);
        YValueRelease(owner, &d->indexType, &d->index);
        // The resolved id is cleared before the reference is dropped, so the descriptor no longer
        // names the object while YObjectUnref runs.
        if (PK_ID resolved = d->resolved) {
            d->resolved = 0;
            YObjectUnref(resolved, owner);
        }
    } else {
        YKeyedHeader* h = keyed(e);
        for (uint16_t k = 0; k < e->count; ++k) {
            YValueRelease(owner, &h->keys[k].keyType, &h->keys[k].key);
            YValueRelease(owner, &h->keys[k].valueType, &h->keys[k].value);
        }
        YValueRelease(owner, &h->defaultType, &h->defaultValue);
        // Unlike the indexed form, a keyed table is emptied: its count goes to 0 once every key,
        // value and the default are released.
        e->count = 0;
    }
}

// Makes an indexed member hold `count` elements: surplus ones released, new ones unset.
int resizeIndexed(PK_ID owner, YUserAttrEntry* e, uint16_t count) {
    // Surplus elements are released before the resize, because resizeSlots keeps or drops slots
    // without releasing what they hold.
    if (count == e->count) return 1;
    for (uint16_t k = count; k < e->count; ++k) YValueRelease(owner, &slots(e)[k]);
    if (count == 0) {
        freeSlots(e);
        e->count = 0;
        return 1;
    }
    if (!resizeSlots(e, count)) {
        // When shrinking fails, the surplus elements were already released, so the count is
        // lowered to keep them from being released again. For example, 5 to 3 leaves a count of 3
        // and returns 0. A failed grow leaves the count as it was.
        if (count < e->count) e->count = count; // the released ones are gone anyway
        return 0;
    }
    // resizeSlots does not set up new slots, so each one is cleared to unset here.
    for (uint16_t k = e->count; k < count; ++k) slots(e)[k] = YTypedSlot{};
    e->count = count;
    return 1;
}
} // namespace

// Replaces the storage of a member by fresh storage of a form; 0 after AllocFail (the
// member unchanged).
int yuser::reshape(PK_ID owner, YUserAttrEntry* e, uint32_t shape, PK_Type keyType,
                   uint16_t count) {
    // All new storage is allocated before the entry is touched, so an AllocFail leaves the member
    // exactly as it was.
    void* fresh = nullptr;
    if (shape == YUA_SHADOW && !(fresh = newShadow())) return 0;
    if (shape == YUA_KEYED && !(fresh = newKeyed(keyType))) return 0;
    if (shape == YUA_INDEXED && count > 1) { // one element is kept in the entry
        auto* elements = static_cast<YTypedSlot*>(YMemAlloc(count * sizeof(YTypedSlot)));
        if (!(fresh = elements)) return 0;
        for (uint16_t k = 0; k < count; ++k) elements[k] = YTypedSlot{};
    }
    // The extras are detached while releaseEntry runs, because that call frees the extras along
    // with the storage.
    YUserAttrExtras* extras = e->extras;
    e->extras = nullptr; // definition data stays with the member
    releaseEntry(owner, e);
    e->extras = extras;
    e->shape = shape;
    e->storage = fresh;
    // A single indexed element needs no allocation: storage is still null here, and resizeSlots(e,
    // 1) sets up the element kept in the entry, which is then cleared.
    if (shape == YUA_INDEXED && count == 1) {
        resizeSlots(e, 1);
        e->single = YTypedSlot{};
    }
    // A shadow counts as one value, an indexed member as its elements, and a fresh keyed table as
    // zero keys.
    e->count = shape == YUA_SHADOW ? 1 : shape == YUA_INDEXED ? count : 0;
    return 1;
}

YUserAttrExtras* yuser::extrasOf(YUserAttrEntry* e) {
    // The extras are made zeroed on first use. After AllocFail, e->extras stays null and null is
    // returned.
    if (!e->extras) e->extras = static_cast<YUserAttrExtras*>(YMemCalloc(sizeof(YUserAttrExtras)));
    return e->extras;
}

namespace {
// One member of an instance brought in line with its model's member.
void alignMember(PK_ID owner, YUserAttrEntry* e, YUserAttrEntry* m, PK_ID model) {
    if (shapeOf(e) != shapeOf(m)) {
        PK_Type keyType = shapeOf(m) == YUA_KEYED ? keyed(m)->keyType : PK_Type{DT_void};
        if (!reshape(owner, e, shapeOf(m), keyType, 0)) return;
    }
    if (shapeOf(m) == YUA_INDEXED) resizeIndexed(owner, e, m->count);
    if (shapeOf(m) == YUA_SHADOW) copyShadow(owner, e, m, model);
    if (shapeOf(m) == YUA_KEYED && keyed(e)->keyType != keyed(m)->keyType) {
        // The old keys were made for the old key datatype, so they are released before the new one
        // is taken.
        releaseValues(owner, e);
        keyed(e)->keyType = keyed(m)->keyType;
    }
    uint16_t size = m->extras ? m->extras->size : 0;
    // Extras are made only when the sizes differ. If extrasOf fails, the size is not copied.
    if ((e->extras ? e->extras->size : 0) != size && extrasOf(e)) e->extras->size = size;
    if (e->datatype != m->datatype) {
        // Values held under the old datatype are released before the member is retyped.
        releaseValues(owner, e);
        e->datatype = m->datatype;
    }
}
} // namespace

void YUserPropagateDef(void* object, PK_Attribute attr) {
    const YIdVector* instances = instancesOf(object);
    YUserAttrSearch search;
    YUserAttrEntry* m = YUserAttrFind(object, attr, &search, 0);
    // Only a member that the object holds itself is passed down. A member found on the object's
    // models is not.
    if (!m || !(search.flags & YUS_HERE)) return;
    for (uint16_t k = 0; instances && k < instances->count; ++k) {
        YObjectLockGuard instance = YObjectLockGuard::tryLock(instances->data[k]);
        if (!instance) continue;
        YUserAttrEntry* e = YUserAttrFind(instance.object(), attr, &search, 0);
        if (!e || !(search.flags & YUS_HERE)) {
            // This instance does not hold the member, but instances further down may follow this
            // object's definition, so the walk continues through it.
            YUserPropagateDef(instance.object(), attr); // below, members follow this one
            continue;
        }
        // An override is skipped together with every instance below it.
        if (!(e->flags & YUA_FOLLOWS)) continue;     // an override keeps its definition
        m = YUserAttrFind(object, attr, &search, 0); // the array may have moved
        // The member is aligned under the instance's id, and the model id lets copyShadow take
        // over the shadow settings.
        alignMember(idOf(instance.object()), e, m, idOf(object));
        YUserPropagateDef(instance.object(), attr);
    }
}

void yuser::removeEntry(void* object, int at) {
    YUserdataPart* ud = part(object);
    YUserAttrEntry* e = &ud->members[at];
    if (!(e->flags & YUA_LOCALCOPY)) {
        // The model's letters come first in the item order, as YUserInheritOrder puts them there.
        // Example: a model with 3 members, and an object whose member 1 is a local copy. Removing
        // member 2 gives before = 1 + 3 = 4, so the fifth 'A' is removed.
        int before = 0; // 'A' letters of the listed members ahead of this one
        for (int k = 0; k < at; ++k)
            if (!(ud->members[k].flags & YUA_LOCALCOPY)) ++before;
        PK_ID model = modelOf(object);
        YObjectLockGuard held = YObjectLockGuard::tryLock(model);
        if (held) before += YUserAttrCount(held.object());
        orderRemove(ud, 'A', before);
    }
    releaseEntry(idOf(object), e);
    dropLabel(e->attribute);
    std::memmove(e, e + 1, (ud->memberCount - at - 1) * sizeof(YUserAttrEntry));
    --ud->memberCount;
    // The entries that moved down by one get their in-entry element pointers set again.
    relocate(e, ud->memberCount - at);
    // The block shrinks to exactly the member count once more than 16 entries are free, and it is
    // freed when empty. The capacity changes only when the resize succeeds.
    if (ud->memberCount == 0 || ud->memberCapacity - ud->memberCount > 16) {
        uint16_t capacity = ud->memberCount;
        if (capacity == 0) {
            freeMembers(ud);
        } else if (resizeMembers(ud, capacity)) {
            ud->memberCapacity = capacity;
        }
    }
}

namespace {
// Removes the member from the instances below: all of them (`all`), or only those that
// follow the model, stopping below an override.
void deleteBelow(void* object, PK_Attribute attr, bool all) {
    const YIdVector* instances = instancesOf(object);
    for (uint16_t k = 0; instances && k < instances->count; ++k) {
        YObjectLockGuard instance = YObjectLockGuard::tryLock(instances->data[k]);
        if (!instance) continue;
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrFind(instance.object(), attr, &search, 0);
        bool here = e && (search.flags & YUS_HERE);
        // Without `all`, an override keeps its member, and the instances below it are not visited.
        if (here && !all && !(e->flags & YUA_FOLLOWS)) continue;
        if (here) removeEntry(instance.object(), search.position);
        // The walk goes on below the instance, whether or not it held the member.
        deleteBelow(instance.object(), attr, all);
    }
}
} // namespace

void yuser::dropNew(void* object, int before) {
    // Members are removed from the last one downward, so the positions still to be removed stay
    // valid.
    for (int k = part(object)->memberCount - 1; k >= before; --k) removeEntry(object, k);
}

int YUserDeleteMember(void* object, PK_Attribute attr) {
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrFind(object, attr, &search, 0);
    if (!e || !(search.flags & YUS_HERE)) return 0;
    bool override = !(e->flags & YUA_FOLLOWS);
    YObjectLockGuard model;
    YUserAttrSearch above;
    // When no model has the member, this object defined it, so every instance below loses theirs.
    // The model stays locked through the deletion.
    bool defined = !findOnModels(object, attr, &above, &model);
    // The label is read from the entry before removeEntry overwrites that entry with the ones that
    // follow it.
    attr = e->attribute;
    removeEntry(object, search.position);
    // When the member merely followed a model, instances below keep their members, which follow
    // the model's member that is still there.
    if (defined || override) deleteBelow(object, attr, defined);
    return 1;
}

void YUserInheritOrder(void* object) {
    YObjectLockGuard model = YObjectLockGuard::tryLock(modelOf(object));
    const char* before = model ? part(model.object())->itemOrder : nullptr;
    // When the model has no order, or an empty one, nothing is prepended.
    if (!before || !*before) return;
    YUserdataPart* ud = part(object);
    size_t head = std::strlen(before), tail = ud->itemOrder ? std::strlen(ud->itemOrder) : 0;
    auto* order = static_cast<char*>(YMemAlloc(head + tail + 1));
    if (!order) return;
    std::memcpy(order, before, head);
    if (tail) std::memcpy(order + head, ud->itemOrder, tail);
    // Example: a model order of "AR" and an own order of "A" give "ARA". After AllocFail, the
    // order is left unchanged.
    order[head + tail] = '\0';
    setOrder(ud, order);
}

void YUserDropOrder(void* object) {
    YObjectLockGuard model = YObjectLockGuard::tryLock(modelOf(object));
    const char* before = model ? part(model.object())->itemOrder : nullptr;
    YUserdataPart* ud = part(object);
    size_t head = before ? std::strlen(before) : 0;
    // The model's order is taken off only when the object's order starts with it. Example: "ARA"
    // with a model order of "AR" leaves "A".
    if (!head || !ud->itemOrder || std::strncmp(ud->itemOrder, before, head) != 0) return;
    // The tail moves down together with its terminator.
    std::memmove(ud->itemOrder, ud->itemOrder + head, std::strlen(ud->itemOrder + head) + 1);
    if (!*ud->itemOrder) setOrder(ud, nullptr);
}

// --- meta attributes -------------------------------------------------------------------

namespace {
int answerType(YMessage* msg, PK_Type type, uint32_t flags) {
    msg->value = YValueInt(type, DT_type);
    // The flags replace those of the message value.
    msg->value.flags = flags;
    return 1;
}

int typeMeta(YMessage* msg) {
    YUserAttrSearch search;
    if (msg->number == YM_GETVAL) {
        YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, 0, 0);
        // A type counts as inherited when it was found on a model, or when the object's member
        // still follows its model.
        bool inherited = e && ((search.flags & YUS_ONMODEL) || (e->flags & YUA_FOLLOWS));
        // A member that does not exist answers 0.
        return e && answerType(msg, e->datatype, inherited ? uint32_t{YV_INHERITED} : 0u);
    }
    if (msg->value.type != DT_type) return Y_RAISE(YE_TypeClash, 0);
    auto type = static_cast<PK_Type>(msg->value.v.i);
    if (type == DT_void) {
        YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, 0, 0);
        if (!e) return 0;
        // Setting the void type deletes the member. The value is marked as changed only when a
        // member was really deleted.
        if (YUserDeleteMember(msg->object, e->attribute)) msg->value.flags |= YV_CHANGED;
        return 1;
    }
    YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, 1, 1);
    if (!e) return 0;
    // Clearing YUA_FOLLOWS makes propagation from a model skip this member from now on, even when
    // the type did not change.
    e->flags &= ~YUA_FOLLOWS; // defined on this object now
    if (e->datatype != type) {
        // Values held under the old datatype are released before retyping. The change is then
        // passed to followers below.
        releaseValues(msg->id, e);
        e->datatype = type;
        msg->value.flags |= YV_CHANGED;
        YUserPropagateDef(msg->object, e->attribute);
    }
    return 1;
}

int userdefCountOf(YUserAttrEntry* e) {
    // `.count` is the highest index, so 4 elements answer 3. An empty member, or one that is not
    // indexed, answers 0.
    return shapeOf(e) == YUA_INDEXED && e->count ? e->count - 1 : 0;
}

int userdefSetCount(YMessage* msg, YUserAttrEntry* e) {
    const YValue& v = msg->value;
    PK_ID owner = msg->id;
    if (v.type == DT_integer) {
        if (v.v.i < 0 || v.v.i > kMaxCount) return Y_RAISE(YE_IndexRange, 0);
        // `.count = 3` gives 4 elements.
        auto count = static_cast<uint16_t>(v.v.i + 1);
        // After a reshape to `count` elements, resizeIndexed finds the count already equal and
        // returns 1.
        if (shapeOf(e) != YUA_INDEXED && !reshape(owner, e, YUA_INDEXED, DT_void, count)) return 0;
        return resizeIndexed(owner, e, count);
    }
    if (v.type != DT_type) return Y_RAISE(YE_IndexType, 0);
    auto keyType = static_cast<PK_Type>(v.v.i);
    if (keyType == DT_void) // a keyed member turns back into element 0 only
        return shapeOf(e) != YUA_KEYED || reshape(owner, e, YUA_INDEXED, DT_void, 1);
    if (shapeOf(e) == YUA_KEYED && keyed(e)->keyType == keyType) return 1;
    // A new key datatype replaces the table, and the old keys are released by reshape.
    return reshape(owner, e, YUA_KEYED, keyType, 0);
}

// `.count` of a list or of the members.
int listCount(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    int count = -1;
    switch (msg->index.v.u) {
    case YA_function: count = ud->functions.count; break;
    case YA_member: count = YUserAttrCount(msg->object); break;
    case YA_namedrule: count = ud->namedRules.count; break;
    case YA_record: count = ud->records.count; break;
    case YA_rule: count = ud->rules.count; break;
    default: return -1;
    }
    if (msg->number != YM_GETVAL) return -1;
    msg->value = YValueInt(count);
    return 1;
}

int countMeta(YMessage* msg) {
    if (msg->index.type == DT_attribute && !YAttrIsUser(msg->index.v.u)) return listCount(msg);
    // A void index names no member.
    if (msg->index.type == DT_void) return -1;
    YUserAttrSearch search;
    if (msg->number == YM_GETVAL) {
        YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, 0, 0);
        if (!e) return 0;
        // For a keyed member, `.count` answers its key datatype instead of a number.
        if (shapeOf(e) == YUA_KEYED) return answerType(msg, keyed(e)->keyType, 0);
        msg->value = YValueInt(userdefCountOf(e));
        return 1;
    }
    // The member count is taken before the lookup, which may append a new member or a local copy.
    // If the set fails, dropNew can then take those appended members away again.
    int members = part(msg->object)->memberCount;
    YUserAttrEntry* e = YUserAttrLookup(msg->object, &msg->index, &search, 1, 1);
    if (!e) return 0;
    uint32_t shape = shapeOf(e);
    int before = userdefCountOf(e);
    PK_Type keyType = shape == YUA_KEYED ? keyed(e)->keyType : PK_Type{DT_void};
    if (!userdefSetCount(msg, e)) {
        dropNew(msg->object, members);
        return 0;
    }
    // The shape, the highest index and the key datatype, all taken before the set, decide whether
    // the member changed.
    bool changed = shape != shapeOf(e) || before != userdefCountOf(e) ||
                   (shape == YUA_KEYED && keyType != keyed(e)->keyType);
    e->flags &= ~YUA_FOLLOWS;
    if (changed) {
        msg->value.flags |= YV_CHANGED;
        YUserPropagateDef(msg->object, e->attribute);
    }
    return 1;
}

int memberMeta(YMessage* msg) {
    if (msg->number != YM_GETVAL) return -1;
    if (msg->attribute == YA_membercount) {
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(YUserAttrCount(msg->object));
        return 1;
    }
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    // `.member` counts from 1, so `.member(1)` asks for position 0.
    int position = msg->index.v.i - 1;
    if (position < 0 || position >= YUserAttrCount(msg->object)) return Y_RAISE(YE_IndexRange, 0);
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrAt(msg->object, &position, &search);
    if (!e) return Y_RAISE(YE_IndexRange, 0);
    // The answer is the member's label, with the attribute datatype.
    msg->value = YValueInt(static_cast<int32_t>(e->attribute), DT_attribute);
    return 1;
}

// `.label` at a member: the member's name.
int labelMeta(YMessage* msg) {
    YUserAttrSearch search;
    // A missing member answers 0. The name is then taken from the label in the index.
    if (!YUserAttrLookup(msg->object, &msg->index, &search, 0, 0)) return 0;
    msg->value = YValueStr(YLabelName(msg->index.v.u));
    return 1;
}

int itemOrderMeta(YMessage* msg) {
    if (msg->number == YM_SETVOID) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YUserdataPart* ud = part(msg->object);
    if (msg->number == YM_GETVAL) {
        msg->value = YValueStr(ud->itemOrder ? ud->itemOrder : "");
        return 1;
    }
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    // A null string is treated as an empty order.
    const char* order = msg->value.v.s ? msg->value.v.s : "";
    int members = 0, records = 0;
    for (const char* p = order; *p; ++p) {
        if (*p == 'A')
            ++members;
        else if (*p == 'R')
            ++records;
        else
            return Y_RAISE(YE_BadValue, 0);
    }
    // The string must hold exactly one 'A' for each member and one 'R' for each record. Example:
    // with 2 members and 1 record, "ARA" is accepted and "AR" is rejected.
    if (members != YUserAttrCount(msg->object) || records != ud->records.count)
        return Y_RAISE(YE_BadValue, 0);
    // An equal order is accepted without being marked as changed.
    if (ud->itemOrder && std::strcmp(ud->itemOrder, order) == 0) return 1;
    // An empty order leaves no block at all. If the copy fails, 0 is returned and the old order
    // stays.
    char* copy = *order ? YMemStrdup(order) : nullptr;
    if (*order && !copy) return 0;
    setOrder(ud, copy);
    msg->value.flags |= YV_CHANGED;
    return 1;
}
} // namespace

int YUserDefMeta(YMessage* msg) {
    bool setOrGet = msg->number == YM_SETVAL || msg->number == YM_GETVAL;
    switch (msg->attribute) {
    // The type and shadow attributes need a member index and handle only get and set. Everything
    // else returns -1 for other handlers.
    case YA_type: return setOrGet && msg->index.type != DT_void ? typeMeta(msg) : -1;
    case YA_size:
    case YA_repos_id:
    case YA_convformat:
    case YA_itemcount:
    case YA_index:
    case YA_real_shadowobject: return extraMeta(msg);
    case YA_count: return setOrGet ? countMeta(msg) : -1;
    case YA_membercount:
    case YA_member: return memberMeta(msg);
    case YA_itemorder: return itemOrderMeta(msg);
    case YA_label:
        // `.label` answers only a get with a user attribute as the index.
        return msg->number == YM_GETVAL && msg->index.type == DT_attribute &&
                       YAttrIsUser(msg->index.v.u)
                   ? labelMeta(msg)
                   : -1;
    case YA_shadowobject:
    case YA_shadowattr:
    case YA_shadowindex:
    case YA_shadowinstance: return setOrGet && msg->index.type != DT_void ? shadowMeta(msg) : -1;
    default: return -1;
    }
}
