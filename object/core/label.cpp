// Labels: names, their definition, lookup and comparison, and the table as a whole. Binding
// objects to labels and resolving them is in labelbind.cpp, the storage in labeltab.cpp.
#include "object/core/label.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/label_int.h"
#include "object/core/slot.h"

using namespace ylabel;

namespace {
constexpr const char* kUnknown = "-?-";
constexpr const char* kNoLabel = "<nolabel>";
constexpr const char* kDummy = "<dummy>";

// '_' counts as a capital, so a name may start with it.
bool isCapital(char c) {
    return (c >= 'A' && c <= 'Z') || c == '_';
}
bool isWordChar(char c) {
    return isCapital(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Makes the storage of a new label; 0 (with the cause on the stack) when it cannot.
unsigned labelNewLabel(const ModuleLabels& held, const char* name, unsigned place, uint16_t uses,
                       uint8_t unique) {
    if (!held.slot()) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    if (!reserveEntry(held.slot(), YIdModuleBits(held.module()))) {
        if (held.table() && held.table()->capacity == kMaxLabels) Y_RAISE(YE_LabelsFull, 0);
        return 0;
    }
    YLabelTable* table = held.table();
    if (!reserveIndex(table)) {
        if (table->indexCapacity == kMaxLabels) Y_RAISE(YE_LabelsFull, 0);
        return 0;
    }
    uint16_t ref = 0;
    if (!storeName(table, name, &ref)) return 0;
    return commitEntry(table, place, ref, uses, unique);
}

// The table of a module for statistics: null, without complaint, when the module or its
// table is not there.
template <typename F>
long withTable(PK_ID module, F answer) {
    PK_ID object = YIdModuleObject(module);
    if (!YObjectIsLive(object)) return 0;
    YClassRecord* cls = YObjectClassRaw(object);
    if (!cls || !(cls->flags & YCF_LABELS)) return 0;
    ModuleLabels held(object);
    return held.table() ? answer(held.table()) : 0;
}
} // namespace

// Accepts "Ok_1" and "_x"; refuses "ok", "" and null. n ends as the name's length, which may not
// exceed YLABEL_NAME_MAX.
int YLabelCheckName(const char* name) {
    size_t n = 0;
    bool good = name && isCapital(name[0]);
    for (n = 1; good && name[n]; ++n) good = isWordChar(name[n]);
    if (good && n <= YLABEL_NAME_MAX) return 1;
    Y_RAISE(YE_LabelSyntax, 0);
    return 0;
}

// An existing name goes through YLabelBind. A new label is bound here directly: its entry (number
// 5 is entry 4, numbers start at 1) gets the object as `first` with bound 1, and the ID is the
// module bits ORed with 5.
PK_ID YLabelDefine(PK_ID module, const char* name, PK_ID object, int unique, bool* made) {
    if (made) *made = false;
    if (unique && !object) YInternalError(kModule, __LINE__, "unique label without an object");
    if (!YLabelCheckName(name)) return 0;
    ModuleLabels held(module);
    const PK_ID bits = YIdModuleBits(held.module());
    if (object && YIdModuleBits(object) != bits)
        YInternalError(kModule, __LINE__, "object of another module");
    unsigned place = 0;
    if (unsigned number = findName(held.table(), name, &place)) {
        PK_ID label = bits | number;
        return YLabelBind(label, object, unique) ? label : 0;
    }
    unsigned number = labelNewLabel(held, name, place, 1, unique ? 1 : 0);
    if (!number) {
        Y_RAISE(YE_CantAssignLabel, 1);
        return 0;
    }
    if (object) {
        YLabelEntry& entry = YLabelEntries(held.table())[number - 1];
        entry.first = static_cast<uint16_t>(YIdObject(object));
        entry.bound = 1;
        entry.nonLink = isLink(object) ? 0 : 1;
    }
    if (made) *made = true;
    return bits | number;
}

// "<dummy>" fails YLabelCheckName, so no defined label can share it; it is made once per module
// with use count 0 and found again afterwards.
PK_ID YLabelCreateDummy(PK_ID module) {
    ModuleLabels held(module);
    const PK_ID bits = YIdModuleBits(held.module());
    unsigned place = 0;
    if (unsigned number = findName(held.table(), kDummy, &place)) return bits | number;
    unsigned number = labelNewLabel(held, kDummy, place, 0, 0);
    if (!number) {
        Y_RAISE(YE_CantAssignLabel, 0);
        return 0;
    }
    return bits | number;
}

PK_ID YLabelLookup(PK_ID module, const char* name) {
    ModuleLabels held(module);
    unsigned place = 0;
    unsigned number = name ? findName(held.table(), name, &place) : 0;
    return number ? YIdModuleBits(held.module()) | number : 0;
}

// A zero ID or one of a module that is gone gives "-?-"; a label number of 0 gives "<nolabel>".
const char* YLabelName(PK_ID label) {
    if (!label) return kUnknown;
    if (!YIdModuleBits(label)) YInternalError(kModule, __LINE__, "label without a module");
    if (!YObjectIsLive(YIdModuleObject(label))) return kUnknown;
    if (!YIdObject(label)) return kNoLabel;
    ModuleLabels held(label);
    YLabelTable* table = held.table();
    return table ? nameOf(table, entryOf(table, YIdObject(label))) : kNoLabel;
}

// Within one module object the ID is kept as it is; otherwise the text is looked up in the target
// module.
PK_ID YLabelTranslate(PK_ID from, PK_ID label, PK_ID to) {
    if (YIdModuleObject(from) == YIdModuleObject(to)) return label;
    if (!label || !YObjectIsLive(YIdModuleObject(label))) return 0;
    return YLabelLookup(to, YLabelName(label));
}

// Normalizes strcmp to -1, 0 or 1: a result of 7 gives 1.
int YLabelCompare(PK_ID a, PK_ID b) {
    int c = std::strcmp(YLabelName(a), YLabelName(b));
    return c < 0 ? -1 : c > 0;
}

// IDs that differ but share module bits are different labels of one module.
int YLabelEqual(PK_ID a, PK_ID b) {
    if (a == b) return 1;
    if (YIdModuleBits(a) == YIdModuleBits(b)) return 0;
    const char* x = YLabelName(a);
    const char* y = YLabelName(b);
    // The label of a module that is gone names nothing, not even another such label.
    return x != kUnknown && y != kUnknown && std::strcmp(x, y) == 0;
}

void YLabelTableRebase(PK_ID module) {
    ModuleLabels held(module);
    if (YLabelTable* table = held.table()) table->moduleBits = YIdModuleBits(held.module());
}

// The entries live in the table's own block, so freeing the table frees them too.
void YLabelTableFree(YLabelTable* table) {
    if (!table) return;
    for (YLabelPool& pool : table->pools) YMemFree(pool.bytes);
    YMemFree(table->index);
    for (YLabelNodePool& pool : table->nodePools) YMemFree(pool.nodes);
    YMemFree(table);
}

long YLabelTableBytes(PK_ID module) {
    return withTable(module, [](const YLabelTable* table) {
        long bytes = 0;
        for (const YLabelPool& pool : table->pools) bytes += pool.tally;
        return bytes;
    });
}

long YLabelTableCount(PK_ID module) {
    return withTable(module, [](const YLabelTable* table) { return long{table->count}; });
}

// The index is kept in name order, so walking it prints the names sorted; a module without a table
// prints nothing.
void YLabelTablePrint(YStream* s, PK_ID module) {
    ModuleLabels held(module);
    YLabelTable* table = held.table();
    for (unsigned k = 0; table && k < table->count; ++k)
        YStreamPrintf(s, "%s\n", nameOf(table, entryOf(table, table->index[k])));
}
