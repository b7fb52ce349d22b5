// Object identifiers and the slot store. Every engine object lives in one store and is named
// by a PK_ID: module number in bits 16-27 (1..4095), object number in bits 0-15 (1..65535).
// The store maps an identifier to its record in four array indexings, keeps the lock and
// reference counts that decide when an object dies, and holds each object's comment and
// pending label paths.
#pragma once

#include <cstdint>

#include "object/core/thing.h"
#include "pk.h"

struct YClassRecord;
struct YStream;
struct YPendingPath;
struct YLabelCell;

constexpr PK_ID YID_MODULEMASK = 0x0FFF0000;
constexpr unsigned YMODULE_MAX = 4095;
constexpr unsigned YOBJECT_MAX = 65535;

constexpr unsigned YIdModule(PK_ID id) {
    return id >> 16 & 0xFFF;
}
constexpr unsigned YIdObject(PK_ID id) {
    return id & 0xFFFF;
}
constexpr PK_ID YIdModuleBits(PK_ID id) {
    return id & YID_MODULEMASK;
}
// The same object in the module whose bits `module` carries (an id after a rebase).
constexpr PK_ID YIdRebased(PK_ID id, PK_ID module) {
    return YIdModuleBits(module) | YIdObject(id);
}
// Whether two ids belong to different modules.
constexpr bool YIdOtherModule(PK_ID a, PK_ID b) {
    return YIdModuleBits(a) != YIdModuleBits(b);
}
constexpr PK_ID YIdModuleObject(PK_ID id) {
    return (id & YID_MODULEMASK) | 1;
}
constexpr PK_ID YIdMake(unsigned module, unsigned object) {
    return static_cast<PK_ID>(module & 0xFFF) << 16 | (object & 0xFFFF);
}

// Entry flags.
enum : uint32_t { YSE_DYING = 0x1 }; // the destroy is announced

// The pointers come first and the counts after them, so that the entry has no padding
// between its fields (48 bytes on 64-bit builds, not 56): every object has one.
struct YSlotEntry {
    void* object; // null: free; YSlotReservedMarker: never used
    YPendingPath* pending;
    char* comment;
    uint32_t size; // bytes of the record (at most 65535)
    uint32_t flags;
    uint32_t userWord;
    int16_t refCount;
    uint8_t lockCount;
    uint16_t pendingCap;
    uint16_t pendingCount;
};
static_assert(sizeof(YSlotEntry) == 3 * sizeof(void*) + 20 + (sizeof(void*) == 8 ? 4 : 0));

struct YSlotTable {
    YSlotEntry entries[256];
};

// The module's store of label cells for pending label paths (blocks of 4096 cells).
struct YLabelCellStore {
    YLabelCell** blocks;
    int32_t blocksUsed;
    int32_t capacity;
    int32_t nextFree;
};

// Module flags.
enum : uint32_t { YMF_BINARY = 0x1 }; // objects were placed by number (binary dialog file)

struct YModuleRecord {
    uint32_t flags;
    YSlotTable* tables[256];
    uint16_t freeCounts[256];
    int32_t freeObjects; // 65535 for an empty module
    int32_t tableHint;   // -1: none
    int32_t positionHint;
    int32_t needsRebase;
    uint16_t highest; // highest object number in use; non-zero: the record is taken
    YLabelCellStore cells;
    int32_t pendingObjects;
    int32_t progress;
    int32_t parseFlag;
    void* scanner; // the parse context
    int32_t links; // live link objects made by YThingCreate (objects placed by number aside)
};

struct YModuleGroup {
    YModuleRecord records[8];
};

extern void* const YSlotReservedMarker;

// The store's process-wide state and the quiet lookups below the lock and unlock.
constexpr unsigned YSLOT_GROUPS = 512;        // groups of 8 module records
constexpr unsigned YSLOT_TABLES = 256;        // slot tables of a module
constexpr int32_t YSLOT_EMPTYMODULE = 0xFFFF; // free object numbers of an empty module

struct YSlotStore {
    YModuleGroup* groups[YSLOT_GROUPS] = {};
    uint16_t groupFree[YSLOT_GROUPS] = {}; // 0 for an absent group
    int32_t freeModules = YMODULE_MAX;
    unsigned highestModule = 0; // the highest module number ever handed out
    int32_t groupHint = -1;     // next-fit hints of the module number choice
    int32_t placeHint = 0;
};
extern YSlotStore YSlotState;

