// The keyed form of user-defined attributes: a default value and a table of values sorted
// by key, looked up locally and then along the model chain.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"

using namespace yuser;

namespace {
// Datatypes as keys compare them: every object reference (and a pending one) is an object,
// a deferred reference a pointer.
PK_Type keyClass(PK_Type type) {
    // Object datatypes after DT_instance up to DT_lastobject, and a pending reference, all fold to
    // DT_instance, so a member keyed by one object datatype accepts a key of any of them and they
    // compare as one kind.
    if ((type > DT_instance && type <= DT_lastobject) || type == DT_pending) return DT_instance;
    if (type == DT_deferred) return DT_pointer;
    return type;
}

int userkeysSign(long long d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

// User attributes sort after predefined ones; two user attributes are ordered by their labels, two
// predefined ones by their numbers.
int compareAttr(uint32_t a, uint32_t b) {
    bool ua = YAttrIsUser(a), ub = YAttrIsUser(b);
    if (ua != ub) return ua ? 1 : -1;
    return ua ? YLabelCompare(a, b) : userkeysSign(static_cast<long long>(a) - b);
}

// Keys of different kinds are ordered by their folded datatype values, so a table keyed by
// DT_anyvalue keeps mixed keys grouped by kind; only within one kind are the values themselves
// compared.
int compareKeys(PK_Type ta, const YPayload& a, PK_Type tb, const YPayload& b) {
    PK_Type ca = keyClass(ta), cb = keyClass(tb);
    if (ca != cb) return ca < cb ? -1 : 1;
    switch (ca) {
    case DT_void: return 0;
    // A null string compares as the empty string.
    case DT_string: return userkeysSign(std::strcmp(a.s ? a.s : "", b.s ? b.s : ""));
    case DT_attribute:
    case DT_method: return compareAttr(a.u, b.u);
    case DT_index: {
        // Index pairs compare on their first part, then on the second, each cut to 16 bits.
        auto fa = static_cast<uint16_t>(a.idx.first), fb = static_cast<uint16_t>(b.idx.first);
        if (fa != fb) return fa < fb ? -1 : 1;
        auto sa = static_cast<uint16_t>(a.idx.second), sb = static_cast<uint16_t>(b.idx.second);
        return sa == sb ? 0 : sa < sb ? -1 : 1;
    }
    case DT_pointer:
        return userkeysSign(static_cast<long long>(reinterpret_cast<intptr_t>(a.p)) -
                            static_cast<long long>(reinterpret_cast<intptr_t>(b.p)));
    // Every other kind, object references included, compares the integer member of the payload.
    default: return userkeysSign(static_cast<long long>(a.i) - b.i);
    }
}

// The key as the member's key datatype takes it; false when it cannot be one.
bool normaliseKey(const YValue* in, PK_Type keyType, YValue* out) {
    *out = YValue{0, in->type, in->v};
    // A text object is turned into its string only when the key type is DT_string; for any other
    // key type it stays an object reference.
    bool text = YTypeIsObject(in->type) && in->v.id && YObjectClassRaw(in->v.id) == &YTextClassRec;
    if (keyType == DT_string && text) *out = YValueStr(YTextGetString(in->v.id));
    PK_Type want = keyClass(keyType), have = keyClass(out->type);
    if (keyType == DT_anyvalue || want == have) return true;
    // A null object reference may stand for an empty pointer, attribute or method key; it is then
    // stored under the key type itself with an empty payload.
    bool null = have == DT_instance && out->v.id == 0;
    if (null && (keyType == DT_pointer || keyType == DT_attribute || keyType == DT_method)) {
        *out = YValue{0, keyType, YPayload{}};
        return true;
    }
    return false;
}

// Binary search of a member's own keys: the position found, or where the key belongs.
bool searchKeys(YUserAttrEntry* e, const YValue& key, int* at) {
    // Keys are kept sorted by compareKeys, so a miss leaves low at the insertion point: with keys
    // 10, 20, 30 and key 25, middle 1 gives low 2, middle 2 gives high 1, and 2 is returned as the
    // place for 25.
    int low = 0, high = e->count - 1;
    const YKeyEntry* keys = keyed(e)->keys;
    while (low <= high) {
        int middle = (low + high) / 2;
        int c = compareKeys(key.type, key.v, keys[middle].keyType, keys[middle].key);
        if (c == 0) {
            *at = middle;
            return true;
        }
        if (c < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    *at = low;
    return false;
}

// The same member on the model of its owner while it follows the model; null when none.
YUserAttrEntry* modelMember(void* owner, YUserAttrEntry* e, YObjectLockGuard* model) {
    // A member defined on its own object (YUA_FOLLOWS cleared) never looks at its models; a
    // model's member of another form is ignored too.
    if (!(e->flags & YUA_FOLLOWS)) return nullptr;
    YUserAttrSearch search;
    YUserAttrEntry* m = findOnModels(owner, e->attribute, &search, model);
    return m && shapeOf(m) == YUA_KEYED ? m : nullptr;
}

// The value of a key (or, without one, the default) in the member and up its models; the
// level at which it was found (0 the member itself), or -1.
int lookUp(void* owner, YUserAttrEntry* e, const YValue* key, YValue* result, int level) {
    YKeyedHeader* header = keyed(e);
    int at = 0;
    // Without a key only the default counts; with a key the default of this level is not used,
    // because keyedGet asks again without the key once the whole chain misses.
    if (!key && header->defaultType != DT_void) {
        *result = YValue{0, header->defaultType, header->defaultValue};
        return level;
    }
    // A key whose value is void is treated as absent, so the search goes on up the models.
    if (key && searchKeys(e, *key, &at) && header->keys[at].valueType != DT_void) {
        *result = YValue{0, header->keys[at].valueType, header->keys[at].value};
        return level;
    }
    YObjectLockGuard model;
    YUserAttrEntry* m = modelMember(owner, e, &model);
    // Each step up the chain adds one to the level, with the model held locked for the recursive
    // call.
    return m ? lookUp(model.object(), m, key, result, level + 1) : -1;
}

void* ownerObject(void* object, const YUserAttrSearch* search, YObjectLockGuard* held) {
    // With no search record, or one naming this object, the object itself owns the member;
    // otherwise the owner is locked through held, which keeps it until the caller returns, and the
    // result is null when the lock fails.
    if (!search || !search->owner || search->owner == idOf(object)) return object;
    *held = YObjectLockGuard::tryLock(search->owner);
    return held->object();
}

// Marks the key as present in the model in every instance below that holds it itself.
void markInstances(void* object, PK_Attribute attr, const YValue& key) {
    // The class answers YA_InstVec with the instances made from this object; the walk recurses
    // into each, so instances of instances are marked as well.
    auto* instances =
        reinterpret_cast<const YIdVector*>(YHeader(object)->cls->queryfunc(object, YA_InstVec, 0));
    for (uint16_t k = 0; instances && k < instances->count; ++k) {
        YObjectLockGuard instance = YObjectLockGuard::tryLock(instances->data[k]);
        if (!instance) continue;
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrFind(instance.object(), attr, &search, 0);
        int at = 0;
        // Only a keyed member the instance holds itself is touched; keyCount and nthKey skip keys
        // with this flag, since they are listed with the model's keys already.
        if (e && (search.flags & YUS_HERE) && shapeOf(e) == YUA_KEYED && searchKeys(e, key, &at))
            keyed(e)->keys[at].flags |= YKEY_INMODEL;
        markInstances(instance.object(), attr, key);
    }
}

// Inserts a key with a void value at its place; 0 after AllocFail.
int insertKey(void* object, YUserAttrEntry* e, YValue* key, int at, bool inModel) {
    YKeyedHeader* header = keyed(e);
    // The table grows by kGrowth entries when full; a capacity that would pass 65535 raises
    // IndexRange and nothing changes.
    if (e->count == header->capacity) {
        if (header->capacity > UINT16_MAX - kGrowth) return Y_RAISE(YE_IndexRange, 0);
        auto capacity = static_cast<uint16_t>(header->capacity + kGrowth);
        void* grown = YMemRealloc(header->keys, capacity * sizeof(YKeyEntry));
        if (!grown) return 0;
        header->keys = static_cast<YKeyEntry*>(grown);
        header->capacity = capacity;
    }
    YKeyEntry entry{inModel ? YKEY_INMODEL : 0u, DT_void, DT_void, {}, {}};
    // The key is copied into the entry before the table is shifted, so a failed assignment leaves
    // the table as it was.
    if (!YValueAssign(idOf(object), &entry.keyType, &entry.key, key, 0)) return 0;
    YKeyEntry* slot = header->keys + at;
    // Entries from at onward move up one place; at equal to the count appends.
    std::memmove(slot + 1, slot, (e->count - at) * sizeof(YKeyEntry));
    *slot = entry;
    ++e->count;
    return 1;
}

void userkeysRemoveKey(void* object, YUserAttrEntry* e, int at) {
    YKeyedHeader* header = keyed(e);
    // The removed entry is kept aside so that its key and value are released only after the table
    // is consistent again.
    YKeyEntry gone = header->keys[at];
    std::memmove(header->keys + at, header->keys + at + 1, (e->count - at - 1) * sizeof(YKeyEntry));
    --e->count;
    // The table shrinks to a third once fewer than a third of its places are used: capacity 30 and
    // count 9 give capacity 10; a capacity below 3 frees the block, and a failed shrink keeps the
    // larger block.
    if (e->count < header->capacity / 3) {
        auto capacity = static_cast<uint16_t>(header->capacity / 3);
        if (capacity == 0) {
            header->keys = static_cast<YKeyEntry*>(YMemFree(header->keys));
            header->capacity = 0;
        } else if (void* shrunk = YMemRealloc(header->keys, capacity * sizeof(YKeyEntry))) {
            header->keys = static_cast<YKeyEntry*>(shrunk);
            header->capacity = capacity;
        }
    }
    YValueRelease(idOf(object), &gone.keyType, &gone.key);
    YValueRelease(idOf(object), &gone.valueType, &gone.value);
}
} // namespace

int yuser::keyedGet(void* object, YUserAttrEntry* e, const YValue* index, YValue* result,
                    const YUserAttrSearch* search, int quiet) {
    YValue key;
    bool given = index && index->type != DT_void;
    if (given && !normaliseKey(index, keyed(e)->keyType, &key))
        return quiet ? 0 : Y_RAISE(YE_IndexRange, 0);
    YObjectLockGuard held;
    void* owner = ownerObject(object, search, &held);
    // A member found on a model starts at level 1, so even a value held by that member is marked
    // inherited.
    int base = search && (search->flags & YUS_ONMODEL) ? 1 : 0;
    int level = given ? lookUp(owner, e, &key, result, base) : -1;
    // A key absent from the member and from all models falls back to the first default set along
    // the chain.
    if (level < 0) level = lookUp(owner, e, nullptr, result, base);
    if (level < 0) {
        *result = YValue{};
        if (quiet) return 0;
        // With nothing found, a given key raises IndexRange and a plain get AttrNotSet; quiet
        // callers get 0 with an empty result and no error.
        return Y_RAISE(given ? YE_IndexRange : YE_AttrNotSet, 0);
    }
    if (level > 0) result->flags |= YV_INHERITED;
    return 1;
}

int yuser::keyedSet(void* object, YUserAttrEntry* e, const YValue* index, YValue* value) {
    YKeyedHeader* header = keyed(e);
    // Without a key the value goes to the default.
    if (!index || index->type == DT_void)
        return YValueAssign(idOf(object), &header->defaultType, &header->defaultValue, value, 0);
    YValue key;
    if (!normaliseKey(index, header->keyType, &key)) return Y_RAISE(YE_IndexRange, 0);
    int at = 0;
    bool inserted = false, inModel = false;
    if (!searchKeys(e, key, &at)) {
        YObjectLockGuard model;
        YValue ignored;
        YUserAttrEntry* m = modelMember(object, e, &model);
        // Whether any model of the chain already holds the key decides the new entry's
        // YKEY_INMODEL flag.
        inModel = m && lookUp(model.object(), m, &key, &ignored, 0) >= 0;
        if (!insertKey(object, e, &key, at, inModel)) return 0;
        inserted = true;
    }
    // The entry is taken after insertKey, which may have moved the table.
    YKeyEntry& entry = keyed(e)->keys[at];
    if (!YValueAssign(idOf(object), &entry.valueType, &entry.value, value, 0)) {
        // A key inserted for this set is taken out again when the value cannot be stored.
        if (inserted) userkeysRemoveKey(object, e, at); // the member stays as it was
        return 0;
    }
    if (inserted) {
        value->flags |= YV_CHANGED;
        // YV_CHANGED is set only when a key was added; the instances below are marked only when
        // the key is new to the whole chain.
        if (!inModel) markInstances(object, e->attribute, key);
    }
    return 1;
}

int yuser::keyedReset(void* object, YUserAttrEntry* e, const YValue* index, int* changed) {
    YKeyedHeader* header = keyed(e);
    // Without a key the default is released; changed tells whether one was set.
    if (!index || index->type == DT_void) {
        *changed = header->defaultType != DT_void;
        YValueRelease(idOf(object), &header->defaultType, &header->defaultValue);
        return 1;
    }
    YValue key;
    if (!normaliseKey(index, header->keyType, &key)) return Y_RAISE(YE_IndexRange, 0);
    int at = 0;
    // changed is written only when the key was there, so the caller must set it first; a missing
    // key still answers 1.
    if (searchKeys(e, key, &at)) {
        userkeysRemoveKey(object, e, at);
        *changed = 1;
    }
    return 1;
}

int yuser::keyedRemove(void* object, YUserAttrEntry* e, const YValue* key, int* removed) {
    *removed = 0;
    YValue normal;
    // A missing, void or unconvertible key answers 0 without raising an error; a well-formed key
    // that is absent answers 1 with removed left at 0.
    if (!key || key->type == DT_void || !normaliseKey(key, keyed(e)->keyType, &normal)) return 0;
    int at = 0;
    if (!searchKeys(e, normal, &at)) return 1;
    userkeysRemoveKey(object, e, at);
    *removed = 1;
    return 1;
}
