// The class table: YClassInit has the window-system and format sides put their slots into the
// records, numbers the registered classes, completes every record from its parent (root
// first) and builds the table of two-letter codes, sorted in descending order, through which
// codes from dialog files, links and the programming interface are turned into records.
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/runenv.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

unsigned YClassObjectCount = 0;

namespace {
constexpr const char* kModule = "object/init";

struct CodeEntry {
    uint16_t code;
    uint8_t table; // 1 or 2
    YClassRecord* record;
};
CodeEntry* codeTable = nullptr;
unsigned codeCount = 0;
bool initDone = false;

// Descending order, codes compared as signed 16-bit values.
bool initBefore(uint16_t a, uint16_t b) {
    return static_cast<int16_t>(a) > static_cast<int16_t>(b);
}

// Child attribute lists: the parent's identifiers first, then the class's own new ones.
void mergeChildAttrs(YClassRecord* r, const YClassRecord* p) {
    auto inList = [](const uint32_t* list, unsigned n, uint32_t a) {
        return std::find(list, list + n, a) != list + n;
    };
    unsigned extra = 0;
    for (unsigned k = 0; k < r->childAttrCount; ++k)
        if (!inList(p->childAttrs, p->childAttrCount, r->childAttrs[k])) ++extra;
    if (extra == 0) {
        r->childAttrs = p->childAttrs;
        r->childAttrCount = p->childAttrCount;
        return;
    }
    auto* merged =
        static_cast<uint32_t*>(YMemAlloc(sizeof(uint32_t) * (p->childAttrCount + extra)));
    if (!merged) return YReport('F', "out of memory in Panel Kernel Initialization");
    unsigned n = p->childAttrCount;
    if (n) std::memcpy(merged, p->childAttrs, sizeof(uint32_t) * n);
    for (unsigned k = 0; k < r->childAttrCount; ++k)
        if (!inList(merged, n, r->childAttrs[k])) merged[n++] = r->childAttrs[k];
    r->childAttrs = merged;
    r->childAttrCount = static_cast<uint16_t>(n);
}

template <typename T>
void inheritSlot(T& slot, T parentSlot) {
    if (!slot) slot = parentSlot;
}

// The formatter's names of classes.
const char* nameOfRecord(const void* record) {
    return record ? static_cast<const YClassRecord*>(record)->name : nullptr;
}
const char* nameOfCode(uint32_t code) {
    YClassRecord* r = YClassByCodeLinear(static_cast<uint16_t>(code));
    return r ? r->name : nullptr;
}

// Objects print through their class's identity printer.
void printObject(YStream* s, PK_ID id, unsigned flags) {
    YObjectPrintId(id, flags, s);
}
PK_ID idOfRecord(const void* record) {
    return record ? YHeader(const_cast<void*>(record))->id : 0;
}
} // namespace

// Completes a record from its parent, resolving the parent first so that a grandparent's slots
// reach the child through it. Zero-valued sizes, the datatype, the extension and every null slot
// take the parent's; the event mask and the inherited flags are ORed in. The resolved flag is set
// before any copying, and a second call returns at once.
void YClassInherit(YClassRecord* r) {
    if (r->flags & YCF_RESOLVED) return; // completed once
    YClassRecord* p = r->parent;
    if (p && !(p->flags & YCF_RESOLVED)) YClassInherit(p);
    r->flags |= YCF_RESOLVED;
    if (!p) return;
    if (!r->datatype) r->datatype = p->datatype;
    if (!r->instanceSize) r->instanceSize = p->instanceSize;
    if (!r->wsiSize) r->wsiSize = p->wsiSize;
    r->flags |= p->flags & YCF_INHERITED;
    // For example, parent attributes {A,B} and child {B,C} become {A,B,C}; a child adding nothing
    // new shares the parent's array.
    mergeChildAttrs(r, p);
    r->eventMask |= p->eventMask;
    if (!r->extension) r->extension = p->extension; // an own extension keeps its own
    inheritSlot(r->createfunc, p->createfunc);
    inheritSlot(r->classfunc, p->classfunc);
    inheritSlot(r->printidfunc, p->printidfunc);
    inheritSlot(r->queryfunc, p->queryfunc);
    inheritSlot(r->acceptfunc, p->acceptfunc);
    inheritSlot(r->parentfunc, p->parentfunc);
    inheritSlot(r->valuefunc, p->valuefunc);
    inheritSlot(r->readfunc, p->readfunc);
    inheritSlot(r->writefunc, p->writefunc);
    inheritSlot(r->dropfunc, p->dropfunc);
    inheritSlot(r->exchangefunc, p->exchangefunc);
    inheritSlot(r->printfunc, p->printfunc);
    inheritSlot(r->varprintfunc, p->varprintfunc);
    inheritSlot(r->wsiHandler, p->wsiHandler);
    inheritSlot(r->wsiFilter, p->wsiFilter);
    inheritSlot(r->wsiInqval, p->wsiInqval);
    inheritSlot(r->controlfunc, p->controlfunc);
}

