// Text batches: many anonymous texts of one module made and let go at once (the entries of a
// list) without a sorted insert or remove in the string table per text. New texts wait beside
// the table, found by their strings through a hash; texts let go are held until the close,
// which merges the waiting texts into the table in one pass, releases the held ones and takes
// those that died out of the table in one more pass.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "file/alloc.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/text_int.h"

using namespace ytext;

namespace {
struct Waiting {
    PK_ID text; // 0 once it died within the batch
    const char* string;
    size_t hash;
    uint64_t key; // the first eight bytes, in byte order: most comparisons end there
    bool inTable; // a text of the table, indexed for the lookups
};

// The state of the open batch. Kept from one batch to the next, so that its arrays are
// allocated once for lists of that size.
struct Batch {
    std::optional<ModuleTable> table; // keeps the module object locked while open
    std::vector<Waiting> waiting;     // and, once indexed, the table's texts
    std::vector<uint32_t> slots;      // open addressing: index into `waiting` + 1, 0 = free
    unsigned live = 0;                // waiting texts still alive
    unsigned lookups = 0;             // strings looked up since the table was last indexed
    bool indexed = false;             // the table's texts are in `slots` too
    std::vector<PK_ID> held, dropped;
    bool dropping = false;
};

Batch strbatchState;
bool isOpen = false; // one batch at a time

Batch* batchOf(PK_ID module) {
    return isOpen && module && strbatchState.table->module() == module ? &strbatchState : nullptr;
}

const char* strbatchStringOf(PK_ID text) {
    YSlotEntry* entry = YSlotFind(text);
    Y_ASSERT(entry && isText(entry->object), kModule);
    return defaultString(textPart(entry->object));
}

uint64_t strbatchKeyOf(const char* string) {
    uint64_t key = 0;
    for (int k = 0; k < 8; ++k) {
        key = key << 8 | static_cast<unsigned char>(*string);
        if (*string) ++string;
    }
    return key;
}

Waiting strbatchEntryOf(PK_ID text, const char* string, bool inTable) {
    return {text, string, std::hash<std::string_view>{}(string), strbatchKeyOf(string), inTable};
}

bool strbatchBefore(const Waiting& x, const Waiting& y) {
    return x.key != y.key ? x.key < y.key : std::strcmp(x.string, y.string) < 0;
}

// The slot of a live text with the string, or the free slot where it would go.
uint32_t& strbatchSlotOf(Batch& b, const char* string, size_t hash) {
    const size_t mask = b.slots.size() - 1;
    for (size_t k = hash & mask;; k = (k + 1) & mask) {
        uint32_t& slot = b.slots[k];
        if (!slot) return slot;
        const Waiting& w = b.waiting[slot - 1];
        if (w.text && w.hash == hash && std::strcmp(w.string, string) == 0) return slot;
    }
}

// Slots for twice the entries (dead ones included), so that probes stay short.
void growSlots(Batch& b, size_t more) {
    size_t size = std::max<size_t>(b.slots.size(), 64);
    while (size < (b.waiting.size() + more) * 2) size *= 2;
    if (size == b.slots.size()) return;
    b.slots.assign(size, 0);
    for (size_t k = 0; k < b.waiting.size(); ++k)
        if (b.waiting[k].text)
            strbatchSlotOf(b, b.waiting[k].string, b.waiting[k].hash) =
                static_cast<uint32_t>(k + 1);
}

void strbatchPut(Batch& b, const Waiting& w) {
    b.waiting.push_back(w);
    strbatchSlotOf(b, w.string, w.hash) = static_cast<uint32_t>(b.waiting.size());
}

// Binary searches cost about log2(count) string comparisons each; once the batch has looked up
// enough strings to pay for hashing the whole table, the table's texts join the hash.
void indexWhenWorth(Batch& b) {
    const YStringTable* t = b.table->table();
    if (b.indexed || t->count < 64) return;
    unsigned log2 = 1;
    while ((1u << log2) < t->count) ++log2;
    if (++b.lookups * log2 < t->count) return;
    growSlots(b, t->count + 1);
    for (uint16_t k = 0; k < t->count; ++k)
        strbatchPut(b, strbatchEntryOf(t->data[k], strbatchStringOf(t->data[k]), true));
    b.indexed = true;
}

// The waiting texts (their strings read again: one may have changed) joined to the sorted
// table from its end, in the room the reserves kept for them.
void mergeWaiting(Batch& b) {
    std::vector<Waiting>& add = b.waiting;
    add.erase(std::remove_if(add.begin(), add.end(),
                             [](const Waiting& w) { return !w.text || w.inTable; }),
              add.end());
    for (Waiting& w : add) w = strbatchEntryOf(w.text, strbatchStringOf(w.text), false);
    std::fill(b.slots.begin(), b.slots.end(), 0);
    b.live = b.lookups = 0;
    b.indexed = false;
    if (add.empty()) return;
    std::sort(add.begin(), add.end(), strbatchBefore);
    YStringTable* t = b.table->table();
    Y_ASSERT(t->count + add.size() <= t->capacity, kModule);
    long i = static_cast<long>(t->count) - 1, j = static_cast<long>(add.size()) - 1;
    long k = i + j + 1;
    while (j >= 0) {
        if (i >= 0 && std::strcmp(strbatchStringOf(t->data[i]), add[j].string) > 0)
            t->data[k--] = t->data[i--];
        else
            t->data[k--] = add[j--].text;
    }
    t->count = static_cast<uint16_t>(t->count + add.size());
    add.clear();
}

// The texts that died while the held ones were released leave the table in one pass.
void removeDropped(Batch& b) {
    YStringTable* t = b.table->table();
    if (b.dropped.empty()) return;
    std::sort(b.dropped.begin(), b.dropped.end());
    uint16_t kept = 0;
    for (uint16_t k = 0; k < t->count; ++k)
        if (!std::binary_search(b.dropped.begin(), b.dropped.end(), t->data[k]))
            t->data[kept++] = t->data[k];
    t->count = kept;
    if (kept == 0) {
        t->data = static_cast<PK_ID*>(YMemFree(t->data));
        t->capacity = 0;
    }
}
} // namespace

