// Storage of the label tables: the locked module, the entry block, the name pools, the sorted
// index and the node pools. Every step that can fail only makes room, so that a failed define
// or bind leaves every label as it was.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/namecmp.h"
#include "object/core/label_int.h"
#include "object/core/module.h"
#include "object/core/slot.h"

namespace ylabel {

// Locks the module object of the ID through held_. A class without YCF_LABELS is refused, and the
// lock is released before the report. Only classes derived from the module class give a slot, so
// any other labelled class leaves slot_ null and table() returns null.
ModuleLabels::ModuleLabels(PK_ID id) : held_(YIdModuleObject(id)) {
    YClassRecord* cls = YHeader(held_.object())->cls;
    if (!cls || !(cls->flags & YCF_LABELS)) {
        held_.unlock();
        YInternalError(kModule, __LINE__, "not a module object");
    }
    if (YClassDerives(cls, &YModuleClassRec)) slot_ = &held_.as<YModuleObject>()->module.labels;
}

// Label numbers count from 1, so number n is entry n - 1. A null table, a number outside
// 1..capacity or an entry marked YLABEL_FREE each end in an internal error.
YLabelEntry& entryOf(YLabelTable* table, unsigned number) {
    if (!table) YInternalError(kModule, __LINE__, "no label table");
    if (number < 1 || number > table->capacity) YInternalError(kModule, __LINE__, "bad label");
    YLabelEntry& entry = YLabelEntries(table)[number - 1];
    if (entry.useCount == YLABEL_FREE) YInternalError(kModule, __LINE__, "free label");
    return entry;
}

const char* nameOf(const YLabelTable* table, const YLabelEntry& entry) {
    // The low two bits of nameRef pick the pool and the rest is the byte offset, a multiple of 4
    // because storeName rounds every size to 4: nameRef 0x106 is pool 2, offset 0x104.
    const YLabelPool& pool = table->pools[entry.nameRef & 3];
    unsigned offset = entry.nameRef & ~3u;
    if (offset >= pool.used) YInternalError(kModule, __LINE__, "name outside its pool");
    return pool.bytes + offset;
}

namespace {
// Names found lately, by table and a hash of the name. A hit is checked against the entry's
// own name: a table names each used entry once in its index (a read table is checked for
// strictly rising names), so the binary search would find the same number. Only the
// address of the table asked about is compared, never that of a table that may be gone.
struct Recent {
    const YLabelTable* table;
    uint32_t hash;
    uint16_t number;
};
// A direct-mapped cache of 256 slots: a later name whose hash falls in the same slot overwrites
// it. The static array starts zeroed, and a null table pointer never matches because findName
// returns before looking when the table is null.
constexpr unsigned kRecent = 256;
Recent recent[kRecent];

// 32-bit FNV-1a over the bytes of the name.
uint32_t hashOf(const char* name) {
    uint32_t h = 2166136261u;
    for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
    return h;
}

// Makes the checks of entryOf and nameOf but answers false instead of raising an internal error,
// since a cached number may now name a freed or reused entry. The name must match byte for byte.
bool holds(const YLabelTable* table, unsigned number, const char* name) {
    if (number < 1 || number > table->capacity) return false;
    const YLabelEntry& e = YLabelEntries(const_cast<YLabelTable*>(table))[number - 1];
    if (e.useCount == YLABEL_FREE) return false;
    const YLabelPool& pool = table->pools[e.nameRef & 3];
    unsigned offset = e.nameRef & ~3u;
    return offset < pool.used && std::strcmp(pool.bytes + offset, name) == 0;
}
} // namespace

unsigned findName(const YLabelTable* table, const char* name, unsigned* place) {
    // With no table yet there are no labels, so a new name goes first.
    if (!table) {
        *place = 0;
        return 0;
    }
    uint32_t hash = hashOf(name);
    // A reference into the cache, so the assignment on a hit refreshes that slot.
    Recent& slot = recent[hash % kRecent];
    if (slot.table == table && slot.hash == hash && holds(table, slot.number, name))
        return slot.number;
    // index[0..count) holds label numbers ordered by YNameCompare of their names. Searching "d"
    // among a, c, e: mid 1 (c) sets low to 2, then mid 2 (e) sets high to 2, so the place is 2.
    unsigned low = 0, high = table->count;
    auto* entries = YLabelEntries(const_cast<YLabelTable*>(table));
    while (low < high) {
        unsigned mid = (low + high) / 2;
        unsigned number = table->index[mid];
        int c = YNameCompare(name, nameOf(table, entries[number - 1]));
        if (c == 0) {
            slot = Recent{table, hash, static_cast<uint16_t>(number)};
            return number;
        }
        if (c < 0)
            high = mid;
        else
            low = mid + 1;
    }
    *place = low;
    return 0;
}

// --- entries ---------------------------------------------------------------------------------

namespace {
constexpr unsigned kLabeltabFirstCapacity = 16;

// Doubles up to 2048 and then adds 1024, never past 65535: 16, 32, …, 2048, 4096, 5120. From 65024
// the next is 65535, and from 65535 it stays, which reserveEntry reads as full.
unsigned grownCapacity(unsigned capacity) {
    unsigned next = capacity + (capacity <= 2048 ? capacity : 1024);
    return next > kMaxLabels ? kMaxLabels : next;
}

// Entries from..to-1 (zero-based) are cleared and marked YLABEL_FREE, the marker commitEntry looks
// for.
void markFree(YLabelTable* table, unsigned from, unsigned to) {
    for (unsigned k = from; k < to; ++k)
        YLabelEntries(table)[k] = YLabelEntry{0, 0, 0, YLABEL_FREE, 0, 0};
}
} // namespace

int reserveEntry(YLabelTable** slot, PK_ID moduleBits) {
    YLabelTable* table = *slot;
    if (!table) {
        table = static_cast<YLabelTable*>(YMemCalloc(YLabelTableBlockSize(kLabeltabFirstCapacity)));
        if (!table) return 0;
        table->moduleBits = moduleBits;
        // The block is zeroed, but 0 is a valid node number, so each free list must start at
        // YLABEL_NODE_END.
        for (YLabelNodePool& pool : table->nodePools) pool.freeHead = YLABEL_NODE_END;
        table->capacity = table->freeCount = kLabeltabFirstCapacity;
        markFree(table, 0, kLabeltabFirstCapacity);
        *slot = table;
        return 1;
    }
    // The table grows only when no entry is free.
    if (table->freeCount > 0) return 1;
    unsigned old = table->capacity, capacity = grownCapacity(old);
    if (capacity == old) return 0; // 65,535 labels: the numbers are spent
    // The entries live in the table block itself, so growing may move it. The slot is updated so
    // the module follows the new address, and hint points at the first new entry.
    auto* moved = static_cast<YLabelTable*>(YMemRealloc(table, YLabelTableBlockSize(capacity)));
    if (!moved) return 0;
    markFree(moved, old, capacity);
    moved->capacity = static_cast<uint16_t>(capacity);
    moved->freeCount = static_cast<uint16_t>(capacity - old);
    moved->hint = static_cast<uint16_t>(old);
    *slot = moved;
    return 1;
}

int reserveIndex(YLabelTable* table) {
    // Once count + 1 reaches the capacity, the index grows in steps of 50 up to 65535: count 49
    // with capacity 50 grows it to 100. Memory is resized only when YLabelBlockEntries of the new
    // capacity exceeds that of the old.
    if (table->count + 1u < table->indexCapacity) return 1;
    unsigned capacity = table->indexCapacity + 50u;
    if (capacity > kMaxLabels) capacity = kMaxLabels;
    if (capacity <= table->count) return 0;
    if (YLabelBlockEntries(capacity) > YLabelBlockEntries(table->indexCapacity) &&
        !YMemResize(&table->index, YLabelBlockEntries(capacity) * sizeof(uint16_t)))
        return 0;
    table->indexCapacity = static_cast<uint16_t>(capacity);
    return 1;
}

unsigned commitEntry(YLabelTable* table, unsigned place, uint16_t nameRef, uint16_t uses,
                     uint8_t unique) {
    YLabelEntry* entries = YLabelEntries(table);
    // Scans from hint, wrapping at the end, for a free entry; reserveEntry has made sure one
    // exists, which the assertion checks. With capacity 16 and entry 15 free at hint 15, the
    // number is 16 and hint wraps to 0.
    unsigned k = table->hint, capacity = table->capacity;
    for (unsigned n = 0; n < capacity && entries[k].useCount != YLABEL_FREE; ++n)
        k = k + 1 == capacity ? 0 : k + 1;
    Y_ASSERT(entries[k].useCount == YLABEL_FREE, kModule);
    entries[k] = YLabelEntry{0, 0, nameRef, uses, unique, 0};
    unsigned number = k + 1;
    table->hint = static_cast<uint16_t>(number == capacity ? 0 : number);
    --table->freeCount;
    // place must come from findName for this name, and reserveIndex must have run first. memmove
    // handles the overlap as count - place numbers shift up one.
    std::memmove(table->index + place + 1, table->index + place,
                 (table->count - place) * sizeof(uint16_t));
    table->index[place] = static_cast<uint16_t>(number);
    ++table->count;
    return number;
}

// --- names -----------------------------------------------------------------------------------

namespace {
// Capacities grow from 0 in steps of 1000, so the largest reached is 65000, which still fits the
// 16-bit capacity field.
constexpr unsigned kPoolStep = 1000;
constexpr unsigned kPoolLimit = 64500; // a pool this large does not grow

// The growth tally is statistics only: it stops at the top of its 16 bits.
void addTally(YLabelPool& pool, unsigned amount) {
    unsigned tally = pool.tally + amount;
    pool.tally = static_cast<uint16_t>(tally > 0xFFFF ? 0xFFFF : tally);
}

bool growPool(YLabelPool& pool) {
    if (pool.capacity >= kPoolLimit) return false;
    unsigned capacity = pool.capacity + kPoolStep;
    if (!YMemResize(&pool.bytes, capacity)) return false;
    std::memset(pool.bytes + pool.capacity, 0, capacity - pool.capacity); // written to files
    pool.capacity = static_cast<uint16_t>(capacity);
    // The tally grows by the whole new capacity, not by the step.
    addTally(pool, capacity);
    return true;
}

bool poolTakes(const YLabelPool& pool, unsigned size) {
    // A name fits only when more than its size is left: capacity 1000, used 992 and size 8 do not
    // fit.
    return pool.capacity > pool.used && unsigned{pool.capacity} - pool.used > size;
}
} // namespace

int storeName(YLabelTable* table, const char* name, uint16_t* ref) {
    // Room for the name and its terminator, rounded up to 4: "abc" takes 4 bytes and "abcd" takes
    // 8. This keeps every offset a multiple of 4, so the pool number fits in its low bits.
    unsigned size = (static_cast<unsigned>(std::strlen(name)) + 1 + 3) & ~3u;
    // Pools are tried in order. One that lacks room is grown, and one that still cannot take the
    // name is skipped for the next.
    for (unsigned k = 0; k < YLABEL_POOLS; ++k) {
        YLabelPool& pool = table->pools[k];
        if (!poolTakes(pool, size)) {
            // A new pool (its tally below any name's size) grows twice: it starts at 2000.
            for (int times = pool.tally < size ? 2 : 1; times > 0 && growPool(pool); --times) {
            }
            if (!poolTakes(pool, size)) continue;
        }
        // The zeroed padding supplies the terminator that the memcpy leaves out.
        std::memset(pool.bytes + pool.used, 0, size);
        std::memcpy(pool.bytes + pool.used, name, std::strlen(name));
        *ref = static_cast<uint16_t>(pool.used | k);
        pool.used = static_cast<uint16_t>(pool.used + size);
        return 1;
    }
    Y_RAISE(YE_LabelsFull, 1);
    return 0;
}

// --- nodes -----------------------------------------------------------------------------------

int reserveNodes(YLabelTable* table, unsigned number, unsigned count) {
    // The pool is shared by every label whose number has the same low two bits. Free nodes are
    // counted only up to count. When short, the pool grows by 100 nodes, at most to 65535 so no
    // node number reaches 0xFFFF, and fails if even that falls short.
    YLabelNodePool& pool = table->nodePools[number & 3];
    unsigned free = 0;
    for (uint16_t k = pool.freeHead; k != YLABEL_NODE_END && free < count; k = pool.nodes[k].next)
        ++free;
    if (free >= count) return 1;
    unsigned old = pool.capacity, capacity = old + 100;
    if (capacity > kMaxNodes) capacity = kMaxNodes;
    if (capacity - old + free < count) return 0;
    if (YLabelBlockEntries(capacity) > YLabelBlockEntries(old) &&
        !YMemResize(&pool.nodes, YLabelBlockEntries(capacity) * sizeof(YLabelNode)))
        return 0;
    // Pushing from the top down leaves the head at old: with old 100 and capacity 200, the list
    // runs 100, 101, …, 199 and then the nodes that were free before.
    for (unsigned k = capacity; k-- > old;) { // the new nodes go on the free list in order
        pool.nodes[k] = YLabelNode{0, pool.freeHead};
        pool.freeHead = static_cast<uint16_t>(k);
    }
    pool.capacity = static_cast<uint16_t>(capacity);
    return 1;
}

uint16_t takeNode(YLabelTable* table, unsigned number, uint16_t object, uint16_t next) {
    YLabelNodePool& pool = table->nodePools[number & 3];
    // Pops the head of the free list; reserveNodes must have run first, which the assertion
    // checks.
    uint16_t node = pool.freeHead;
    Y_ASSERT(node != YLABEL_NODE_END, kModule);
    pool.freeHead = pool.nodes[node].next;
    pool.nodes[node] = YLabelNode{object, next};
    return node;
}

void giveNode(YLabelTable* table, unsigned number, uint16_t node) {
    YLabelNodePool& pool = table->nodePools[number & 3];
    // Pushes the node back with its object cleared; the caller must already have unlinked it.
    pool.nodes[node] = YLabelNode{0, pool.freeHead};
    pool.freeHead = node;
}

bool isLink(PK_ID object) {
    // An exact class comparison: a class derived from link does not count.
    return YObjectClassRaw(object) == &YLinkClassRec;
}

} // namespace ylabel
