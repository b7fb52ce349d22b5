// What the slot store answers about objects and modules beyond their lifetime: class, size
// and datatype of an object, its comment and user word, module queries, the rebase of a
// loaded module's objects, the walk over a module's rules, and the label-cell store's
// release.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/slotstore.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/slot";
constexpr uint16_t kSlotmodLinkCode = YCode('L', 'N');
constexpr uint16_t kSlotmodRuleCode = YCode('R', 'U');

YSlotEntry* slotmodRequireEntry(PK_ID id) {
    YSlotEntry* entry = YSlotFind(id);
    Y_ASSERT(entry, kModule);
    return entry;
}
} // namespace

// ---- Object queries ------------------------------------------------------------------------

// A link reports the class it stands for: its queryfunc answers `.LinkClass` with the stored
// two-letter code.
YClassRecord* YObjectClass(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry) return nullptr;
    YClassRecord* cls = YHeader(entry->object)->cls;
    if (!cls || cls->code != kSlotmodLinkCode || !cls->queryfunc) return cls;
    auto code = static_cast<uint16_t>(cls->queryfunc(entry->object, YA_LinkClass, 0));
    return YClassByCode(code);
}

unsigned YObjectSize(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    return entry ? entry->size : 0;
}

PK_Type YObjectDatatype(PK_ID id) {
    if (id == 0) return DT_instance;
    YSlotEntry* entry = YSlotLiveEntry(id);
    if (!entry) return DT_void;
    if (YClassRecord* cls = YHeader(entry->object)->cls) return cls->datatype;
    YReport('E', "Querying class-less slot for datatype");
    Y_RAISE(YE_XXXX, 0);
    return DT_void;
}

// ---- Comments and user word ----------------------------------------------------------------

void YObjectSetComment(PK_ID id, const char* text) {
    YSlotEntry* entry = slotmodRequireEntry(id);
    entry->comment = static_cast<char*>(YMemFree(entry->comment));
    if (text && *text) entry->comment = YMemStrdup(text);
}

const char* YObjectComment(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    return entry ? entry->comment : nullptr;
}

// Each line as "!! line"; a line end closes the last line too (a final one is not doubled).
void YObjectPrintComment(PK_ID id, YStream* s) {
    const char* text = YObjectComment(id);
    while (text && *text) {
        const char* end = std::strchr(text, '\n');
        size_t n = end ? static_cast<size_t>(end - text) : std::strlen(text);
        YStreamPuts(s, "!! ");
        for (size_t i = 0; i < n; ++i) YStreamPutc(s, text[i]);
        YStreamPutc(s, '\n');
        text = end ? end + 1 : nullptr;
    }
}

void YObjectSetUserWord(PK_ID id, uint32_t value) {
    slotmodRequireEntry(id)->userWord = value;
}

uint32_t YObjectUserWord(PK_ID id) {
    YSlotEntry* entry = YSlotLiveEntry(id);
    return entry ? entry->userWord : 0;
}

// ---- Module queries ------------------------------------------------------------------------

int YModuleIsBinary(PK_ID id) {
    YModuleRecord* rec = YModuleRecordOf(id);
    return rec && (rec->flags & YMF_BINARY) ? 1 : 0;
}

unsigned YModuleHighest(PK_ID id) {
    YModuleRecord* rec = YModuleRecordOf(id);
    return rec ? rec->highest : 0;
}

unsigned YModuleFreeCount(PK_ID id) {
    YModuleRecord* rec = YModuleRecordOf(id);
    return rec ? static_cast<unsigned>(rec->freeObjects) : 0;
}

bool YModulesPlain(PK_ID* out, unsigned max, unsigned* count) {
    const YSlotStore& st = YSlotState;
    *count = 0;
    const unsigned groups = st.highestModule ? ((st.highestModule - 1) >> 3) + 1 : 0;
    for (unsigned g = 0; g < groups; ++g) {
        const YModuleGroup* group = st.groups[g];
        for (unsigned k = 0; group && k < YSlotGroupCapacity(g); ++k) {
            const YModuleRecord& rec = group->records[k];
            if (!rec.highest) continue; // no object
            if (rec.links > 0 || (rec.flags & YMF_BINARY) || *count == max) return false;
            out[(*count)++] = YIdMake(g * 8 + k + 1, 1);
        }
    }
    return true;
}

void YObjectRebase(PK_ID id) {
    void* object = YObjectLock(id);
    if (YClassRecord* cls = YHeader(object)->cls; cls && cls->classfunc) {
        YMessage msg;
        msg.number = YM_REBASE;
        msg.id = id;
        msg.object = object;
        msg.moduleBits = YIdModuleBits(id);
        cls->classfunc(&msg);
    }
    YObjectUnlock(id, object);
}

void YObjectRebaseIfLoaded(PK_ID id) {
    YModuleRecord* rec = YModuleRecordOf(id);
    if (rec && rec->needsRebase) YObjectRebase(id);
}

void YSlotCheckWrite(PK_ID id) {
    slotmodRequireEntry(id);
}

void YSlotCheckRead(PK_ID id) {
    slotmodRequireEntry(id);
}

// In number order; the dump may make or drop objects, so each step looks the number up anew.
void YModuleForEachRule(YStream* s, PK_ID module) {
    if (!YModuleRecordOf(module)) return;
    unsigned m = YIdModule(module);
    for (unsigned n = 1;; ++n) {
        YModuleRecord* rec = YSlotModuleAt(m); // gone when the module died with its last object
        if (!rec || n > rec->highest) return;
        PK_ID id = YIdMake(m, n);
        YSlotEntry* entry = YSlotLiveEntry(id);
        YClassRecord* cls = entry ? YHeader(entry->object)->cls : nullptr;
        if (cls && cls->code == kSlotmodRuleCode) YRuleDumpCode(s, id);
    }
}

// ---- The label-cell store ------------------------------------------------------------------

void YSlotReleaseLabelStore(YModuleRecord* rec) {
    YLabelCellStore& cells = rec->cells;
    for (int32_t i = 0; i < cells.blocksUsed; ++i) YMemFree(cells.blocks[i]);
    YMemFree(cells.blocks);
    cells = YLabelCellStore{nullptr, 0, 0, 0};
}
