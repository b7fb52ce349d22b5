// Methods of the userdata class (YM_CALLMETHOD): `:insert`, `:delete`, `:clear`,
// `:exchange` and `:move` edit the elements of an indexed member (`:delete` also removes a
// key of a keyed member), `:index` answers the n-th key of a keyed member and `:has` tells
// whether a member, a value of it or a named rule exists.
//
// Arguments: the first names the member (an attribute value with module bits); positions,
// starts, i, j, from and to are integers in 0..`.count` (element 0 included), for
// `:insert` 0..`.count` + 1. A count argument that is no positive integer (for `:insert`
// also one that would make the element count exceed 65535) raises BadType (378) and the
// method then acts on one element: the call answers 1, the element is changed, and the
// BadType record stays on the error stack (callers rely on this behaviour; a caller
// that must know looks at the stack).
//
// An edit of the elements acts on the object's own member: a member found on a model is
// first copied to the object. A change of the element count is a change of the definition:
// the member stops following its model and the new count is passed on to the instances
// that follow this member (as a set of `.count` does).
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/names.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
constexpr int kMaxElements = 65535;

struct Call {
    YMessage* msg;
    int argc;
    YValue* args;
};

int setResult(YMessage* msg, YValue value) {
    if (msg->result) *msg->result = value;
    return 1;
}

// The attribute named by the first argument; 0 after BadType.
PK_Attribute memberArg(const Call& c) {
    const YValue& a = c.args[0];
    if (a.type != DT_attribute || !YAttrIsUser(a.v.u)) return Y_RAISE(YE_BadType, 0);
    return a.v.u;
}

// An integer argument in low..high; false after BadType.
bool usermethodIntArg(const YValue& a, int low, int high, int* out) {
    if (a.type != DT_integer || a.v.i < low || a.v.i > high) return Y_RAISE(YE_BadType, 0);
    *out = a.v.i;
    return true;
}

// The count argument k (absent: 1); a count that is no positive integer (or above `most`)
// raises BadType and stands for 1.
int countArg(const Call& c, int k, int most) {
    if (c.argc <= k) return 1;
    const YValue& a = c.args[k];
    if (a.type != DT_integer || a.v.i < 1 || a.v.i > most) {
        Y_RAISE(YE_BadType, 0);
        return 1;
    }
    return a.v.i;
}

// Argument k naming one of a member's elements (element 0 alone when none is stored).
bool elementArg(const Call& c, const YUserAttrEntry* e, int k, int* out) {
    return usermethodIntArg(c.args[k], 0, e->count ? e->count - 1 : 0, out);
}

// The member of the first argument: found on the object or its models (null with the
// error raised: BadType for a wrong argument, AttrGetProhib when missing). With `local` a
// member found on a model is copied to the object.
YUserAttrEntry* usermethodMember(const Call& c, YUserAttrSearch* search, int local) {
    PK_Attribute attr = memberArg(c);
    if (!attr) return nullptr;
    YUserAttrEntry* e = YUserAttrFind(c.msg->object, attr, search, local);
    if (!e && !(search->flags & YUS_FOUND)) {
        Y_RAISE(YE_AttrGetProhib, 0);
        return nullptr;
    }
    return e; // null after a failed local copy (its error raised)
}

// Whether the argument count lies in low..high; false after ArgCount.
bool usermethodArgCount(const Call& c, int low, int high) {
    if (c.argc < low || c.argc > high) return Y_RAISE(YE_ArgCount, 0);
    return true;
}

// After the element count of a member changed: it is the object's definition now, and the
// instances that follow it take the new count.
void countChanged(YMessage* msg, YUserAttrEntry* e) {
    e->flags &= ~uint32_t{YUA_FOLLOWS};
    YUserPropagateDef(msg->object, e->attribute);
}

// --- the edit methods ----------------------------------------------------------------------

// The indexed member of an edit method, held by the object (a model's member copied);
// `keyed` tells the caller that a keyed member was found (null then, no error). Null after
// an error.
YUserAttrEntry* editMember(const Call& c, YUserAttrSearch* search, bool* keyedForm) {
    *keyedForm = false;
    YUserAttrEntry* e = usermethodMember(c, search, 0);
    if (!e) return nullptr;
    if (shapeOf(e) == YUA_KEYED) {
        *keyedForm = true;
        return nullptr;
    }
    if (shapeOf(e) != YUA_INDEXED) {
        Y_RAISE(YE_AttrGetProhib, 0);
        return nullptr;
    }
    if (search->flags & YUS_HERE) return e;
    return YUserAttrFind(c.msg->object, e->attribute, search, 1);
}