// Only classes with a nonzero code enter, so the block sized for all classes may be partly used. A
// second call keeps the existing table and returns 1.
int YClassCodeTableBuild() {
    if (codeTable) return 1;
    auto* table =
        static_cast<CodeEntry*>(YMemAlloc(sizeof(CodeEntry) * (YCLASS_OBJECTS + YCLASS_RESOURCES)));
    if (!table) {
        Y_RAISE(YE_CantExtend, 0);
        return 0;
    }
    unsigned n = 0;
    for (YClassRecord* r : YClassTable1)
        if (r->code) table[n++] = {r->code, 1, r};
    for (YClassRecord* r : YClassTable2)
        if (r->code) table[n++] = {r->code, 2, r};
    // Sorting with the same signed comparator that YClassByCode's binary search uses keeps the two
    // consistent: 0x0001 sorts before 0x8000, since 0x8000 reads as -32768.
    std::sort(table, table + n,
              [](const CodeEntry& a, const CodeEntry& b) { return initBefore(a.code, b.code); });
    // After sorting, equal codes sit side by side, so one pass over neighbours finds every
    // duplicate.
    for (unsigned k = 1; k < n; ++k)
        if (table[k].code == table[k - 1].code)
            YReport('F', "Duplicate class tag '$R'", table[k].code);
    codeTable = table;
    codeCount = n;
    return 1;
}

// A null slot in a row leaves the record's current slot alone, so rows may fill only some slots.
void YClassFormatSlotsPut(const YClassFormatSlots* rows, unsigned count) {
    for (unsigned k = 0; k < count; ++k) {
        const YClassFormatSlots& row = rows[k];
        if (row.read) row.cls->readfunc = row.read;
        if (row.write) row.cls->writefunc = row.write;
        if (row.print) row.cls->printfunc = row.print;
        if (row.varprint) row.cls->varprintfunc = row.varprint;
        if (row.drop) row.cls->dropfunc = row.drop;
    }
}

// The window-system and format slots go in before inheritance, so that a child without its own
// slot copies the one its parent was just given. Numbers run through the object classes first,
// then the resources: with N object classes, the first resource class is number N. initDone is set
// last.
void YClassInit() {
    if (initDone) return;
    YiClassSlotsApply();
    YBileClassSlots();
    YPrintClassSlots();
    for (unsigned k = 0; k < YCLASS_OBJECTS; ++k)
        YClassTable1[k]->number = static_cast<uint16_t>(k);
    for (unsigned k = 0; k < YCLASS_RESOURCES; ++k)
        YClassTable2[k]->number = static_cast<uint16_t>(YCLASS_OBJECTS + k);
    for (YClassRecord* r : YClassTable1) YClassInherit(r);
    for (YClassRecord* r : YClassTable2) YClassInherit(r);
    YClassObjectCount = YCLASS_OBJECTS;
    if (!YClassCodeTableBuild()) YReport('F', "Cannot construct tag table");
    YFormatNames names{};
    names.classRecord = nameOfRecord;
    names.classCode = nameOfCode;
    names.printId = printObject;
    names.recordId = idOfRecord;
    YFormatSetNames(names);
    YTypesRegisterNames();
    initDone = true;
}

bool YClassInitDone() {
    return initDone;
}

// Code 0 is refused without a search. lower_bound finds the first entry whose code is not greater
// (as signed) than the one sought; an entry with another code there means the code is not
// registered. `table`, when given, receives 1 or 2.
YClassRecord* YClassByCode(uint16_t code, int* table) {
    const CodeEntry* begin = codeTable;
    const CodeEntry* end = codeTable + codeCount;
    const CodeEntry* hit =
        code
            ? std::lower_bound(begin, end, code,
                               [](const CodeEntry& e, uint16_t c) { return initBefore(e.code, c); })
            : end;
    if (hit == end || hit->code != code) {
        Y_RAISE(YE_BadClassTag, 0);
        return nullptr;
    }
    if (table) *table = hit->table;
    return hit->record;
}

// Needs no code table, so it works before YClassCodeTableBuild; the object table is searched
// first.
YClassRecord* YClassByCodeLinear(uint16_t code) {
    if (!code) return nullptr;
    for (YClassRecord* r : YClassTable1)
        if (r->code == code) return r;
    for (YClassRecord* r : YClassTable2)
        if (r->code == code) return r;
    return nullptr;
}

// The inverse of the numbering given in YClassInit.
YClassRecord* YClassByNumber(unsigned number) {
    if (number < YCLASS_OBJECTS) return YClassTable1[number];
    if (number < YCLASS_OBJECTS + YCLASS_RESOURCES) return YClassTable2[number - YCLASS_OBJECTS];
    return nullptr;
}

// A class counts as deriving from itself.
int YClassDerives(const YClassRecord* record, const YClassRecord* base) {
    for (; record; record = record->parent)
        if (record == base) return 1;
    return 0;
}

// True when the class or any ancestor has the code.
int YClassHasCode(const YClassRecord* record, uint16_t code) {
    for (; record; record = record->parent)
        if (record->code == code) return 1;
    return 0;
}

// Allowed only in the booted run state, with a non-null extension, for a record with none yet; a
// record that inherited its parent's extension already has one. Children resolved earlier keep
// what they copied.
void YClassSetExtension(YClassRecord* record, void* extension) {
    if (YApiRunState() != PK_RS_Booted || record->extension || !extension)
        YInternalError(kModule, __LINE__, nullptr);
    record->extension = extension;
}
