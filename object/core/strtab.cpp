// String tables: every module object keeps the IDs of its anonymous texts sorted by their
// default strings, so that a string literal used twice in a module is one shared text.
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/module.h"
#include "object/core/text_int.h"
#include "object/core/types.h"

using namespace ytext;

namespace {
// The first reserve allocates room for 32 IDs. Each later one doubles the capacity.
constexpr uint16_t kStrtabFirstCapacity = 32;
// The largest value the uint16_t capacity and count can hold. Growth stops here.
constexpr uint16_t kMaxCapacity = 0xFFFF;

// The default string of a live text of the table.
const char* strtabStringOf(PK_ID text) {
    YSlotEntry* entry = YSlotFind(text);
    Y_ASSERT(entry && isText(entry->object), kModule);
    return defaultString(textPart(entry->object));
}

int compare(const char* a, const char* b) {
    return std::strcmp(a, b); // compares as unsigned char: byte order
}

// Binary search over the table without the entry at `skip` (-1: none): the text with the
// string (0 when none) and, in *position, the place it has or would get in that table.
PK_ID search(const YStringTable* table, const char* string, int skip, int* position) {
    // When skip is 0 or more, the table is searched as if that entry were absent. Indices from
    // skip on read one entry further along, so *position counts places in the shortened table.
    int low = 0, high = table->count - (skip >= 0 ? 1 : 0);
    while (low < high) {
        int mid = (low + high) / 2;
        // For example, with 5 entries and skip 2, high is 4, and mid 2 reads data[3].
        PK_ID id = table->data[skip >= 0 && mid >= skip ? mid + 1 : mid];
        int order = compare(strtabStringOf(id), string);
        if (order == 0) {
            *position = mid;
            return id;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *position = low;
    return 0;
}

// Moves every reference to `other` within the module over to `text`, then deletes `other`.
void merge(PK_ID module, PK_ID text, PK_ID other, const char* string) {
    // The report is written before the references are moved.
    YReport('W', "String %S already in string table", string);
    auto remaining = static_cast<int32_t>(YObjectRefCount(other));
    // The remaining count, taken from the ref count, is handed to the tree walk.
    YObjectReplaceRefTree(module, other, text, &remaining, 0, 0);
    YObjectDelete(other, 0, 1, 0, 1);
}
} // namespace

namespace ytext {

// Locks the module object of any ID of the module, and only when that object is live. table_ is
// set only when the lock succeeded.
ModuleTable::ModuleTable(PK_ID anyId)
    : module_(YObjectLockGuard::ifLive(anyId ? YIdModuleObject(anyId) : 0)) {
    if (module_) table_ = YModuleStringTable(module_.object());
}

// Fast path: a binary search by string that finds this very text. Otherwise a linear scan is used,
// since a text whose string changed no longer sits at its sorted place. Returns -1 when the text
// is not in the table.
int tablePlace(const YStringTable* table, PK_ID text, const char* string) {
    int position = 0;
    if (string && search(table, string, -1, &position) == text) return position;
    for (int k = 0; k < table->count; ++k)
        if (table->data[k] == text) return k;
    return -1;
}

void tableMove(YStringTable* table, int from, int to) {
    YIdMoveEntry(table->data, from, to);
}

// Re-sorts one text after its default string changed. The old index is found by scanning, the new
// place by a search that skips the old entry, and a text of the module that already has the string
// is merged into this one.
void tableFollow(PK_ID text, const char* string) {
    ModuleTable mt(text);
    YStringTable* table = mt.table();
    if (!table) return;
    int from = tablePlace(table, text, nullptr);
    // An open batch is merged first, since the merge walks the table as if it were sorted.
    if (batchOpen(mt.module())) {
        // Out of the table while the waiting texts join it, since its place is no longer sorted.
        if (from >= 0 && batchWaiting(mt.module())) YStringTableRemove(mt.module(), from);
        batchMerge(mt.module());
        // The merge shifts indices, and a text removed above is no longer found (-1), so it gets
        // inserted further down.
        from = tablePlace(table, text, nullptr);
    }
    int to = 0;
    if (PK_ID other = search(table, string, from, &to); other && other != text) {
        merge(mt.module(), text, other, string); // `other` leaves the table as it dies
        // The merge deletes `other`, which shifts entries, so both the old index and the target
        // place are worked out again.
        from = tablePlace(table, text, nullptr);
        search(table, string, from, &to);
    }
    // A text that is not in the table is inserted only if there is spare capacity. Otherwise it
    // stays out of the table.
    if (from >= 0)
        tableMove(table, from, to);
    else if (table->count < table->capacity)
        YStringTableInsert(mt.module(), text, to);
}

} // namespace ytext

// Returns null for null and for objects whose class does not derive from the module class.
YStringTable* YModuleStringTable(void* moduleObject) {
    if (!moduleObject || !YClassDerives(YHeader(moduleObject)->cls, &YModuleClassRec))
        return nullptr;
    return &static_cast<YModuleObject*>(moduleObject)->module.strings;
}

PK_ID YTextTableFind(PK_ID module, const char* string, int* position) {
    ModuleTable mt(module);
    int place = 0;
    PK_ID found = 0;
    // Waiting batch texts are checked before the sorted table. A null string is looked up as "".
    if (mt.table() && !(found = batchFind(mt.module(), string ? string : "")))
        found = search(mt.table(), string ? string : "", -1, &place);
    // The position stays 0 when the text was found in the batch or there is no table.
    if (position) *position = place;
    return found;
}

void YStringTableInsert(PK_ID module, PK_ID text, int position) {
    ModuleTable mt(module);
    YStringTable* table = mt.table();
    if (!table) return;
    // The caller must have made room with YStringTableReserve first.
    Y_ASSERT(table->count < table->capacity && position >= 0 && position <= table->count, kModule);
    PK_ID* at = table->data + position;
    std::memmove(at + 1, at, (table->count - position) * sizeof(PK_ID));
    *at = text;
    ++table->count;
}

void YStringTableRemove(PK_ID module, int position) {
    ModuleTable mt(module);
    YStringTable* table = mt.table();
    if (!table) return;
    Y_ASSERT(position >= 0 && position < table->count, kModule);
    PK_ID* at = table->data + position;
    std::memmove(at, at + 1, (table->count - position - 1) * sizeof(PK_ID));
    // The storage is freed when the last entry leaves, unless batch texts are still waiting to be
    // merged into it.
    if (--table->count == 0 && !batchWaiting(mt.module())) { // waiting texts need the room
        table->data = static_cast<PK_ID*>(YMemFree(table->data));
        table->capacity = 0;
    }
}

int YStringTableReserve(PK_ID module) {
    ModuleTable mt(module);
    YStringTable* table = mt.table();
    // Texts waiting in an open batch count as used, since the merge puts them into this same
    // array.
    const unsigned used = table ? table->count + batchWaiting(mt.module()) : 0;
    if (!table || used < table->capacity) return 1;
    void* grown = nullptr;
    // For example, 20 entries plus 12 waiting fill a capacity of 32, so it grows to 64.
    unsigned capacity = table->capacity ? table->capacity * 2u : kStrtabFirstCapacity;
    if (capacity > kMaxCapacity) capacity = kMaxCapacity;
    // Once the capacity is at kMaxCapacity it cannot grow, grown stays null and YE_CantExtend is
    // raised.
    if (capacity > table->capacity) grown = YMemRealloc(table->data, capacity * sizeof(PK_ID));
    if (!grown) {
        Y_RAISE(YE_CantExtend, 1);
        return 0;
    }
    table->data = static_cast<PK_ID*>(grown);
    table->capacity = static_cast<uint16_t>(capacity);
    return 1;
}

// Deletes from the end. Deleting a text normally takes it out of the table.
void YStringTableDeleteTexts(YStringTable* table) {
    while (table->count) {
        int last = table->count - 1;
        PK_ID text = table->data[last];
        YObjectDelete(text, 0, 1, 0, 1);
        // If the entry is still there, the text was already dying, so the count is cut by hand and
        // the loop still ends.
        if (table->count > last && table->data[last] == text) table->count = last; // was dying
    }
    table->data = static_cast<PK_ID*>(YMemFree(table->data));
    table->capacity = 0;
}

// Counts the allocated capacity, not the entries in use.
size_t YStringTableBytes(const YStringTable* table) {
    return table->capacity * sizeof(PK_ID);
}

PK_ID YTextFindByString(PK_ID module, const char* string) {
    if (!module || !string) return 0;
    PK_ID moduleObject = YIdModuleObject(module);
    if (!YObjectIsLive(moduleObject)) return 0;
    // Named texts are found through the module's YA_TextVec, which is where YTextQuery points text
    // parents.
    auto* named = reinterpret_cast<const YIdVector*>(YObjectQuery(moduleObject, YA_TextVec, 0));
    for (uint16_t k = 0; named && k < named->count; ++k) {
        PK_ID text = named->data[k];
        if (YObjectClass(text) == &YTextClassRec &&
            std::strcmp(YTextGetString(text, 0), string) == 0)
            return text;
    }
    // Falls back to the shared anonymous texts.
    return YTextTableFind(moduleObject, string, nullptr);
}

void YTextDumpModule(YStream* s, PK_ID module) {
    ModuleTable mt(module);
    const YStringTable* table = mt.table();
    unsigned count = table ? table->count : 0;
    YStreamPrintf(s, "module text dump $I [%08lx]\n", mt.module(),
                  static_cast<unsigned long>(count));
    for (unsigned k = 0; k < count; ++k) YStreamPrintf(s, "%s\n", strtabStringOf(table->data[k]));
}

bool YStringTableSound(PK_ID module) {
    const YStringTable* table = YModuleStringTable(YObjectPeek(module));
    if (!table) return true;
    const char* before = nullptr;
    for (uint16_t k = 0; k < table->count; ++k) {
        const PK_ID id = table->data[k];
        YSlotEntry* entry = YSlotFind(id);
        // Each entry must be a live anonymous text of this module that has at least one entry.
        if (!entry || !isText(entry->object) || !isAnonymous(entry->object) ||
            YIdModuleBits(id) != YIdModuleBits(module) || !textPart(entry->object)->entryCount)
            return false;
        const char* string = defaultString(textPart(entry->object));
        // Strings must strictly ascend, so equal strings in two entries also fail the check.
        if (before && compare(before, string) >= 0) return false;
        before = string;
    }
    return true;
}

bool YStringTableHolds(PK_ID text) {
    YSlotEntry* entry = YSlotFind(text);
    // Such texts are never kept by the table, so they count as held.
    if (!entry || !isText(entry->object) || !isAnonymous(entry->object) ||
        !textPart(entry->object)->entryCount)
        return true; // not a text the table keeps
    const YStringTable* table = YModuleStringTable(YObjectPeek(YIdModuleObject(text)));
    return table && tablePlace(table, text, defaultString(textPart(entry->object))) >= 0;
}
