// The `userdata` class: the messages of the userdata part (creation, release, re-pointing,
// propagation, finishing) and the routing of user-defined attributes and `.userdata` to
// the member store.
#include "object/core/userdata.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"

using namespace yuser;

// A pending reference of a typed value is resolved and referenced; false when it is not.
bool YValueFinish(PK_ID owner, PK_Type* type, YPayload* payload) {
    // Values of any other type count as finished. A pending handle is resolved through
    // YPendingResolve and then dropped. A deferred one is resolved against the owner's module
    // object and then released. Either way the handle is gone before assignment.
    if (*type != DT_pending && *type != DT_deferred) return true;
    PK_ID found = 0;
    if (*type == DT_pending) {
        found = YPendingResolve(owner, payload->u, 0, 0);
        YPendingDrop(owner, payload->u);
    } else {
        found = YDeferredRefs.resolve(YIdModuleObject(owner), payload->p);
        YDeferredRefs.release(payload->p);
    }
    *type = DT_void;
    *payload = YPayload{};
    // The slot was cleared to void above, so an unresolved name (found 0) skips the assignment and
    // leaves a void value with a false result. A found object is assigned as an identifier value,
    // which takes its reference.
    YValue value = YValueId(found);
    return found && YValueAssign(owner, type, payload, &value, 0);
}

