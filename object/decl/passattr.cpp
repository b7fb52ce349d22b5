// Passed attributes by their class's table: values in and out of the instance block, and the
// upkeep of string and object members (freeing, references, rebasing, resolving names).
#include "object/decl/passattr.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
// Names this module in the internal-error reports raised below.
constexpr const char* kModule = "object/passattr";

// Every slot, type word and bit word in an entry is a byte offset from the start of the instance
// block, so one cast serves every kind of member.
template <typename T>
T* passattrAt(void* block, uint32_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(block) + offset);
}
PK_ID passattrIdOf(void* object) {
    return YHeader(object)->id;
}
// The entries of the object's class.
const YPassattrEntry* tableOf(void* object, unsigned* count) {
    return YPassattrTable(YHeader(object)->cls, count);
}
// Reports an entry whose type is none of boolean, integer, string or object, and does not return.
[[noreturn]] void badType(unsigned line) {
    YInternalError(kModule, line, "passed attribute of an unknown type");
}
// A member is pending while its type word holds DT_pending; its slot then holds a handle, not an
// object id. Entries with a type word of 0 are never pending.
bool pending(const YPassattrEntry& e, void* block) {
    return e.typeWord && *passattrAt<uint32_t>(block, e.typeWord) == DT_pending;
}

// The value's type must equal the entry's type exactly. A boolean is stored as 0 or 1, so 5 is
// stored as 1. The changed flag is set only when the stored word differs.
int setScalar(const YPassattrEntry* e, void* block, YMessage* msg) {
    if (msg->value.type != e->type) return Y_RAISE(YE_BadType, 0);
    int32_t* slot = passattrAt<int32_t>(block, e->slot);
    int32_t value = e->type == DT_boolean ? msg->value.v.i != 0 : msg->value.v.i;
    if (*slot != value) {
        *slot = value;
        msg->value.flags |= YV_CHANGED;
    }
    return 1;
}

int passattrSetObject(const YPassattrEntry* e, void* object, void* block, YMessage* msg) {
    const YValue& v = msg->value;
    PK_ID id = v.v.id;
    // Rejects value types outside DT_object through 61 before the id is looked at.
    if (v.type < DT_object || v.type > 61) return Y_RAISE(YE_BadType, 0);
    // The class check applies only when the entry names a class and the id is nonzero; an id of 0
    // clears the member whatever class the entry names.
    if (e->cls && id && (!YObjectIsLive(id) || YObjectClass(id) != e->cls))
        return Y_RAISE(YE_BadType, 0);
    PK_ID* slot = passattrAt<PK_ID>(block, e->slot);
    // Storing the id already held returns at once: no reference changes, no changed flag, and the
    // type word is left as it is.
    if (*slot == id) return 1;
    if (*slot) YObjectUnref(*slot, passattrIdOf(object));
    *slot = id;
    if (id) YObjectRef(id, passattrIdOf(object));
    // Writing DT_object into the type word ends any pending state, so the slot is read as an id
    // from now on.
    if (e->typeWord) *passattrAt<uint32_t>(block, e->typeWord) = DT_object;
    msg->value.flags |= YV_CHANGED;
    return 1;
}
} // namespace

// Each entry with an inherited bit before the match takes the next bit number. With entries A
// (inherits), B (does not) and C (inherits), C gets bit 1. *bit is left untouched when the matched
// entry has no inherited bit.
const YPassattrEntry* YPassattrFind(const YClassRecord* cls, PK_Attribute attribute, int* bit) {
    unsigned count = 0;
    const YPassattrEntry* table = YPassattrTable(cls, &count);
    int inherited = 0;
    for (unsigned k = 0; k < count; ++k) {
        if (table[k].attribute == attribute) {
            if (table[k].hasInherit && bit) *bit = inherited;
            return &table[k];
        }
        if (table[k].hasInherit) ++inherited;
    }
    return nullptr;
}

int YPassattrGet(const YPassattrEntry* e, void*, void* block, YMessage* msg, int bit) {
    switch (e->type) {
    case DT_boolean:
    case DT_integer: msg->value = YValueInt(*passattrAt<int32_t>(block, e->slot), e->type); break;
    case DT_string: {
        const char* text = *passattrAt<char*>(block, e->slot);
        msg->value = YValueStr(text ? text : "");
        break;
    }
    case DT_object: msg->value = YValueId(*passattrAt<PK_ID>(block, e->slot), DT_object); break;
    default: badType(__LINE__);
    }
    // The inherited flag is set or cleared each time, so a flag already on the message does not
    // carry over into the result.
    const bool inherited = e->hasInherit && (*passattrAt<uint32_t>(block, e->bitWord) >> bit & 1);
    if (inherited)
        msg->value.flags |= YV_INHERITED;
    else
        msg->value.flags &= ~uint32_t{YV_INHERITED};
    return 1;
}