// Group 511 serves 7 modules (its eighth would be 4096), table 255 serves 255 numbers.
constexpr unsigned YSlotGroupCapacity(unsigned group) {
    return group == YSLOT_GROUPS - 1 ? 7 : 8;
}
constexpr unsigned YSlotTableCapacity(unsigned table) {
    return table == YSLOT_TABLES - 1 ? 255 : 256;
}

// The record of module m (1..4095) when its group is present; raises nothing.
inline YModuleRecord* YSlotModuleAt(unsigned m) {
    YModuleGroup* group = YSlotState.groups[(m - 1) >> 3];
    return group ? &group->records[(m - 1) & 7] : nullptr;
}

// The entry of a live object, or null; raises nothing.
inline YSlotEntry* YSlotLiveEntry(PK_ID id) {
    unsigned m = YIdModule(id), n = YIdObject(id);
    if ((id & 0xF0000000) || !m || !n) return nullptr;
    YModuleRecord* rec = YSlotModuleAt(m);
    if (!rec) return nullptr;
    YSlotTable* table = rec->tables[(n - 1) >> 8];
    if (!table) return nullptr;
    YSlotEntry* entry = &table->entries[(n - 1) & 0xFF];
    return entry->object && entry->object != YSlotReservedMarker ? entry : nullptr;
}

// Allocation.
PK_ID YModuleAlloc(PK_ID id);
// Gives back a module taken by YModuleAlloc that holds no object.
void YModuleGiveBack(PK_ID id);
PK_ID YModuleNumberAlloc(PK_ID id);
int YModuleGroupNew(PK_ID id);
void* YObjectAlloc(PK_ID module, unsigned size);
int YObjectPlace(PK_ID module, PK_ID* number, void* object, unsigned size, int refCount);
void* YObjectResize(PK_ID id, void** object, unsigned size);

// Lookup and locking. The common case of a lock and an unlock (a live object, a count that
// neither overflows nor lets the object die, the record the entry holds) is inline; every
// other case, with its errors, is left to the out-of-line steps.
YSlotEntry* YSlotFind(PK_ID id);
void* YSlotLockSlow(PK_ID id);
int YSlotUnlockSlow(PK_ID id, void* object);
inline void* YObjectLock(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry || entry->lockCount == 255) return YSlotLockSlow(id);
    ++entry->lockCount;
    return entry->object;
}
void* YObjectTryLock(PK_ID id);
// Locks a live object unless its lock count has reached `limit` (below 255); null when the
// object is gone or the count is at the limit. Raises nothing.
void* YObjectLockBelow(PK_ID id, unsigned limit);
inline int YObjectUnlock(PK_ID id, void* object) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry || entry->object != object || YHeader(object)->id != id || entry->lockCount == 0 ||
        (entry->lockCount == 1 && entry->refCount == 0))
        return YSlotUnlockSlow(id, object);
    return --entry->lockCount;
}
inline int YObjectIsLive(PK_ID id) {
    return YSlotLiveEntry(id) != nullptr;
}
YClassRecord* YObjectClass(PK_ID id);
inline YClassRecord* YObjectClassRaw(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    return entry ? YHeader(entry->object)->cls : nullptr;
}
// The record of a live object that something holds (a reference or a lock) and that carries
// the ID, so that a lock and an unlock would change nothing; null otherwise. Raises nothing.
// A record that does not carry the ID is left to the lock, which reports the mismatch.
inline void* YObjectPeek(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry || (entry->refCount <= 0 && entry->lockCount == 0)) return nullptr;
    return YHeader(entry->object)->id == id ? entry->object : nullptr;
}
unsigned YObjectSize(PK_ID id);
PK_Type YObjectDatatype(PK_ID id);

// References and death.
void YObjectRef(PK_ID id, PK_ID by = 0);
void YObjectUnref(PK_ID id, PK_ID by = 0);
void YObjectRefBy(PK_ID id, void* byObject);
void YObjectUnrefBy(PK_ID id, void* byObject);
void YObjectRefObject(void* object, PK_ID by);
int YObjectRefCount(PK_ID id);
int YObjectLockCount(PK_ID id);
void YObjectMarkDying(PK_ID id);
int YObjectIsDying(PK_ID id);
void YObjectDestroy(YSlotEntry* entry);

