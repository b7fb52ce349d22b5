// The slot store: module and object numbers, the placement of records under their PK_ID,
// lookup, lock and reference counts, and the death of an object when both counts reach 0.
// Groups of module records and slot tables are made on demand and freed when empty.
#include "object/core/slot.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/pending.h"
#include "object/core/slotstore.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/slot";
constexpr unsigned kSlotMaxSize = 0xFFFF; // an object record is at most 65535 bytes
constexpr uint16_t kSlotLinkCode = YCode('L', 'N');

// A fixed address that is never an object: the entry of number 65536.
char reservedByte;

// Next-fit over the groups; the group found, its place in the place hint.
unsigned chooseGroup() {
    YSlotStore& st = YSlotState;
    if (st.groupHint == -1 || st.groupFree[st.groupHint] == 0) {
        st.placeHint = 0;
        st.groupHint = -1;
        for (unsigned g = 0; g < YSLOT_GROUPS && st.groupHint < 0; ++g)
            if (st.groupFree[g]) st.groupHint = static_cast<int32_t>(g);
        for (unsigned g = 0; g < YSLOT_GROUPS && st.groupHint < 0; ++g)
            if (!st.groups[g]) st.groupHint = static_cast<int32_t>(g);
        Y_ASSERT(st.groupHint >= 0, kModule);
    }
    unsigned g = static_cast<unsigned>(st.groupHint);
    YModuleGroup* group = st.groups[g];
    if (group) {
        // YSlotGroupCapacity gives 7 for group 511, so the modulo keeps the scan inside that
        // group's usable records.
        unsigned usable = YSlotGroupCapacity(g);
        unsigned start = static_cast<unsigned>(st.placeHint) % usable, p = start;
        // A record with highest 0 counts as free here. If every usable record is taken, the scan
        // wraps back to start and the assert fires. When the chosen group is absent, placeHint
        // stays 0 and the caller takes the group's first module number.
        while (group->records[p].highest != 0) {
            p = (p + 1) % usable;
            Y_ASSERT(p != start, kModule);
        }
        st.placeHint = static_cast<int32_t>(p);
    }
    return g;
}

// Releases any label-cell blocks left from a previous use before resetting the counters. It does
// not touch tables or freeCounts. A record reaches here either zeroed by YMemCalloc or emptied by
// giveBack, which frees each table as the table empties.
void initModuleRecord(YModuleRecord* rec) {
    YSlotReleaseLabelStore(rec);
    rec->flags = 0;
    rec->freeObjects = YSLOT_EMPTYMODULE;
    rec->tableHint = -1;
    rec->positionHint = 0;
    rec->needsRebase = 0;
    rec->highest = 0;
    rec->pendingObjects = 0;
    rec->progress = 0;
    rec->parseFlag = 0;
    rec->scanner = nullptr;
    rec->links = 0;
}

void slotReleaseModule(YModuleRecord* rec, unsigned m);

// Gives an emptied table back, and the module when it is empty.
void giveBack(YModuleRecord* rec, unsigned m, unsigned t) {
    // freeCounts[t] counts the free numbers of table t. When it reaches the table's capacity (256,
    // or 255 for table 255), the table is freed and the count is set back to 0. An absent table
    // therefore shows 0, which is what the second pass of YObjectNumberAlloc looks for.
    if (++rec->freeCounts[t] == YSlotTableCapacity(t)) {
        YMemFree(rec->tables[t]);
        rec->tables[t] = nullptr;
        rec->freeCounts[t] = 0;
    }
    // freeObjects returns to YSLOT_EMPTYMODULE (65535) only when every number of the module is
    // free again, and then the module itself is given back.
    if (++rec->freeObjects < YSLOT_EMPTYMODULE) return;
    slotReleaseModule(rec, m);
}

