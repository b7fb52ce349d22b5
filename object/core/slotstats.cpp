// Usage statistics of the slot store for the rules' debug builtin: slots and label tables per
// module, then the live objects counted per class and scope with the memory they report, the
// depth of their model chains and the number of their instances.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/slotstore.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
// kDefault, kModel and kInstance equal 1, 2 and 3, the YA_scope answers that countObject accepts.
// kResource (0) holds every object of a class without YCF_INSTANCES. kAll is the column that each
// counted object also adds to, and kScopes is the column count.
enum SlotstatsScope : unsigned { kResource, kDefault, kModel, kInstance, kAll, kScopes };
// Indexed by SlotstatsScope, so it must keep the enum's order.
constexpr const char* kScopeName[kScopes] = {"resource", "default", "model", "instance", "all"};
// Rows of Tally::cells are indexed by a class record's number. Classes whose number is kClasses or
// more are skipped when counting and when printing.
constexpr unsigned kClasses = YCLASS_OBJECTS + YCLASS_RESOURCES;
// Model chains are followed for at most this many steps, so depth rows run from 0 to 63 and longer
// chains count as 63.
constexpr unsigned kSlotstatsMaxDepth = 63;
constexpr uint16_t kSlotstatsRuleCode = YCode('R', 'U');

struct Cell {
    long count = 0;
    long alloc = 0; // sum of the .Memory answers
    long user = 0;  // sum of the .MemoryUser answers (.MemoryExec for rules)
};

// One tally is filled by countModule for one or all modules and is then printed once by
// printObjects.
struct Tally {
    Cell cells[kClasses][kScopes];
    // Only columns kDefault to kInstance are ever filled, because countModelChain is only called
    // with a scope of 1 to 3.
    long depth[kSlotstatsMaxDepth + 1][kAll] = {}; // instance-capable objects by model-chain depth
    // Stays -1 when no model chain was counted, and then printTotals prints no depth rows.
    int deepest = -1;
    // Buckets 0 to 254 hold exact counts; bucket 255 holds objects with 255 or more instances.
    long instances[256] = {}; // instance-capable objects by their number of instances
};

// The memory queries add to the counter given as their argument.
long memoryQuery(PK_ID id, PK_Attribute query) {
    // Must start at zero because the query only adds to it.
    YMemoryCounter counter = 0;
    YObjectQuery(id, query, reinterpret_cast<intptr_t>(&counter));
    return counter;
}

// Depth is the number of YA_model steps taken before a step answers 0. For example, an object
// whose model has no model of its own gets depth 1.
void countModelChain(Tally& t, PK_ID id, unsigned scope) {
    unsigned depth = 0;
    for (PK_ID at = id; depth < kSlotstatsMaxDepth;) {
        at = static_cast<PK_ID>(YObjectQuery(at, YA_model, 0));
        if (!at) break;
        ++depth;
    }
    ++t.depth[depth][scope];
    if (static_cast<int>(depth) > t.deepest) t.deepest = static_cast<int>(depth);
    // A null instance vector counts as zero instances.
    auto* list = reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_InstVec, 0));
    unsigned count = list ? list->count : 0;
    ++t.instances[count < 255 ? count : 255];
}

void countObject(Tally& t, PK_ID id, const YClassRecord* cls) {
    // Objects with no class record or an out-of-range class number are left out of every total.
    if (!cls || cls->number >= kClasses) return;
    unsigned scope = kResource;
    const bool instanceCapable = cls->flags & YCF_INSTANCES;
    if (instanceCapable) {
        intptr_t answer = YObjectQuery(id, YA_scope, 0);
        // An answer outside 1 to 3 is stored as kAll, so the object counts in the all column
        // alone.
        scope = answer >= 1 && answer <= 3 ? static_cast<unsigned>(answer) : kAll;
    }
    long alloc = memoryQuery(id, YA_Memory);
    // The class whose code equals kSlotstatsRuleCode reports into the user column through
    // YA_MemoryExec.
    long user = memoryQuery(id, cls->code == kSlotstatsRuleCode ? YA_MemoryExec : YA_MemoryUser);
    auto add = [&](unsigned k) {
        Cell& cell = t.cells[cls->number][k];
        ++cell.count;
        cell.alloc += alloc;
        cell.user += user;
    };
    if (scope != kAll) add(scope); // an unknown scope counts under "all" only
    add(kAll);
    // Only objects with a known scope add to the depth and instance tables.
    if (instanceCapable && scope != kAll) countModelChain(t, id, scope);
}

// The live objects of module m in number order; the queries may make or drop objects, so
// each number is looked up anew.
void countModule(Tally& t, unsigned m) {
    for (unsigned n = 1;; ++n) {
        YModuleRecord* rec = YSlotModuleAt(m);
        if (!rec || n > rec->highest) return;
        // Each slot table covers 256 object numbers, and (n - 1) >> 8 picks the table that holds
        // n.
        if (!rec->tables[(n - 1) >> 8]) {
            // For example, if n is 5 and table 0 is missing, n becomes 256, and the loop's ++n
            // moves on to 257, the first number of table 1.
            n = ((n - 1) | 0xFF) + 1; // skip the absent table
            continue;
        }
        // Free slots are skipped. The class comes from the object's header.
        if (YSlotEntry* entry = YSlotLiveEntry(YIdMake(m, n)))
            countObject(t, YIdMake(m, n), YHeader(entry->object)->cls);
    }
}