int insert(const Call& c) {
    if (!usermethodArgCount(c, 2, 3)) return 0;
    YUserAttrSearch search;
    bool keyedForm = false;
    YUserAttrEntry* e = editMember(c, &search, &keyedForm);
    if (!e) return keyedForm ? 1 : 0;
    int elements = e->count ? e->count : 1; // no elements: element 0 alone
    int position = 0;
    if (!usermethodIntArg(c.args[1], 0, elements, &position)) return 0;
    if (elements >= kMaxElements) return Y_RAISE(YE_BadType, 0);
    int n = countArg(c, 2, kMaxElements - elements);
    int held = e->count; // 0: element 0 is not stored yet and comes with the new ones
    int at = position == 0 || position > held ? held : position;
    auto total = static_cast<uint16_t>(elements + n);
    if (!held) freeSlots(e);
    if (!resizeSlots(e, total)) return 0;
    YTypedSlot* s = slots(e);
    if (!held) s[at++] = YTypedSlot{}; // element 0
    std::memmove(s + at + n, s + at, (held - std::min(at, held)) * sizeof(YTypedSlot));
    for (int k = at; k < at + n; ++k) s[k] = YTypedSlot{};
    e->count = total;
    countChanged(c.msg, e);
    return 1;
}

// Removes n elements from `at` on; the storage goes when none remains.
void removeElements(PK_ID owner, YUserAttrEntry* e, int at, int n) {
    YTypedSlot* s = slots(e);
    for (int k = at; k < at + n; ++k) YValueRelease(owner, &s[k]);
    std::memmove(s + at, s + at + n, (e->count - at - n) * sizeof(YTypedSlot));
    e->count = static_cast<uint16_t>(e->count - n);
    if (!e->count) freeSlots(e); // a smaller block is kept as it is
}

int usermethodRemoveKey(const Call& c) {
    if (c.argc != 2) return Y_RAISE(YE_ArgCount, 0);
    YUserAttrSearch search;
    YUserAttrEntry* e = usermethodMember(c, &search, 0);
    if (!e) return 0;
    if (!(search.flags & YUS_HERE)) return 1; // the object holds no key of it
    int removed = 0;
    if (!keyedRemove(c.msg->object, e, &c.args[1], &removed)) return Y_RAISE(YE_BadType, 0);
    return 1;
}

int erase(const Call& c) {
    if (!usermethodArgCount(c, 2, 3)) return 0;
    YUserAttrSearch search;
    bool keyedForm = false;
    YUserAttrEntry* e = editMember(c, &search, &keyedForm);
    if (keyedForm) return usermethodRemoveKey(c);
    if (!e) return 0;
    int position = 0;
    if (!elementArg(c, e, 1, &position)) return 0;
    int n = countArg(c, 2, kMaxElements);
    if (!e->count) return 1; // nothing stored: nothing to remove
    n = std::min(n, e->count - position);
    removeElements(c.msg->id, e, position, n);
    countChanged(c.msg, e);
    return 1;
}

int clear(const Call& c) {
    if (!usermethodArgCount(c, 2, 3)) return 0;
    YUserAttrSearch search;
    bool keyedForm = false;
    YUserAttrEntry* e = editMember(c, &search, &keyedForm);
    if (keyedForm) return Y_RAISE(YE_AttrGetProhib, 0);
    if (!e) return 0;
    int start = 0;
    if (!elementArg(c, e, 1, &start)) return 0;
    int n = countArg(c, 2, kMaxElements);
    n = std::min(n, e->count - start);
    for (int k = start; k < start + n; ++k) YValueRelease(c.msg->id, &slots(e)[k]);
    return 1;
}

// What an element is to hold before an exchange: its own value, or, when unset, a copy of
// its effective value (the model's element, or element 0) in `fresh`; it stays unset when
// there is none. 0 after an error.
int usermethodEffective(YMessage* msg, YUserAttrEntry* e, const YUserAttrSearch& search, int i,
                        YTypedSlot* fresh) {
    *fresh = YTypedSlot{};
    if (slots(e)[i].type != DT_void) return 1;
    YValue index = YValueInt(i), value;
    if (!YUserAttrGet(msg->object, e, &index, &value, &search, 1) || value.type == DT_void)
        return 1;
    value.flags = 0;
    return YValueAssign(msg->id, fresh, &value, 0);
}

// `:exchange`: both effective values are had first, so that a failure changes nothing.
int usermethodExchange(const Call& c) {
    if (!usermethodArgCount(c, 3, 3)) return 0;
    YUserAttrSearch search;
    bool keyedForm = false;
    YUserAttrEntry* e = editMember(c, &search, &keyedForm);
    if (!e) return keyedForm ? 1 : 0;
    int i = 0, j = 0;
    if (!elementArg(c, e, 1, &i) || !elementArg(c, e, 2, &j)) return 0;
    if (i == j || !e->count) return 1;
    YTypedSlot fi, fj;
    if (!usermethodEffective(c.msg, e, search, i, &fi)) return 0;
    if (!usermethodEffective(c.msg, e, search, j, &fj)) {
        YValueRelease(c.msg->id, &fi);
        return 0;
    }
    YTypedSlot* s = slots(e);
    if (fi.type != DT_void) s[i] = fi; // was unset: nothing to release
    if (fj.type != DT_void) s[j] = fj;
    std::swap(s[i], s[j]);
    return 1;
}