// Gives an empty module back, and the group with its last module.
void slotReleaseModule(YModuleRecord* rec, unsigned m) {
    // highest 0 marks the record as free for chooseGroup, for YModuleNumberAlloc's assert and for
    // YModuleNumberFree.
    rec->highest = 0;
    YSlotReleaseLabelStore(rec); // no pending path of this module is left
    YSlotStore& st = YSlotState;
    // Eight module records share a group. For example, modules 1..8 fall in group 0, and m = 9
    // gives g = 1 with record index (m - 1) & 7 = 0.
    unsigned g = (m - 1) >> 3;
    ++st.freeModules;
    if (++st.groupFree[g] < YSlotGroupCapacity(g)) return;
    // The last module of the group is gone, so the whole group is freed. The hints are reset
    // because groupHint could still name the freed group.
    for (YModuleRecord& other : st.groups[g]->records) YSlotReleaseLabelStore(&other);
    st.groups[g] = static_cast<YModuleGroup*>(YMemFree(st.groups[g]));
    st.groupFree[g] = 0;
    st.groupHint = -1;
    st.placeHint = 0;
}

// Sends the release messages of a destroy that YObjectDelete did not announce.
void releaseUnannounced(YSlotEntry* entry, PK_ID id) {
    void* object = entry->object;
    YClassRecord* cls = YHeader(object)->cls;
    if (!cls) { // a class-less record has nothing to release
        entry->flags |= YSE_DYING;
        return;
    }
    // Whether the object is realized is asked before its references and data are released. The WSI
    // updates are flushed only for a realized object.
    intptr_t realized = cls->queryfunc ? cls->queryfunc(object, YA_Realized, 0) : 0;
    YObjectReleaseRefs(id, 0);
    if (realized) YWsiFlushUpdates();
    YObjectReleaseData(id);
    // The release calls are required to have marked the entry dying; the destroy relies on that
    // flag being set from here on.
    Y_ASSERT(entry->flags & YSE_DYING, kModule);
}

void freeSideData(YSlotEntry* entry) {
    entry->comment = static_cast<char*>(YMemFree(entry->comment));
    // Each pending path's file string is freed before the array that holds them.
    for (unsigned i = 0; i < entry->pendingCount; ++i) YMemFree(entry->pending[i].file);
    entry->pending = static_cast<YPendingPath*>(YMemFree(entry->pending));
    entry->pendingCap = 0;
    entry->pendingCount = 0;
}
} // namespace

// The marker is the address of a private byte, so it can never equal a record returned by the
// allocator.
void* const YSlotReservedMarker = &reservedByte;
YSlotStore YSlotState;

// ---- Modules -------------------------------------------------------------------------------

PK_ID YModuleNumberAlloc(PK_ID id) {
    YSlotStore& st = YSlotState;
    // Only a module number is chosen here. YModuleAlloc does the counting, so a number taken
    // through this function alone uses up nothing.
    if (st.freeModules == 0) {
        YReport('F', "No more free modules");
        return 0;
    }
    unsigned m;
    if (id) {
        m = YIdModule(id);
        Y_ASSERT(m != 0, kModule);
        unsigned g = (m - 1) >> 3;
        // groupFree 0 means the group is either full or absent. A requested number must therefore
        // lie in an absent group, or in a present group whose record is unused.
        if (st.groupFree[g])
            Y_ASSERT(st.groups[g] && st.groups[g]->records[(m - 1) & 7].highest == 0, kModule);
        else
            Y_ASSERT(!st.groups[g], kModule);
    } else {
        unsigned g = chooseGroup();
        // For example, group 2 with placeHint 5 gives module 2 * 8 + 5 + 1 = 22.
        m = g * 8 + static_cast<unsigned>(st.placeHint) + 1;
    }
    // highestModule only ever grows; YModulesPlain uses it to bound its walk over the groups.
    if (m > st.highestModule) st.highestModule = m;
    return YIdMake(m, 0);
}

int YModuleGroupNew(PK_ID id) {
    unsigned g = (YIdModule(id) - 1) >> 3;
    Y_ASSERT(YIdModule(id) != 0 && !YSlotState.groups[g], kModule);
    auto* group = static_cast<YModuleGroup*>(YMemCalloc(sizeof(YModuleGroup)));
    // On allocation failure nothing is stored, so the group stays absent and its number stays
    // unused.
    if (!group) return 0;
    for (YModuleRecord& rec : group->records) initModuleRecord(&rec);
    YSlotState.groups[g] = group;
    YSlotState.groupFree[g] = static_cast<uint16_t>(YSlotGroupCapacity(g));
    return 1;
}