int YPassattrSet(const YPassattrEntry* e, void* object, void* block, YMessage* msg, int bit) {
    // Passed attributes take no index, so any index type other than DT_void is refused.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    int ok = 1;
    switch (e->type) {
    case DT_boolean:
    case DT_integer: ok = setScalar(e, block, msg); break;
    case DT_string:
        ok = YAssignString(passattrAt<char*>(block, e->slot), &msg->value, passattrIdOf(object));
        // A string member is marked changed after every successful assignment, whether or not the
        // text differs.
        if (ok) msg->value.flags |= YV_CHANGED;
        break;
    case DT_object: ok = passattrSetObject(e, object, block, msg); break;
    default: YInternalError(kModule, __LINE__, "passed attribute of an unknown type");
    }
    // A successful set makes the member the object's own value by clearing its inherited bit. On a
    // refusal the bit stays as it was.
    if (ok && e->hasInherit) *passattrAt<uint32_t>(block, e->bitWord) &= ~(uint32_t{1} << bit);
    return ok;
}

void YPassattrFreeStrings(void* object, void* block) {
    unsigned count = 0;
    const YPassattrEntry* table = tableOf(object, &count);
    for (unsigned k = 0; k < count; ++k)
        if (table[k].type == DT_string) {
            char** slot = passattrAt<char*>(block, table[k].slot);
            *slot = static_cast<char*>(YMemFree(*slot));
        }
}

// Pending members are skipped, because their slots hold handles that took no reference. Each slot
// is zeroed before its object is unreferenced.
void YPassattrReleaseRefs(void* object, void* block) {
    unsigned count = 0;
    const YPassattrEntry* table = tableOf(object, &count);
    for (unsigned k = 0; k < count; ++k) {
        if (table[k].type != DT_object || pending(table[k], block)) continue;
        PK_ID* slot = passattrAt<PK_ID>(block, table[k].slot);
        if (PK_ID held = *slot) {
            *slot = 0;
            YObjectUnref(held, passattrIdOf(object));
        }
    }
}

int YPassattrReplaceRef(void* object, void* block, PK_ID newId, PK_ID oldId, int dropDying,
                        int quiet) {
    unsigned count = 0;
    const YPassattrEntry* table = tableOf(object, &count);
    int changed = 0;
    for (unsigned k = 0; k < count; ++k) {
        const YPassattrEntry& e = table[k];
        if (e.type != DT_object || pending(e, block)) continue;
        PK_ID* slot = passattrAt<PK_ID>(block, e.slot);
        PK_ID held = *slot;
        // Only members that actually hold oldId are re-pointed. When newId equals oldId they are
        // left alone and are not counted.
        if (held && held == oldId) {
            if (newId == oldId) continue;
            *slot = newId;
            if (newId) YObjectRef(newId, passattrIdOf(object));
            YObjectUnref(held, passattrIdOf(object));
        } else if (dropDying && held && YObjectIsDying(held)) {
            // The member's own reference goes: the one it took when it was set.
            *slot = 0;
            YObjectUnref(held, passattrIdOf(object));
        } else {
            continue;
        }
        // An update is queued and counted only for members that were changed. Two members holding
        // oldId give a result of 2.
        if (!quiet) YWsiQueueUpdate(object, e.attribute, 0, 0);
        ++changed;
    }
    return changed;
}

// Only object members that hold an id are rebased. Members that are empty or pending keep their
// slot value.
void YPassattrRebase(void* object, void* block) {
    unsigned count = 0;
    const YPassattrEntry* table = tableOf(object, &count);
    for (unsigned k = 0; k < count; ++k) {
        if (table[k].type != DT_object || pending(table[k], block)) continue;
        PK_ID* slot = passattrAt<PK_ID>(block, table[k].slot);
        if (*slot) *slot = YIdRebased(*slot, passattrIdOf(object));
    }
}

int YPassattrResolve(void* object, void* block) {
    unsigned count = 0;
    const YPassattrEntry* table = tableOf(object, &count);
    int left = 0;
    // First counts the pending object members, so that a failure can report how many are still
    // unresolved.
    for (unsigned k = 0; k < count; ++k)
        if (table[k].type == DT_object && pending(table[k], block)) ++left;
    for (unsigned k = 0; k < count; ++k) {
        const YPassattrEntry& e = table[k];
        if (e.type != DT_object || !pending(e, block)) continue;
        PK_ID* slot = passattrAt<PK_ID>(block, e.slot);
        const uint32_t handle = *slot;
        PK_ID found = YPendingResolve(passattrIdOf(object), handle, 0, 0);
        // Stops at the first name that does not resolve to a live object of the required class.
        // With three pending members, where the first resolves and the second fails, the result is
        // 2, and the second and third stay pending.
        if (!found || !YObjectIsLive(found) || (e.cls && YObjectClass(found) != e.cls)) return left;
        // The pending entry is dropped before its handle in the slot is overwritten by the
        // resolved id and the reference is taken.
        YPendingDrop(passattrIdOf(object), handle);
        *slot = found;
        *passattrAt<uint32_t>(block, e.typeWord) = DT_object;
        YObjectRef(found, passattrIdOf(object));
        --left;
    }
    // 0 means every pending object member was resolved.
    return 0;
}