// The class column is left blank. Then come the scope label, the count, the struct bytes, the
// alloc sum and the user sum.
void slotstatsPrintRow(YStream* s, const char* label, const Cell& cell, long structBytes) {
    YStreamPrintf(s, "%20s%10s%9ld%9ld%9ld%9ld\n", "", label, cell.count, structBytes, cell.alloc,
                  cell.user);
}

void printClass(YStream* s, const Tally& t, const YClassRecord* cls, SlotstatsScope first,
                SlotstatsScope last) {
    if (!cls || cls->number >= kClasses) return;
    YStreamPrintf(s, "%20s\n", cls->name);
    // The struct column is the count times this size. For example, 3 objects with an instanceSize
    // of 40 and a wsiSize of 8 give 144.
    const long size = static_cast<long>(cls->instanceSize) + cls->wsiSize;
    for (unsigned k = first; k <= last; ++k) {
        const Cell& cell = t.cells[cls->number][k];
        slotstatsPrintRow(s, kScopeName[k], cell, cell.count * size);
    }
}

void printTotals(YStream* s, const Tally& t) {
    YStreamPrintf(s, "%20s\n", "complete");
    for (unsigned k = kResource; k < kScopes; ++k) {
        Cell sum;
        // Each scope's total sums that column over every class row. Its struct column is printed
        // as 0.
        for (const auto& row : t.cells) {
            sum.count += row[k].count;
            sum.alloc += row[k].alloc;
            sum.user += row[k].user;
        }
        slotstatsPrintRow(s, kScopeName[k], sum, 0);
    }
    YStreamPuts(s, "instances\n");
    for (int d = 0; d <= t.deepest; ++d) {
        YStreamPrintf(s, "%20s %3d:\n", "Depth", d);
        for (unsigned k = kDefault; k <= kInstance; ++k)
            YStreamPrintf(s, "%20s%9s%9ld\n", "", kScopeName[k], t.depth[d][k]);
    }
    YStreamPuts(s, "references\n");
    // Only buckets that are not empty are printed.
    for (int b = 0; b < 256; ++b)
        if (t.instances[b]) YStreamPrintf(s, "%5d:  %ld\n", b, t.instances[b]);
}

void printObjects(YStream* s, const Tally& t) {
    YStreamPuts(s, "Used objects:\n");
    YStreamPrintf(s, "%20s%10s%10s%10s%10s%10s\n", "class", "scope", "number", "struct", "alloc",
                  "user");
    YStreamPuts(s, "Objects:\n");
    // Classes of YClassTable1 print the rows default through all. Classes of YClassTable2 print
    // only the resource row.
    for (const YClassRecord* cls : YClassTable1) printClass(s, t, cls, kDefault, kAll);
    YStreamPuts(s, "Resources:\n");
    for (const YClassRecord* cls : YClassTable2) printClass(s, t, cls, kResource, kResource);
    printTotals(s, t);
}

long tablesInUse(const YModuleRecord* rec) {
    long n = 0;
    for (const YSlotTable* table : rec->tables) n += table != nullptr;
    return n;
}

void printModule(YStream* s, unsigned m, const YModuleRecord* rec, bool indented) {
    const int freeSlots = rec->freeObjects;
    // Label-table sizes are asked of the module's object number 1.
    const PK_ID module = YIdMake(m, 1);
    const char* format =
        indented ? "[%04x:0001]:\n   %5d slots used\n   %5d slots free\n   %5d slot tables used\n"
                   "  labels:\n   %5ld bytes used\n   %5ld strings\n"
                 : "[%04x:0001]:\n%5d slots used\n%5d slots free\n%5d slot tables used\nlabels:\n"
                   "%5ld bytes used\n%5ld strings\n";
    // Used slots are YSLOT_EMPTYMODULE minus the free ones. The indented flag only changes the
    // spacing of the format.
    YStreamPrintf(s, format, m, YSLOT_EMPTYMODULE - freeSlots, freeSlots,
                  static_cast<int>(tablesInUse(rec)), YLabelTableBytes(module),
                  YLabelTableCount(module));
}
} // namespace

void YObjectStatsModule(YStream* s, PK_ID module) {
    Tally t;
    // When the ID carries no module, nothing is counted, but the empty tables are still printed.
    if (unsigned m = YIdModule(module)) countModule(t, m);
    printObjects(s, t);
}

void YObjectStatsAll(YStream* s) {
    Tally t;
    for (unsigned m = 1; m <= YMODULE_MAX; ++m) countModule(t, m);
    printObjects(s, t);
}

void YModuleStats(YStream* s, PK_ID module) {
    const YModuleRecord* rec = YModuleRecordOf(module);
    // Prints nothing for an ID without a module record.
    if (!rec) return;
    printModule(s, YIdModule(module), rec, false);
    YObjectStatsModule(s, module);
}

void YModuleStatsAll(YStream* s) {
    YStreamPuts(s, "Used modules:\n");
    for (unsigned m = 1; m <= YMODULE_MAX; ++m) {
        const YModuleRecord* rec = YSlotModuleAt(m);
        // A module whose free count equals YSLOT_EMPTYMODULE uses no slot and gets no block of its
        // own.
        if (rec && rec->freeObjects != YSLOT_EMPTYMODULE) printModule(s, m, rec, true);
    }
    YStreamPrintf(s, "Complete:\n    %5d modules\n", static_cast<int>(YSlotState.freeModules));
    YObjectStatsAll(s);
}