// `:move`: the block of n elements from `from` on is taken out and put back so that it
// starts at `to`; the block must fit (to + n <= elements), else BadType and nothing moves.
int moveBlock(const Call& c) {
    if (!usermethodArgCount(c, 3, 4)) return 0;
    YUserAttrSearch search;
    bool keyedForm = false;
    YUserAttrEntry* e = editMember(c, &search, &keyedForm);
    if (!e) return keyedForm ? 1 : 0;
    int from = 0, to = 0;
    if (!elementArg(c, e, 1, &from) || !elementArg(c, e, 2, &to)) return 0;
    int n = countArg(c, 3, kMaxElements);
    if (!e->count) return 1; // element 0 alone, not stored: nothing to move
    n = std::min(n, e->count - from);
    if (to + n > e->count) return Y_RAISE(YE_BadType, 0);
    YTypedSlot* s = slots(e);
    if (to < from)
        std::rotate(s + to, s + from, s + from + n);
    else if (to > from)
        std::rotate(s + from, s + from + n, s + to + n);
    return 1;
}

// --- the queries -----------------------------------------------------------------------------

// Keys of a keyed member in listing order (the model's first, then the object's own keys that
// the model lacks): the n-th (0-based) of them, or the number of keys when n lies beyond.
int nthKey(void* owner, YUserAttrEntry* e, int n, YValue* key) {
    int count = 0;
    if (e->flags & YUA_FOLLOWS) {
        YUserAttrSearch search;
        YObjectLockGuard model;
        YUserAttrEntry* m = findOnModels(owner, e->attribute, &search, &model);
        if (m && shapeOf(m) == YUA_KEYED) count = nthKey(model.object(), m, n, key);
        if (count > n) return count;
    }
    for (uint16_t k = 0; k < e->count; ++k) {
        const YKeyEntry& entry = keyed(e)->keys[k];
        if (entry.flags & YKEY_INMODEL) continue;
        if (count++ == n) {
            *key = YValue{0, entry.keyType, entry.key};
            return count;
        }
    }
    return count;
}

int keyAt(const Call& c) {
    if (!usermethodArgCount(c, 2, 2)) return 0;
    YUserAttrSearch search;
    YUserAttrEntry* e = usermethodMember(c, &search, 0);
    if (!e) return 0;
    if (shapeOf(e) != YUA_KEYED) return Y_RAISE(YE_AttrGetProhib, 0);
    if (c.args[1].type != DT_integer) return Y_RAISE(YE_BadType, 0);
    int n = c.args[1].v.i;
    YObjectLockGuard held;
    void* owner = c.msg->object;
    if (search.owner != c.msg->id) {
        held = YObjectLockGuard::tryLock(search.owner);
        if (!(owner = held.object())) return Y_RAISE(YE_XXXX, 0);
    }
    YValue key;
    if (n < 1 || nthKey(owner, e, n - 1, &key) < n) return Y_RAISE(YE_BadValue, 0);
    return setResult(c.msg, key);
}

int has(const Call& c) {
    if (c.argc < 1) return Y_RAISE(YE_ArgCount, 0);
    const YValue& first = c.args[0];
    if (first.type != DT_attribute && first.type != DT_method) return Y_RAISE(YE_BadType, 0);
    // Predefined attributes and methods, and more than two arguments, are not answered here.
    if (!YAttrIsUser(first.v.u) || c.argc > 2) return 0;
    bool answer = false;
    if (first.type == DT_method) {
        if (c.argc != 1) return 0;
        answer = YObjectFindNamedRule(c.msg->id, first.v.u) != 0;
    } else {
        YUserAttrSearch search;
        YUserAttrEntry* e = YUserAttrFind(c.msg->object, first.v.u, &search, 0);
        if (e && c.argc == 2) {
            YValue value;
            answer = YUserAttrGet(c.msg->object, e, &c.args[1], &value, &search, 1) != 0;
        } else {
            answer = e != nullptr;
        }
    }
    return setResult(c.msg, YValueInt(answer ? 1 : 0, DT_boolean));
}
} // namespace

int YUserMethod(YMessage* msg) {
    Call c{msg, msg->argc, msg->args};
    if (c.argc < 0 || !c.args) c.argc = 0;
    switch (msg->attribute) {
    case YMETH_insert:
    case YMETH_delete:
    case YMETH_clear:
    case YMETH_exchange:
    case YMETH_move:
    case YMETH_index:
        if (c.argc < 1) return Y_RAISE(YE_ArgCount, 0);
        break;
    case YMETH_has: return has(c);
    default: return -1;
    }
    int before = part(msg->object)->memberCount;
    int ok = 0;
    switch (msg->attribute) {
    case YMETH_insert: ok = insert(c); break;
    case YMETH_delete: ok = erase(c); break;
    case YMETH_clear: ok = clear(c); break;
    case YMETH_exchange: ok = usermethodExchange(c); break;
    case YMETH_move: ok = moveBlock(c); break;
    default: ok = keyAt(c);
    }
    if (!ok) dropNew(msg->object, before); // a local copy made for a failed edit goes
    return ok;
}