namespace ytext {

bool batchOpen(PK_ID module) {
    return batchOf(module) != nullptr;
}

PK_ID batchFind(PK_ID module, const char* string, bool* known) {
    if (known) *known = false;
    Batch* b = batchOf(module);
    if (!b) return 0;
    indexWhenWorth(*b);
    if (!b->live && !b->indexed) return 0;
    const uint32_t slot = strbatchSlotOf(*b, string, std::hash<std::string_view>{}(string));
    if (known) *known = b->indexed;
    return slot ? b->waiting[slot - 1].text : 0;
}

bool batchAdd(PK_ID module, PK_ID text, const char* string) {
    Batch* b = batchOf(module);
    if (!b || b->dropping) return false;
    growSlots(*b, 1);
    strbatchPut(*b, strbatchEntryOf(text, string, false));
    ++b->live;
    return true;
}

unsigned batchWaiting(PK_ID module) {
    const Batch* b = batchOf(module);
    return b ? b->live : 0;
}

bool batchLeave(PK_ID module, PK_ID text, const char* string) {
    Batch* b = batchOf(module);
    if (!b) return false;
    if (b->live || b->indexed) {
        const uint32_t slot = strbatchSlotOf(*b, string, std::hash<std::string_view>{}(string));
        if (slot && b->waiting[slot - 1].text == text) {
            Waiting& w = b->waiting[slot - 1];
            w.text = 0; // its slot stays taken, so that probes go on
            if (!w.inTable) {
                --b->live;
                return true;
            }
        }
    }
    if (!b->dropping) return false;
    b->dropped.push_back(text);
    return true;
}

void batchMerge(PK_ID module) {
    if (Batch* b = batchOf(module)) mergeWaiting(*b);
}

} // namespace ytext

YTextBatch::YTextBatch(PK_ID anyId) {
    if (isOpen || !anyId) return;
    strbatchState.table.emplace(anyId);
    if (!strbatchState.table->table()) {
        strbatchState.table.reset();
        return;
    }
    isOpen = own_ = true;
}

YTextBatch::~YTextBatch() {
    if (!own_) return;
    mergeWaiting(strbatchState);
    strbatchState.dropping = true;
    {
        YEvPurgeDeferral oneSweep;
        for (PK_ID text : strbatchState.held) YObjectUnref(text);
    }
    removeDropped(strbatchState);
    strbatchState.held.clear();
    strbatchState.dropped.clear();
    strbatchState.dropping = false;
    strbatchState.table.reset();
    isOpen = false;
}

void YTextBatch::hold(PK_ID text) {
    if (!own_ || !text) return;
    YObjectRef(text);
    strbatchState.held.push_back(text);
}
