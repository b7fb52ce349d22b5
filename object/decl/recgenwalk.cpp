// The order in which a record's code is written: its model or child records first, each
// record once per generator pass, and in COBOL its copy-book entry once per occurrence.
#include "file/error.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/userdata.h"
#include "object/decl/recgen_int.h"
#include "object/decl/record.h"

using namespace yrecgen;

namespace {
constexpr uint32_t kRecgenwalkByModel = YIF_LABELMODEL | YIF_HIERCHILD;
constexpr size_t kListStep = 8;

struct RecgenwalkState {
    uint32_t inheritFlags;
    PK_ID model;
    bool written;
    bool counted;
};

RecgenwalkState recgenwalkStateOf(PK_ID record) {
    YObjectLockGuard lock(record);
    auto* r = static_cast<YRecordObject*>(lock.object());
    return {r->inherit.flags, recordOf(r->inherit.model), (r->record.flags & YRF_GENERATED) != 0,
            r->record.structCount != 0};
}

void markWritten(PK_ID record) {
    YObjectLockGuard lock(record);
    YRecordPartOf(lock.object())->flags |= YRF_GENERATED;
}

// Members and child records of a record and its model agree.
bool sameShape(PK_ID record, PK_ID model) {
    YObjectLockGuard a(record), b(model);
    auto* r = static_cast<YRecordObject*>(a.object());
    auto* m = static_cast<YRecordObject*>(b.object());
    return YUserAttrCount(r) == YUserAttrCount(m) &&
           r->userdata.records.count == m->userdata.records.count;
}

// The COBOL occurrence of a record in this pass: 1 for the first; the copy-book entry is
// written while the record has fewer entries than occurrences.
int countOccurrence(PK_ID record, YStream* copy, unsigned pass) {
    int occurrence;
    bool entry;
    {
        YObjectLockGuard lock(record);
        YRecordPart* part = YRecordPartOf(lock.object());
        if (part->genPass != pass) {
            part->genPass = uint16_t(pass);
            part->occurrence = 0;
        }
        occurrence = ++part->occurrence;
        entry = part->structCount < part->occurrence;
        if (entry) part->structCount = part->occurrence;
    }
    if (entry) YRecordGenCopy(record, copy, 1);
    return occurrence;
}

void remember(std::vector<PK_ID>* list, PK_ID record) {
    if (!list) return;
    if (list->size() == list->capacity()) list->reserve(list->size() + kListStep);
    list->push_back(record);
}
} // namespace

int YRecordGenStruct(PK_ID record, const YRecGenStreams& streams, unsigned pass,
                     std::vector<PK_ID>* written, int depth) {
    record = recordOf(record);
    if (!record) return 0;
    const RecgenwalkState state = recgenwalkStateOf(record);
    if ((state.inheritFlags & kRecgenwalkByModel) && state.model) {
        if (!sameShape(record, state.model)) {
            YReport('E', "Fatal Error:  $I without name differ from $I", record, state.model);
            return 0;
        }
        const int ok = YRecordGenStruct(state.model, streams, pass, written, depth);
        markWritten(record);
        return ok;
    }
    if (streams.copy && depth == 1 && countOccurrence(record, streams.copy, pass) > 1) return 1;
    if (!state.written && !state.counted) remember(written, record);
    int ok = 1;
    for (PK_ID child : childrenOf(record))
        if (recordOf(child))
            ok &= YRecordGenStruct(child, {streams.header, streams.source, nullptr}, pass, written,
                                   depth + 1);
    if (recgenwalkStateOf(record).written) return ok;
    const int count = YRecordGenStructBody(record, streams.header, 0);
    YRecordGenInfo(record, streams.source ? streams.source : streams.header, 0, count);
    markWritten(record);
    return ok;
}
