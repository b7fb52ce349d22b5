// Label tables in binary dialog files: the table block (header and entries), the sorted
// index, the four node pools and the four name pools, each one record in little-endian
// 32-bit images. Reading takes nothing on trust: a table is accepted only when its records
// fit together and every entry, name, index place and bound list lies within its block.
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "object/core/label.h"
#include "object/core/label_int.h"

using namespace ylabel;

YLabelRecordIO YLabelRecords = {YBileWriteRecord, YBileRead};

namespace {
// --- writing --------------------------------------------------------------------------------

int writeImage(uint16_t type, uint32_t value, const uint8_t* image, uint32_t length) {
    return YLabelRecords.write(type, value, image, length, 1);
}

int writeTable(YLabelTable* t) {
    const uint32_t length = YLABEL_HEADER_IMAGE + YLABEL_ENTRY_IMAGE * t->capacity;
    auto* image = static_cast<uint8_t*>(YMemAlloc(length));
    if (!image) return 0;
    YFieldsEncode(image, t, YLabelHeaderFields, YLABEL_HEADER_FIELDS);
    for (unsigned k = 0; k < t->capacity; ++k)
        YFieldsEncode(image + YLABEL_HEADER_IMAGE + YLABEL_ENTRY_IMAGE * k, &YLabelEntries(t)[k],
                      YLabelEntryFields, YLABEL_ENTRY_FIELDS);
    int ok = writeImage(YLR_TABLE, t->capacity, image, length);
    YMemFree(image);
    return ok;
}

// The index is left out when it holds no name; places beyond the names are written as 0.
int writeIndex(const YLabelTable* t) {
    if (t->count == 0) return 1;
    const uint32_t length = YLABEL_INDEX_IMAGE * t->indexCapacity;
    auto* image = static_cast<uint8_t*>(YMemCalloc(length));
    if (!image) return 0;
    for (unsigned k = 0; k < t->count; ++k) YStore16(image + 2 * k, t->index[k]);
    int ok = writeImage(YLR_INDEX, t->indexCapacity, image, length);
    YMemFree(image);
    return ok;
}

int writeNodes(const YLabelNodePool& pool) {
    const uint32_t length = YLABEL_NODE_IMAGE * pool.capacity;
    auto* image = static_cast<uint8_t*>(YMemAlloc(length));
    if (!image) return 0;
    for (unsigned k = 0; k < pool.capacity; ++k)
        YFieldsEncode(image + YLABEL_NODE_IMAGE * k, &pool.nodes[k], YLabelNodeFields,
                      YLABEL_NODE_FIELDS);
    int ok = writeImage(YLR_NODES, pool.capacity, image, length);
    YMemFree(image);
    return ok;
}

// --- reading --------------------------------------------------------------------------------

// One record as the reader delivers it; the payload is freed with the holder.
struct Record {
    uint8_t* data = nullptr;
    uint32_t value = 0;
    uint32_t length = 0;
    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record() { YMemFree(data); }
};

// The next record of a type: 0 (XXXX on top of the reader's error) when it cannot be read.
bool readRecord(uint16_t type, Record* r) {
    uint16_t got = 0;
    r->data = static_cast<uint8_t*>(YLabelRecords.read(&got, &r->value, &r->length, type));
    if (r->data && got == type) return true;
    Y_RAISE(YE_XXXX, 1);
    return false;
}

// A record whose value or length does not match what the table says, or a table that is
// not sound: the file is not a dialog the engine wrote.
bool labelimgRefuse(unsigned line) {
    YErrorRaiseIndex(YE_XBinaryReadFailed, kModule, line, 0);
    return false;
}

// A table being read: freed unless it is handed over.
struct Building {
    YLabelTable* table = nullptr;
    Building() = default;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
    ~Building() { YLabelTableFree(table); }
    YLabelTable* release() {
        YLabelTable* t = table;
        table = nullptr;
        return t;
    }
};

bool readTable(Building* b) {
    Record r;
    if (!readRecord(YLR_TABLE, &r)) return false;
    if (r.value == 0 || r.value > kMaxLabels ||
        r.length != YLABEL_HEADER_IMAGE + YLABEL_ENTRY_IMAGE * r.value)
        return labelimgRefuse(__LINE__);
    b->table = static_cast<YLabelTable*>(YMemCalloc(YLabelTableBlockSize(r.value)));
    if (!b->table) return false;
    YLabelTable* t = b->table;
    YFieldsDecode(t, r.data, YLabelHeaderFields, YLABEL_HEADER_FIELDS);
    if (t->capacity != r.value) return labelimgRefuse(__LINE__);
    for (unsigned k = 0; k < t->capacity; ++k)
        YFieldsDecode(&YLabelEntries(t)[k], r.data + YLABEL_HEADER_IMAGE + YLABEL_ENTRY_IMAGE * k,
                      YLabelEntryFields, YLABEL_ENTRY_FIELDS);
    return true;
}

// A table without names has left its index out: it reads back as an empty record.
bool readIndex(YLabelTable* t) {
    const unsigned capacity = t->indexCapacity;
    t->indexCapacity = 0;
    Record r;
    if (!readRecord(YLR_INDEX, &r)) return false;
    if (t->count == 0 && r.value == 0 && r.length == 0) return true;
    if (r.value != capacity || r.length != YLABEL_INDEX_IMAGE * capacity || t->count > capacity)
        return labelimgRefuse(__LINE__);
    t->index = static_cast<uint16_t*>(YMemAlloc(sizeof(uint16_t) * YLabelBlockEntries(capacity)));
    if (!t->index) return false;
    t->indexCapacity = static_cast<uint16_t>(capacity);
    for (unsigned k = 0; k < capacity; ++k) t->index[k] = YLoad16(r.data + 2 * k);
    return true;
}

bool readNodes(YLabelNodePool& pool) {
    const unsigned capacity = pool.capacity;
    pool.capacity = 0;
    Record r;
    if (!readRecord(YLR_NODES, &r)) return false;
    if (r.value != capacity || r.length != YLABEL_NODE_IMAGE * capacity || capacity > kMaxNodes)
        return labelimgRefuse(__LINE__);
    if (capacity == 0) return true;
    pool.nodes =
        static_cast<YLabelNode*>(YMemAlloc(sizeof(YLabelNode) * YLabelBlockEntries(capacity)));
    if (!pool.nodes) return false;
    pool.capacity = static_cast<uint16_t>(capacity);
    for (unsigned k = 0; k < capacity; ++k)
        YFieldsDecode(&pool.nodes[k], r.data + YLABEL_NODE_IMAGE * k, YLabelNodeFields,
                      YLABEL_NODE_FIELDS);
    return true;
}

// The pool's bytes are the record's payload itself.
bool readNames(YLabelPool& pool) {
    const unsigned capacity = pool.capacity;
    pool.capacity = 0;
    Record r;
    if (!readRecord(YLR_NAMES, &r)) return false;
    if (r.value != capacity || r.length != capacity || pool.used > capacity)
        return labelimgRefuse(__LINE__);
    if (capacity == 0) return true;
    pool.bytes = reinterpret_cast<char*>(r.data);
    r.data = nullptr;
    pool.capacity = static_cast<uint16_t>(capacity);
    return true;
}

// --- soundness of a table read ----------------------------------------------------------------

// The name of an entry, or null when its reference leaves its pool or it has no end.
const char* nameAt(const YLabelTable* t, const YLabelEntry& e) {
    const YLabelPool& pool = t->pools[e.nameRef & 3];
    const unsigned offset = e.nameRef & ~3u;
    if (offset >= pool.used) return nullptr;
    const void* end = std::memchr(pool.bytes + offset, '\0', pool.used - offset);
    return end ? pool.bytes + offset : nullptr;
}

bool entriesSound(const YLabelTable* t) {
    unsigned free = 0;
    for (unsigned k = 0; k < t->capacity; ++k) {
        const YLabelEntry& e = YLabelEntries(const_cast<YLabelTable*>(t))[k];
        if (e.useCount == YLABEL_FREE) {
            ++free;
        } else if (e.nonLink > e.bound || e.bound > e.useCount || !nameAt(t, e)) {
            return false;
        }
    }
    return free == t->freeCount && t->count == t->capacity - free && t->hint < t->capacity;
}

// Every index place names a used entry, in strictly rising order of names (so each once).
bool indexSound(YLabelTable* t) {
    const char* before = nullptr;
    for (unsigned k = 0; k < t->count; ++k) {
        unsigned n = t->index[k];
        if (n < 1 || n > t->capacity || YLabelEntries(t)[n - 1].useCount == YLABEL_FREE)
            return false;
        const char* name = nameAt(t, YLabelEntries(t)[n - 1]);
        if (before && std::strcmp(before, name) >= 0) return false;
        before = name;
    }
    return true;
}

// Follows a list of nodes in a pool, marking each: false when it leaves the pool, meets a
// node twice or is not `length` long (any length for a free list).
bool labelimgWalk(const YLabelNodePool& pool, uint16_t head, long length, std::vector<bool>& seen) {
    long steps = 0;
    for (uint16_t k = head; k != YLABEL_NODE_END; k = pool.nodes[k].next, ++steps) {
        if (k >= pool.capacity || seen[k]) return false;
        seen[k] = true;
    }
    return length < 0 || steps == length;
}

// Each node belongs to one bound list or to the free list of its pool.
bool nodesSound(YLabelTable* t) {
    std::vector<bool> seen[YLABEL_POOLS];
    for (unsigned k = 0; k < YLABEL_POOLS; ++k) {
        seen[k].assign(t->nodePools[k].capacity, false);
        if (!labelimgWalk(t->nodePools[k], t->nodePools[k].freeHead, -1, seen[k])) return false;
    }
    for (unsigned n = 1; n <= t->capacity; ++n) {
        const YLabelEntry& e = YLabelEntries(t)[n - 1];
        if (e.useCount == YLABEL_FREE || e.bound < 2) continue;
        if (!labelimgWalk(t->nodePools[n & 3], e.first, e.bound, seen[n & 3])) return false;
    }
    return true;
}
} // namespace

int YLabelTableWrite(PK_ID module) {
    ModuleLabels held(module);
    YLabelTable* t = held.table();
    if (!t) return 1; // a module without labels carries no table
    if (!YLabelRecords.write) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    if (!writeTable(t) || !writeIndex(t)) return 0;
    for (const YLabelNodePool& pool : t->nodePools)
        if (!writeNodes(pool)) return 0;
    for (const YLabelPool& pool : t->pools)
        if (!writeImage(YLR_NAMES, pool.capacity, reinterpret_cast<const uint8_t*>(pool.bytes),
                        pool.capacity))
            return 0;
    return 1;
}

int YLabelTableRead(PK_ID module) {
    ModuleLabels held(module);
    if (!held.slot() || !YLabelRecords.read) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    Building b;
    if (!readTable(&b) || !readIndex(b.table)) return 0;
    for (YLabelNodePool& pool : b.table->nodePools)
        if (!readNodes(pool)) return 0;
    for (YLabelPool& pool : b.table->pools)
        if (!readNames(pool)) return 0;
    if (!entriesSound(b.table) || !indexSound(b.table) || !nodesSound(b.table))
        return labelimgRefuse(__LINE__);
    *held.slot() = b.release();
    return 1;
}