namespace {
// The value answered or assigned where this file means void: gets that find no member, and a
// `.userdata` reset on an object without a model.
const YValue kUserdataVoid;

// The four object lists: records, rules, named rules, functions.
constexpr int kUserdataLists = 4;
// The order is records, rules, named rules, functions; listAt(k) indexes this table, so every loop
// over k < kUserdataLists touches the four lists in that order.
constexpr YIdVector YUserdataPart::*kListFields[kUserdataLists] = {
    &YUserdataPart::records, &YUserdataPart::rules, &YUserdataPart::namedRules,
    &YUserdataPart::functions};
YIdVector* listAt(YUserdataPart* ud, int k) {
    return &(ud->*kListFields[k]);
}

// Calls a function with the type and payload of every typed value the part holds.
template <typename F>
void userdataEachValue(YUserdataPart* ud, F f) {
    // The `.userdata` value comes first, then each member that has storage, by shape. Indexed
    // members give count slots. Shadow members give the object and the index but not `resolved`.
    // Keyed members give the default, then the key and the value of each key.
    f(&ud->userdataType, &ud->userdata);
    for (int k = 0; k < ud->memberCount; ++k) {
        YUserAttrEntry* e = &ud->members[k];
        if (!e->storage) continue;
        if (shapeOf(e) == YUA_INDEXED) {
            for (uint16_t i = 0; i < e->count; ++i) f(&slots(e)[i].type, &slots(e)[i].v);
        } else if (shapeOf(e) == YUA_SHADOW) {
            YShadowDesc* d = shadow(e);
            f(&d->objectType, &d->object);
            f(&d->indexType, &d->index);
        } else {
            YKeyedHeader* h = keyed(e);
            f(&h->defaultType, &h->defaultValue);
            for (uint16_t i = 0; i < e->count; ++i) {
                f(&h->keys[i].keyType, &h->keys[i].key);
                f(&h->keys[i].valueType, &h->keys[i].value);
            }
        }
    }
}

// The resolved objects of relative shadows: references without a typed value.
template <typename F>
void eachResolved(YUserdataPart* ud, F f) {
    // `resolved` is a plain identifier with no type, so userdataEachValue never reaches it; each
    // walk over the values that handles references also calls this.
    for (int k = 0; k < ud->memberCount; ++k)
        if (shapeOf(&ud->members[k]) == YUA_SHADOW && ud->members[k].storage)
            f(&shadow(&ud->members[k])->resolved);
}

// The slot is zeroed before the reference is dropped, so it never names an object it no longer
// references; an empty slot is left alone.
void userdataDropResolved(PK_ID owner, PK_ID* resolved) {
    if (PK_ID id = *resolved) {
        *resolved = 0;
        YObjectUnref(id, owner);
    }
}

void userdataDestroy(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    YValueRelease(msg->id, &ud->userdataType, &ud->userdata);
    // A module object's label table has gone before this part: its labels go with it.
    bool ownTable = YIdModuleObject(msg->id) == msg->id;
    // Each member's storage is released. Labels are dropped only on objects that are not their own
    // module object.
    for (int k = 0; k < ud->memberCount; ++k) {
        releaseEntry(msg->id, &ud->members[k]);
        if (!ownTable) dropLabel(ud->members[k].attribute);
    }
    freeMembers(ud);
    setOrder(ud, nullptr);
    // The lists are cleared last, with the object's identifier as the owner of their references.
    for (int k = 0; k < kUserdataLists; ++k) YIdVecClear(listAt(ud, k), &msg->id);
}

// The objects of the lists stay listed until they have released their data (YM_RELEASEDATA).
void userdataReleaseRefs(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    // The lists keep their entries and only have their references released. The typed values and
    // the resolved shadow objects then drop their references.
    for (int k = 0; k < kUserdataLists; ++k) YObjectReleaseRefsList(listAt(ud, k));
    userdataEachValue(ud, [&](PK_Type* t, YPayload* p) { YValueDropRef(msg->id, t, p); });
    eachResolved(ud, [&](PK_ID* r) { userdataDropResolved(msg->id, r); });
}

// Re-points one identifier list; the number of entries replaced.
uint32_t remapList(YIdVector* vec, PK_ID owner, PK_ID oldId, PK_ID newId, bool dropDying) {
    // The walk runs from the end, so an entry removed by YIdVecRemove never shifts one still to be
    // visited. Example: [A, old, B] with newId N becomes [A, N, B] and counts 1. With newId 0 it
    // becomes [A, B]. With dropDying and B dying, B is removed too.
    uint32_t replaced = 0;
    for (int k = vec->count - 1; k >= 0; --k) {
        PK_ID held = vec->data[k];
        bool dying = dropDying && held && held != oldId && YObjectIsDying(held);
        if (held != oldId && !dying) continue;
        PK_ID with = held == oldId ? newId : 0;
        if (with) {
            // The new reference is taken before the old one is dropped.
            YObjectRef(with, owner);
            vec->data[k] = with;
            YObjectUnref(held, owner);
        } else {
            YIdVecRemove(vec, &owner, held, nullptr);
        }
        ++replaced;
    }
    return replaced;
}

void userdataRemap(YMessage* msg) {
    // Equal identifiers change nothing, and resultWord is left as it is.
    if (msg->oldId == msg->newId) return;
    YUserdataPart* ud = part(msg->object);
    // A nonzero mode also takes out references to dying objects, not only to oldId.
    bool dropDying = msg->mode != 0;
    uint32_t replaced = 0;
    for (int k = 0; k < kUserdataLists; ++k)
        replaced += remapList(listAt(ud, k), msg->id, msg->oldId, msg->newId, dropDying);
    userdataEachValue(ud, [&](PK_Type* t, YPayload* p) {
        replaced += static_cast<uint32_t>(
            YValueRemapRef(msg->id, t, p, 0, msg->oldId, msg->newId, dropDying));
    });
    eachResolved(ud, [&](PK_ID* r) {
        if (*r && (*r == msg->oldId || (dropDying && YObjectIsDying(*r)))) {
            userdataDropResolved(msg->id, r); // resolved again when next read
            ++replaced;
        }
    });
    // Added rather than stored, so counts from the other parts of the object add up in the same
    // word.
    msg->resultWord += replaced;
}

// A change of the model reaches `.userdata` while it follows the model.
void userdataPropagate(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    // `.userdata` is copied from the model only from state 2 up, only while YUD_FOLLOWS is set and
    // a model object is given. States 3 and 4 are also passed on to every record.
    if (msg->state >= 2 && (ud->flags & YUD_FOLLOWS) && msg->modelObject) {
        YUserdataPart* from = part(msg->modelObject);
        YValue value{0, from->userdataType, from->userdata};
        YValueAssign(msg->id, &ud->userdataType, &ud->userdata, &value, msg->modelId);
    }
    if (msg->state == 3 || msg->state == 4)
        for (uint16_t k = 0; k < ud->records.count; ++k)
            YObjectPropagate(ud->records.data[k], msg->state);
}

int userdataFinish(YMessage* msg) {
    bool ok = true;
    userdataEachValue(part(msg->object),
                      [&](PK_Type* t, YPayload* p) { ok = YValueFinish(msg->id, t, p) && ok; });
    return ok;
}

PK_ID userdataRebased(PK_ID id, PK_ID bits) {
    // An identifier without module bits is kept. Any other identifier takes the module bits of
    // `bits` and keeps its object bits.
    return YIdModuleBits(id) ? YIdModuleBits(bits) | YIdObject(id) : id;
}

void userdataRebase(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    PK_ID bits = msg->moduleBits;
    for (int k = 0; k < kUserdataLists; ++k)
        for (uint16_t i = 0; i < listAt(ud, k)->count; ++i)
            listAt(ud, k)->data[i] = userdataRebased(listAt(ud, k)->data[i], bits);
    for (int k = 0; k < ud->memberCount; ++k)
        ud->members[k].attribute = userdataRebased(ud->members[k].attribute, bits);
    userdataEachValue(ud, [&](PK_Type* t, YPayload* p) {
        bool named = *t == DT_attribute || *t == DT_method;
        // Only attribute and method names and object values hold identifiers in their payloads;
        // other payloads are left as they are.
        if (named || (YTypeIsObject(*t))) p->u = userdataRebased(p->u, bits);
    });
    eachResolved(ud, [&](PK_ID* r) { *r = userdataRebased(*r, bits); });
}

void userdataDropForeign(YMessage* msg) {
    PK_ID own = YIdModuleBits(msg->id);
    userdataEachValue(part(msg->object), [&](PK_Type* t, YPayload* p) {
        // Object values and resolved shadow objects from another module are released; those of the
        // object's own module stay.
        if (YTypeIsObject(*t) && p->id && YIdModuleBits(p->id) != own) YValueRelease(msg->id, t, p);
    });
    eachResolved(part(msg->object), [&](PK_ID* r) {
        if (*r && YIdModuleBits(*r) != own) userdataDropResolved(msg->id, r);
    });
}

// The objects of the lists release their data (those that leave take themselves out);
// the references that remain are dropped.
uint32_t userdataReleaseData(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    uint32_t sum = 0;
    for (int k = 0; k < kUserdataLists; ++k) {
        // The sum of the lists' answers is returned for resultWord. Each list is cleared after its
        // objects are done, dropping the references that remain.
        sum += static_cast<uint32_t>(YObjectReleaseDataList(listAt(ud, k), msg->id));
        YIdVecClear(listAt(ud, k), &msg->id);
    }
    return sum;
}

// Every entry of the lists is rebound between a link and the object behind it; an entry
// that changed is passed the message.
void userdataRebind(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    for (int k = 0; k < kUserdataLists; ++k)
        for (uint16_t i = 0; i < listAt(ud, k)->count; ++i) {
            PK_ID* slot = &listAt(ud, k)->data[i];
            // Only an entry that YLinkRebind reports as changed and that is still nonzero gets
            // YObjectRebindLinks with the message's three arguments.
            if (YLinkRebind(slot, msg->id, msg) && *slot)
                YObjectRebindLinks(*slot, msg->arg1, msg->arg2, msg->arg3);
        }
}

// The objects of the lists that belong to the object's module are paired with their
// interface entries and checked; the first failure ends the walk.
bool userdataCheckPartners(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    for (int k = 0; k < kUserdataLists; ++k) {
        YIdVector* vec = listAt(ud, k);
        for (uint16_t i = 0; i < vec->count; ++i) {
            PK_ID id = vec->data[i];
            // Entries of other modules are skipped. A false result makes YM_CHECKPARTNER answer 0
            // without calling YThingClassFunc.
            if (YIdModuleBits(id) != YIdModuleBits(msg->id)) continue;
            if (!YExportMatch(id, msg) || !YObjectCheckPartner(id)) return false;
        }
    }
    return true;
}

// --- user-defined attributes and `.userdata` -------------------------------------------

const YValue* userdataIndexOf(const YMessage* msg) {
    // A void index means the attribute was named without an index, and null is passed on.
    return msg->index.type == DT_void ? nullptr : &msg->index;
}

int setUser(YMessage* msg) {
    YUserAttrSearch search;
    // makeLocal 1: setting a member found only on a model works on a local copy. When the search
    // found the name but gave no entry, the answer is 0 without raising.
    YUserAttrEntry* e = YUserAttrFind(msg->object, msg->attribute, &search, 1);
    if (!e) return (search.flags & YUS_FOUND) ? 0 : Y_RAISE(YE_ValueUnavail, 0);
    return YUserAttrSet(msg->object, e, userdataIndexOf(msg), &msg->value, 0);
}

int getUser(YMessage* msg) {
    YUserAttrSearch search;
    int quiet = msg->mode & YMODE_QUIET;
    YUserAttrEntry* e = YUserAttrFind(msg->object, msg->attribute, &search, 0);
    // A relative shadow found on a model is looked up again with makeLocal, so it is read through
    // the object's own copy, whose `resolved` is held by this object.
    bool relative = e && (search.flags & YUS_ONMODEL) && shapeOf(e) == YUA_SHADOW &&
                    (shadow(e)->flags & YSH_RELATIVE);
    if (relative) e = YUserAttrFind(msg->object, msg->attribute, &search, 1);
    if (!e) {
        msg->value = kUserdataVoid;
        // A quiet get, or a search that found the name, answers void and 0 without raising.
        if (quiet || (search.flags & YUS_FOUND)) return 0;
        return Y_RAISE(YE_ValueUnavail, 0);
    }
    return YUserAttrGet(msg->object, e, userdataIndexOf(msg), &msg->value, &search, quiet);
}

int resetUser(YMessage* msg) {
    YUserAttrSearch search;
    YUserAttrEntry* e = YUserAttrFind(msg->object, msg->attribute, &search, 0);
    if (!e) return Y_RAISE(YE_ValueUnavail, 0);
    // Nothing is reset and YV_CHANGED stays clear.
    if (search.flags & YUS_ONMODEL) return 1; // it follows the model already
    int changed = 0;
    int ok = YUserAttrReset(msg->object, e, msg->attribute, userdataIndexOf(msg), &changed);
    // The caller learns through the value's flags whether the reset changed anything.
    if (changed) msg->value.flags |= YV_CHANGED;
    return ok;
}

int userdataValue(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    // `.userdata` takes no index.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (msg->number) {
    case YM_GETVAL:
        msg->value =
            YValue{(ud->flags & YUD_FOLLOWS) ? YV_INHERITED : 0u, ud->userdataType, ud->userdata};
        // The value carries YV_INHERITED while it follows the model; an object value is answered
        // as the target of its link.
        if (YTypeIsObject(msg->value.type)) msg->value.v.id = YLinkTarget(msg->value.v.id);
        return 1;
    case YM_SETVAL:
        if (!YValueAssign(msg->id, &ud->userdataType, &ud->userdata, &msg->value, 0)) return 0;
        // A value set here stops following, so YM_PROPAGATE no longer overwrites it.
        ud->flags &= ~YUD_FOLLOWS;
        return 1;
    default: { // reset: the model's value, or void without a model
        YValue value = kUserdataVoid;
        if (msg->modelObject) {
            YUserdataPart* from = part(msg->modelObject);
            value = YValue{0, from->userdataType, from->userdata};
        }
        if (!YValueAssign(msg->id, &ud->userdataType, &ud->userdata, &value, msg->modelId))
            return 0;
        msg->value.flags |= value.flags & YV_CHANGED;
        // Following again, so later model changes reach it through userdataPropagate.
        ud->flags |= YUD_FOLLOWS;
        return 1;
    }
    }
}