PK_ID YModuleAlloc(PK_ID id) {
    YSlotStore& st = YSlotState;
    // The store's state is saved first, so that a failed group allocation leaves it exactly as it
    // was before the call.
    const unsigned highestBefore = st.highestModule;
    const int32_t groupBefore = st.groupHint, placeBefore = st.placeHint;
    PK_ID bits = YModuleNumberAlloc(id);
    if (!bits) return 0;
    unsigned m = YIdModule(bits), g = (m - 1) >> 3;
    if (!st.groups[g] && !YModuleGroupNew(bits)) { // the number was never handed out
        st.highestModule = highestBefore;
        st.groupHint = groupBefore;
        st.placeHint = placeBefore;
        return 0;
    }
    // The decrements come only after the group is known to exist, so a failure leaves no count
    // changed.
    --st.groupFree[g];
    --st.freeModules;
    initModuleRecord(YSlotModuleAt(m));
    return bits;
}

void YModuleGiveBack(PK_ID id) {
    unsigned m = YIdModule(id);
    YModuleRecord* rec = m ? YSlotModuleAt(m) : nullptr;
    // Only an empty module may be given back. A module that still holds objects is given back by
    // the destroy of its last object.
    Y_ASSERT(rec && rec->freeObjects == YSLOT_EMPTYMODULE, kModule);
    slotReleaseModule(rec, m);
}

unsigned YModuleCount() {
    return YMODULE_MAX - static_cast<unsigned>(YSlotState.freeModules);
}

YModuleRecord* YModuleRecordOf(PK_ID id) {
    unsigned m = YIdModule(id);
    // Module 0 raises a range error and an absent group raises "unused". A present group returns
    // the record even when that record is not taken.
    if (!m) {
        Y_RAISE(YE_ModSlotRange, 0);
        return nullptr;
    }
    YModuleRecord* rec = YSlotModuleAt(m);
    if (!rec) Y_RAISE(YE_ModSlotUnused, 0);
    return rec;
}

// ---- Allocation ----------------------------------------------------------------------------

unsigned YObjectNumberAlloc(YModuleRecord* rec, unsigned module) {
    if (rec->freeObjects == 0) {
        YReport('E', "No more free object ID for module $I", YIdMake(module, 1));
        Y_RAISE(YE_SlotFull, 0);
        return 0;
    }
    // This mirrors chooseGroup one level down: it looks for a table with free numbers first, then
    // for an absent table, which starts at position 0.
    if (rec->tableHint == -1 || rec->freeCounts[rec->tableHint] == 0) {
        rec->tableHint = -1;
        rec->positionHint = 0;
        for (unsigned t = 0; t < YSLOT_TABLES && rec->tableHint < 0; ++t)
            if (rec->freeCounts[t]) rec->tableHint = static_cast<int32_t>(t);
        for (unsigned t = 0; t < YSLOT_TABLES && rec->tableHint < 0; ++t)
            if (!rec->tables[t]) rec->tableHint = static_cast<int32_t>(t);
        Y_ASSERT(rec->tableHint >= 0, kModule);
    }
    unsigned t = static_cast<unsigned>(rec->tableHint);
    if (YSlotTable* table = rec->tables[t]) {
        // The scan wraps over the 256 entries. In table 255, entry 255 holds the reserved marker
        // and is therefore skipped.
        unsigned start = static_cast<unsigned>(rec->positionHint) & 0xFF, e = start;
        while (table->entries[e].object) {
            e = (e + 1) & 0xFF;
            Y_ASSERT(e != start, kModule);
        }
        rec->positionHint = static_cast<int32_t>(e);
    }
    --rec->freeObjects;
    // For example, table 2 at position 9 gives number 2 * 256 + 9 + 1 = 522. freeCounts is not
    // lowered here; the caller lowers it once the table surely exists.
    unsigned n = t * 256 + static_cast<unsigned>(rec->positionHint) + 1;
    if (n > rec->highest) rec->highest = static_cast<uint16_t>(n);
    return n;
}