// An object lock given back on every way out of the holder's scope. Empty (no object) when
// built by default, from a null record, or moved from. Take it where a path between the lock
// and the unlock can return; a plain YObjectLock/YObjectUnlock pair is fine in straight code.
class YObjectLockGuard {
  public:
    YObjectLockGuard() = default;
    // Locks a live object; a dead ID is an internal error (YObjectLock).
    // The entry is kept for the unlock: a locked object's entry stays where it is.
    explicit YObjectLockGuard(PK_ID id) : id_(id), entry_(YSlotLiveEntry(id)) {
        if (entry_ && entry_->lockCount != 255) {
            ++entry_->lockCount;
            object_ = entry_->object;
        } else {
            entry_ = nullptr;
            object_ = YSlotLockSlow(id);
        }
    }
    // Takes over a lock already held on `object` (null: empty).
    YObjectLockGuard(PK_ID id, void* object) : id_(id), object_(object) {}
    // Locks an object when it is alive (YObjectTryLock, which raises for a dead ID); empty for
    // 0 or a dead ID.
    static YObjectLockGuard tryLock(PK_ID id) {
        return YObjectLockGuard(id, id ? YObjectTryLock(id) : nullptr);
    }
    // Locks an object when it is alive; empty for 0 or a dead ID. Raises nothing.
    static YObjectLockGuard ifLive(PK_ID id) {
        return YObjectLockGuard(id, id && YObjectIsLive(id) ? YObjectLock(id) : nullptr);
    }
    YObjectLockGuard(const YObjectLockGuard&) = delete;
    YObjectLockGuard& operator=(const YObjectLockGuard&) = delete;
    YObjectLockGuard(YObjectLockGuard&& other) noexcept
        : id_(other.id_), object_(take(other.object_)), entry_(take(other.entry_)) {}
    YObjectLockGuard& operator=(YObjectLockGuard&& other) noexcept {
        if (this != &other) {
            unlock();
            id_ = other.id_;
            object_ = take(other.object_);
            entry_ = take(other.entry_);
        }
        return *this;
    }
    ~YObjectLockGuard() { unlock(); }
    // Gives the lock back now; the guard is empty after. The kept entry serves when it still
    // holds the record under the ID and the object does not die (YObjectUnlock's fast case).
    void unlock() {
        void* object = take(object_);
        YSlotEntry* entry = take(entry_);
        if (!object) return;
        if (entry && entry->object == object && YHeader(object)->id == id_ &&
            (entry->lockCount > 1 || (entry->lockCount == 1 && entry->refCount != 0))) {
            --entry->lockCount;
            return;
        }
        YObjectUnlock(id_, object);
    }
    explicit operator bool() const { return object_ != nullptr; }
    void* object() const { return object_; }
    template <class T>
    T* as() const {
        return static_cast<T*>(object_);
    }
    PK_ID id() const { return id_; }

  private:
    // Answers a pointer and leaves it empty (std::exchange without <utility>, which this
    // header would add to nearly every file).
    template <class P>
    static P* take(P*& p) {
        P* was = p;
        p = nullptr;
        return was;
    }
    PK_ID id_ = 0;
    void* object_ = nullptr;
    YSlotEntry* entry_ = nullptr; // null: unlocked through the look-up
};

// Comments and user word.
void YObjectSetComment(PK_ID id, const char* text);
const char* YObjectComment(PK_ID id);
void YObjectPrintComment(PK_ID id, YStream* s);
void YObjectSetUserWord(PK_ID id, uint32_t value);
uint32_t YObjectUserWord(PK_ID id);

// Module queries.
YModuleRecord* YModuleRecordOf(PK_ID id);
int YModuleIsBinary(PK_ID id);
unsigned YModuleHighest(PK_ID id);
unsigned YModuleFreeCount(PK_ID id);
// The modules that hold objects, for a quick look over all of them: their module object IDs
// into `out` (at most `max`, the number in `*count`). False, and the list incomplete, when
// there are more, or when a module holds a link or objects placed from a binary file (their
// label queries cannot be told without asking them).
bool YModulesPlain(PK_ID* out, unsigned max, unsigned* count);
void YObjectRebase(PK_ID id);
void YObjectRebaseIfLoaded(PK_ID id);
void YSlotCheckWrite(PK_ID id);
void YSlotCheckRead(PK_ID id);
void YModuleForEachRule(YStream* s, PK_ID module);

// Statistics.
void YModuleStats(YStream* s, PK_ID module);
void YModuleStatsAll(YStream* s);
void YObjectStatsAll(YStream* s);
void YObjectStatsModule(YStream* s, PK_ID module);

// Store-wide state, for tests: the number of modules taken and the store's whole reset
// (only when no object is alive).
unsigned YModuleCount();
void YSlotStoreReset();