// Values: 1 handled, 0 failed, -1 not an attribute of this class.
int values(YMessage* msg) {
    // The order is user attributes, `.userdata`, the list attributes, then YUserDefMeta. For a
    // user attribute any message other than set or get (YM_SETVOID) is a reset.
    if (YAttrIsUser(msg->attribute)) {
        if (msg->number == YM_SETVAL) return setUser(msg);
        if (msg->number == YM_GETVAL) return getUser(msg);
        return resetUser(msg);
    }
    if (msg->attribute == YA_userdata) return userdataValue(msg);
    if (int answered = YUserListGet(msg); answered >= 0) return answered;
    return YUserDefMeta(msg);
}
} // namespace

int YUserdataClassFunc(YMessage* msg) {
    YUserdataPart* ud = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        // Without a source the part is zeroed, follows the model, and `.userdata` is void.
        if (msg->source) break; // a copy keeps what it was made with
        *ud = YUserdataPart{};
        ud->flags = YUD_FOLLOWS;
        ud->userdataType = DT_void;
        break;
    case YM_DESTROY: userdataDestroy(msg); break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        // -1 (not this class's attribute) falls through to YThingClassFunc.
        if (int handled = values(msg); handled >= 0) return handled;
        break;
    case YM_COPY: YThingClassFunc(msg); return 0;
    case YM_CALLMETHOD:
        if (int handled = YUserMethod(msg); handled >= 0) return handled;
        break;
    case YM_PROPAGATE: userdataPropagate(msg); break;
    case YM_REMAP: userdataRemap(msg); break;
    case YM_RELEASEDATA: msg->resultWord += userdataReleaseData(msg); break;
    case YM_RELEASEREFS: userdataReleaseRefs(msg); break;
    case YM_FINISH: {
        // The values are finished first. YThingClassFunc still runs after a failure, and the
        // answer is true only if both succeed.
        int ok = userdataFinish(msg);
        return YThingClassFunc(msg) && ok;
    }
    case YM_REBASE: userdataRebase(msg); break;
    case YM_DROPFOREIGN: userdataDropForeign(msg); break;
    case YM_REBIND: userdataRebind(msg); break;
    case YM_CHECKPARTNER:
        if (!userdataCheckPartners(msg)) return 0;
        break;
    case YM_MARKIMPORTS:
        for (int k = 0; k < kUserdataLists; ++k)
            for (uint16_t i = 0; i < listAt(ud, k)->count; ++i) {
                // Each listed object is marked as an import through its link and is asked to mark
                // its own imports in turn.
                YLinkMarkImport(listAt(ud, k)->data[i]);
                YObjectMarkImports(listAt(ud, k)->data[i]);
            }
        break;
    case YM_ACTIVATE: YUserActivateRecords(msg); break;
    case YM_RESOURCE:
        // Resource notices are passed to the rules only.
        for (uint16_t i = 0; i < ud->rules.count; ++i)
            YObjectResourceNotify(ud->rules.data[i], msg->attribute);
        break;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t YUserdataQuery(void* object, PK_Attribute query, intptr_t arg) {
    YUserdataPart* ud = part(object);
    switch (query) {
    // The list queries answer the address of the list itself, not a copy.
    case YA_RecordVec: return reinterpret_cast<intptr_t>(&ud->records);
    case YA_RuleVec: return reinterpret_cast<intptr_t>(&ud->rules);
    case YA_NamedRuleVec: return reinterpret_cast<intptr_t>(&ud->namedRules);
    case YA_FuncVec: return reinterpret_cast<intptr_t>(&ud->functions);
    // Answers the masked flag bit, so callers should test it for nonzero rather than for 1.
    case YA_HasExportModel: return YHeader(object)->flags & YOH_EXPORTED;
    case YA_ChildIndex: return YUserChildIndex(object, reinterpret_cast<YChildPlace*>(arg));
    case YA_ChildObjIdx: return YUserChildObjIdx(object, reinterpret_cast<YChildPlace*>(arg));
    case YA_Memory:
    case YA_MemoryUser:
        // Adds to the caller's counter; the break then lets YThingQuery answer too.
        if (arg) *reinterpret_cast<YMemoryCounter*>(arg) += YUserDefMemory(object);
        break;
    default: {
        intptr_t answer = 0;
        // A query YUserDefQuery does not answer goes on to YThingQuery.
        if (YUserDefQuery(object, query, arg, &answer)) return answer;
    }
    }
    return YThingQuery(object, query, arg);
}

void* YUserdataValueRef(void* object) {
    // The rules list is the value reference of the object.
    return &part(object)->rules;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YUserdataClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YUserdataObject),
    .code = YCode('u', 'd'),
    .name = "userdata",
    .fields = YUserdataFields,
    .fieldCount = YUSERDATA_FIELDS,
    .classfunc = YUserdataClassFunc,
    .queryfunc = YUserdataQuery,
    .acceptfunc = YUserdataAccept,
    .valuefunc = YUserdataValueRef,
};