YSlotTable* YSlotTableNew(YModuleRecord* rec, unsigned t) {
    auto* table = static_cast<YSlotTable*>(YMemCalloc(sizeof(YSlotTable)));
    if (!table) return nullptr;
    // Entry 255 of the last table would be number 65536, which a 16-bit object number cannot
    // carry, so it is marked as never usable.
    if (t == YSLOT_TABLES - 1) table->entries[255].object = YSlotReservedMarker;
    rec->tables[t] = table;
    rec->freeCounts[t] = static_cast<uint16_t>(YSlotTableCapacity(t));
    return table;
}

void* YObjectAlloc(PK_ID module, unsigned size) {
    if (size > kSlotMaxSize) { // sizes are kept as 16 bits: refuse rather than truncate
        Y_RAISE_CODE(YERR_AllocFail, 0);
        return nullptr;
    }
    Y_ASSERT(size >= sizeof(YObjectHeader), kModule);
    YModuleRecord* rec = YModuleRecordOf(module);
    if (!rec) return nullptr;
    // These values are saved so that a failed record or table allocation can return the number as
    // if it had never been taken.
    const int32_t freeBefore = rec->freeObjects, tableBefore = rec->tableHint;
    const int32_t positionBefore = rec->positionHint;
    const uint16_t highestBefore = rec->highest;
    unsigned m = YIdModule(module), n = YObjectNumberAlloc(rec, m);
    if (!n) return nullptr;
    unsigned t = (n - 1) >> 8;
    void* object = YMemCalloc(size);
    // If the table cannot be made, the new record is freed too, and the rollback below undoes the
    // number.
    if (object && !rec->tables[t] && !YSlotTableNew(rec, t)) object = YMemFree(object);
    if (!object) { // the number goes back as if it had never been taken
        rec->freeObjects = freeBefore;
        rec->tableHint = tableBefore;
        rec->positionHint = positionBefore;
        rec->highest = highestBefore;
        return nullptr;
    }
    --rec->freeCounts[t];
    YSlotEntry& entry = rec->tables[t]->entries[(n - 1) & 0xFF];
    // A new object starts with one lock (the caller's) and no reference. Unlocking it before any
    // YObjectRef therefore destroys it at once.
    entry = YSlotEntry{.object = object, .size = size, .lockCount = 1};
    YHeader(object)->id = YIdMake(m, n);
    return object;
}

int YObjectPlace(PK_ID module, PK_ID* number, void* object, unsigned size, int refCount) {
    YModuleRecord* rec = YModuleRecordOf(module);
    if (!rec) return 0;
    unsigned n = YIdObject(*number);
    *number = YIdModuleBits(module) | n;
    if (n == 0 || size > kSlotMaxSize || size < sizeof(YObjectHeader) || refCount < 0 ||
        refCount > INT16_MAX) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    unsigned t = (n - 1) >> 8;
    if (!rec->tables[t] && !YSlotTableNew(rec, t)) {
        Y_RAISE(YE_XXXX, 1); // on top of AllocFail
        return 0;
    }
    YSlotEntry& entry = rec->tables[t]->entries[(n - 1) & 0xFF];
    if (entry.object) { // the number is taken already
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    // An object placed by number marks its module for YObjectRebaseIfLoaded and as binary, and a
    // binary module makes YModulesPlain answer false. The number-choice hints are left alone.
    rec->needsRebase = 1;
    rec->flags |= YMF_BINARY;
    if (n > rec->highest) rec->highest = static_cast<uint16_t>(n);
    --rec->freeObjects;
    --rec->freeCounts[t];
    entry = YSlotEntry{
        .object = object, .size = size, .refCount = static_cast<int16_t>(refCount), .lockCount = 1};
    YHeader(object)->id = *number;
    return 1;
}

void* YObjectResize(PK_ID id, void** object, unsigned size) {
    YSlotEntry* entry = YSlotFind(id);
    Y_ASSERT(entry && object && *object == entry->object && YHeader(*object)->id == id, kModule);
    Y_ASSERT(size >= sizeof(YObjectHeader), kModule);
    // Only the caller's own lock may be held, since any other holder keeps the old record address,
    // which the realloc can invalidate.
    if (entry->lockCount != 1) {
        Y_RAISE(YE_XXXX, 0);
        return nullptr;
    }
    if (size > kSlotMaxSize) {
        Y_RAISE_CODE(YERR_AllocFail, 0);
        return nullptr;
    }
    void* old = entry->object;
    void* moved = YMemRealloc(old, size);
    if (!moved) return nullptr; // AllocFail raised, the old record kept
    YWsiPartMoved(YHeader(moved), old);
    entry->size = size;
    entry->object = moved;
    *object = moved;
    return moved;
}

// ---- Lookup and locking --------------------------------------------------------------------

YSlotEntry* YSlotFind(PK_ID id) {
    unsigned m = YIdModule(id), n = YIdObject(id);
    // The top four bits must be 0, and module 0 or object 0 is out of range. Each failure here
    // raises its own error, where YSlotLiveEntry stays quiet.
    if ((id & 0xF0000000) || !m || !n) {
        Y_RAISE(YE_SlotRange, 0);
        return nullptr;
    }
    YModuleRecord* rec = YSlotModuleAt(m);
    if (!rec) {
        Y_RAISE(YE_ModSlotUnused, 0);
        return nullptr;
    }
    YSlotTable* table = rec->tables[(n - 1) >> 8];
    YSlotEntry* entry = table ? &table->entries[(n - 1) & 0xFF] : nullptr;
    if (!entry || !entry->object || entry->object == YSlotReservedMarker) {
        Y_RAISE(YE_SlotUnused, 0);
        return nullptr;
    }
    return entry;
}

void* YSlotLockSlow(PK_ID id) {
    // YObjectLock comes here when the entry is not live or its 8-bit count is at 255. YSlotFind
    // raises the lookup error, and then the assert stops a dead ID or an overflowing count.
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry) entry = YSlotFind(id); // raises the lookup error first
    Y_ASSERT(entry && entry->lockCount != 255, kModule);
    ++entry->lockCount;
    return entry->object;
}

void* YObjectTryLock(PK_ID id) {
    YSlotEntry* entry = YSlotFind(id);
    if (!entry) return nullptr;
    Y_ASSERT(entry->lockCount != 255, kModule);
    ++entry->lockCount;
    return entry->object;
}

void* YObjectLockBelow(PK_ID id, unsigned limit) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    // Unlike YObjectTryLock this raises nothing: a dead ID, the limit, or a full count all just
    // give null.
    if (!entry || entry->lockCount >= limit || entry->lockCount == 255) return nullptr;
    ++entry->lockCount;
    return entry->object;
}

int YSlotUnlockSlow(PK_ID id, void* object) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry) entry = YSlotFind(id);
    Y_ASSERT(entry && entry->lockCount != 0, kModule);
    // A mismatch is reported, but the unlock still goes ahead on the entry found under the ID.
    if (entry->object != object || YHeader(entry->object)->id != id) YReport('E', "Lock mismatch");
    // The return value is the number of locks left, and 0 when the object died.
    if (--entry->lockCount == 0 && entry->refCount == 0) {
        YObjectDestroy(entry);
        return 0;
    }
    return entry->lockCount;
}

// ---- References and death ------------------------------------------------------------------

namespace {
YSlotEntry* slotRequireEntry(PK_ID id) {
    YSlotEntry* entry = YSlotFind(id);
    Y_ASSERT(entry, kModule);
    return entry;
}
} // namespace

// The second argument is not used; the count is a 16-bit signed value that the assert keeps from
// overflowing.
void YObjectRef(PK_ID id, PK_ID) {
    YSlotEntry* entry = slotRequireEntry(id);
    Y_ASSERT(entry->refCount < INT16_MAX, kModule);
    ++entry->refCount;
}

void YObjectUnref(PK_ID id, PK_ID) {
    YSlotEntry* entry = slotRequireEntry(id);
    Y_ASSERT(entry->refCount > 0, kModule);
    // For example, after YObjectAlloc (lock 1), YObjectRef (ref 1) and YObjectUnlock (lock 0), the
    // object lives on. This unref then brings ref to 0 and destroys it.
    if (--entry->refCount == 0 && entry->lockCount == 0) YObjectDestroy(entry);
}

void YObjectRefBy(PK_ID id, void* byObject) {
    YObjectRef(id, byObject ? YHeader(byObject)->id : 0);
}

void YObjectUnrefBy(PK_ID id, void* byObject) {
    YObjectUnref(id, byObject ? YHeader(byObject)->id : 0);
}

void YObjectRefObject(void* object, PK_ID by) {
    Y_ASSERT(object, kModule);
    YObjectRef(YHeader(object)->id, by);
}

int YObjectRefCount(PK_ID id) {
    return slotRequireEntry(id)->refCount;
}

int YObjectLockCount(PK_ID id) {
    return slotRequireEntry(id)->lockCount;
}

void YObjectMarkDying(PK_ID id) {
    slotRequireEntry(id)->flags |= YSE_DYING;
}

int YObjectIsDying(PK_ID id) {
    return (slotRequireEntry(id)->flags & YSE_DYING) != 0;
}

// Called when the lock count and the reference count are both 0. The messages may lock the
// object again; the extra lock held meanwhile keeps it from dying twice.
void YObjectDestroy(YSlotEntry* entry) {
    Y_ASSERT(entry && entry->lockCount == 0 && entry->refCount == 0, kModule);
    Y_ASSERT(entry->object && entry->object != YSlotReservedMarker, kModule);
    // The extra lock means that a lock and an unlock done by the messages never bring both counts
    // to 0, so the destroy is not entered a second time.
    ++entry->lockCount;
    const bool announced = entry->flags & YSE_DYING;
    // The ID is read now, because the record that carries it is freed further down.
    const PK_ID id = YHeader(entry->object)->id;
    if (!announced) releaseUnannounced(entry, id);
    YClassRecord* const cls = YHeader(entry->object)->cls;
    if (cls && cls->classfunc) {
        YMessage msg;
        msg.number = YM_DESTROY;
        msg.id = id;
        msg.object = entry->object;
        cls->classfunc(&msg);
    }
    freeSideData(entry);
    Y_ASSERT(entry->userWord == 0, kModule);
    entry->lockCount = 0;
    Y_ASSERT(entry->refCount == 0, kModule); // the destroy message must not leave references
    // A null object marks the entry as free for YObjectNumberAlloc and the lookups.
    entry->object = YMemFree(entry->object);
    entry->size = 0;
    entry->flags = 0;
    unsigned m = YIdModule(id), n = YIdObject(id);
    YModuleRecord* rec = YSlotModuleAt(m);
    if (cls && cls->code == kSlotLinkCode && rec->links > 0) --rec->links;
    // This may free the table holding this entry, the module and its group, so neither entry nor
    // rec is used after it. The purge below needs only the ID.
    giveBack(rec, m, (n - 1) >> 8);
    if (!announced) YEvQueuePurge(id);
}

// ---- Reset ---------------------------------------------------------------------------------

void YSlotStoreReset() {
    YSlotStore& st = YSlotState;
    // A table that is still present means some entry in it is still taken, so a reset with a live
    // object stops at this assert.
    for (YModuleGroup* group : st.groups) {
        if (!group) continue;
        for (YModuleRecord& rec : group->records)
            for (YSlotTable* table : rec.tables) Y_ASSERT(!table, kModule); // an object lives
    }
    for (YModuleGroup*& group : st.groups) {
        if (!group) continue;
        for (YModuleRecord& rec : group->records) YSlotReleaseLabelStore(&rec);
        group = static_cast<YModuleGroup*>(YMemFree(group));
    }
    // Assigning a default store also resets freeModules, highestModule and both hints.
    st = YSlotStore{};
}
