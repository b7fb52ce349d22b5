// The current-event object: a table of read-only attributes, each answered from the event
// record being delivered (object events, attribute changes and external events).
#include "object/core/thisev.h"

#include <bit>
#include <cstring>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/thisev";
// Valid event kinds satisfy 1 <= k < kEventKinds.
constexpr int kEventKinds = 29; // event kinds are 1..28
// A change record and an external record each count as one event, of kind 1 and kind 24
// respectively.
constexpr int kChangedKind = 1;
constexpr int kExtEventKind = 24;

// The record now being delivered. YThisevAttach sets it, and YThisevEventEnd clears it only when
// ending this same record.
const YEventRecord* thisevCurrent = nullptr;
// YObjectCreateStandard fills this through its pointer; it is 0 before creation and after
// YThisevReset.
PK_ID thisevStandard = 0;
// User-data copies handed out by `.value`, each with the event it was read from. A rule
// may run a nested loop (a modal box) whose events read copies of their own: a copy lives
// until its own event ends, whatever was delivered in between.
struct Copy {
    const YEventRecord* record;
    void* data;
};
std::vector<Copy> copies;

void freeCopies(const YEventRecord* record, bool all) {
    // With `all` every copy is freed, otherwise only the copies read from `record`. Each copy
    // removed from the vector is freed first.
    std::erase_if(copies, [&](const Copy& c) {
        if (!all && c.record != record) return false;
        YMemFree(c.data);
        return true;
    });
}

YThisevRecord* thisevPart(YMessage* msg) {
    return static_cast<YThisevRecord*>(msg->object);
}
// An attribute that does not fit the current record answers an empty value as a success, not an
// error.
int voidAnswer(YMessage* msg) {
    msg->value = YValue{};
    return 1;
}
bool objectEvent(const YEventRecord* r) {
    return r->type == YEV_OBJECT;
}
bool ofClass(PK_ID id, const YClassRecord* cls) {
    // An id of 0 never matches. Derived classes count as the class.
    const YClassRecord* c = id ? YObjectClass(id) : nullptr;
    return c && YClassDerives(c, cls);
}
// The data entry an object event carries (the same layout as a value-list entry).
const YValueList* dataEntry(const YEventRecord* r) {
    return objectEvent(r) ? static_cast<const YValueList*>(r->block) : nullptr;
}

int eventCount(YThisevRecord* t) {
    const YEventRecord* r = t->record;
    // Records that are not object events have exactly one kind. An object event has one kind per
    // set bit, counted once and cached in `count`, where -1 means not yet counted. For example,
    // bits 0b1010 give 2.
    if (!objectEvent(r)) return 1;
    if (t->count < 0) t->count = static_cast<int16_t>(std::popcount(r->bits));
    return t->count;
}
// The n-th event kind (1-based) of the record, 0 when there is none.
int nthKind(YThisevRecord* t, int n) {
    const YEventRecord* r = t->record;
    if (r->type == YEV_CHANGED) return n == 1 ? kChangedKind : 0;
    if (r->type == YEV_EXTERNAL) return n == 1 ? kExtEventKind : 0;
    // Kind k is bit k-1. With bits 0b1010 and n=2, k=2 lowers n to 1, then k=4 lowers it to 0 and
    // returns 4.
    for (int k = 1; k <= 32 && n > 0; ++k)
        if (r->bits & (1u << (k - 1)) && --n == 0) return k;
    return 0;
}

// --- one getter per attribute ---------------------------------------------------------------

int thisevGetPosition(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (!objectEvent(r) || !ofClass(r->id, &YAggregClassRec)) return voidAnswer(msg);
    msg->value = YValueInt(msg->attribute == YA_x ? r->x : r->y);
    return 1;
}
int getAccelerator(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (!objectEvent(r) || !r->accel) return voidAnswer(msg);
    msg->value = YValueId(r->accel, YObjectDatatype(r->accel));
    return 1;
}
int thisevGetCount(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (!objectEvent(r) || !ofClass(r->id, &YTimerClassRec)) return voidAnswer(msg);
    msg->value = YValueInt(static_cast<int32_t>(r->value));
    return 1;
}
int thisevGetValue(YMessage* msg, YThisevRecord* t) {
    // On a record that is not an object event, `.value` raises UnkAttr instead of answering void.
    if (!objectEvent(t->record)) return Y_RAISE(YE_UnkAttr, 0);
    const YValueList* e = dataEntry(t->record);
    // An ID entry carries the ID in the data pointer itself, so null data is valid only for it;
    // any other kind with null data answers void.
    if (!e || (e->type != YVL_ID && !e->data)) return voidAnswer(msg);
    if (e->type == YVL_TEXT || e->type == YVL_FILES) {
        msg->value = YValueStr(static_cast<char*>(e->data));
    } else if (e->type == YVL_ID) {
        msg->value = YValueId(static_cast<PK_ID>(reinterpret_cast<uintptr_t>(e->data)), DT_object);
    } else {
        // Other kinds are copied, allocating one byte for a size of zero or less so the pointer is
        // still distinct. The copy is tied to the record and freed when that record's event ends.
        // A failed allocation answers 0.
        size_t n = e->size > 0 ? static_cast<size_t>(e->size) : 0;
        void* copy = YMemAlloc(n ? n : 1);
        if (!copy) return 0;
        if (n) std::memcpy(copy, e->data, n);
        copies.push_back({t->record, copy});
        msg->value.type = DT_pointer;
        msg->value.v = YPayload{};
        msg->value.v.p = copy;
    }
    return 1;
}
int thisevGetType(YMessage* msg, YThisevRecord* t) {
    const YValueList* e = dataEntry(t->record);
    if (!e) return voidAnswer(msg);
    msg->value = YValueInt(e->type, DT_enum);
    return 1;
}
int getEventCount(YMessage* msg, YThisevRecord* t) {
    msg->value = YValueInt(eventCount(t));
    return 1;
}
int getAttribute(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (r->type != YEV_CHANGED) return voidAnswer(msg);
    msg->value = YValueInt(static_cast<int32_t>(r->attribute), DT_attribute);
    return 1;
}
int thisevGetIndex(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (!objectEvent(r)) return voidAnswer(msg);
    // A table field answers a pair whenever i or j is nonzero, so i=3, j=0 gives (3,0). A list
    // answers a pair only when j is nonzero, else i alone: i=3, j=0 gives 3. Zero coordinates
    // answer void.
    bool table = ofClass(r->id, &YTablefieldClassRec);
    bool list = ofClass(r->id, &YListboxClassRec) || ofClass(r->id, &YPoptextClassRec) ||
                ofClass(r->id, &YTreeviewClassRec);
    if (table ? (r->i || r->j) : (list && r->j)) {
        msg->value.type = DT_index;
        msg->value.v = YPayload{};
        msg->value.v.idx = YIndex{r->i, r->j};
        return 1;
    }
    if (list && r->i) {
        msg->value = YValueInt(r->i);
        return 1;
    }
    return voidAnswer(msg);
}
int getEventCode(YMessage* msg, YThisevRecord* t) {
    if (t->record->type != YEV_EXTERNAL) return voidAnswer(msg);
    // The external record's event value is passed on whole, with its flags cleared.
    msg->value = t->record->event;
    msg->value.flags = 0;
    return 1;
}
int getObject(YMessage* msg, YThisevRecord* t) {
    msg->value = YValueId(t->record->id, DT_object);
    return 1;
}
// `.scroll_mode` is in the table, but it raises the same error as an attribute that is not there
// at all.
int getScrollMode(YMessage*, YThisevRecord*) {
    return Y_RAISE(YE_UnkAttr, 0);
}

// `.event`: an event index asks whether the record is of that kind; an integer n names
// the n-th kind of the record.
int getEvent(YMessage* msg, YThisevRecord* t) {
    const YEventRecord* r = t->record;
    if (msg->index.type == DT_event) {
        int k = msg->index.v.i;
        // Kind k is checked against the record's own form. A change record is true only for k=1;
        // an object record with bits 0b100 is true for k=3.
        if (k < 1 || k >= kEventKinds) return Y_RAISE(YE_IndexRange, 0);
        bool is = r->type == YEV_CHANGED    ? k == kChangedKind
                  : r->type == YEV_EXTERNAL ? k == kExtEventKind
                                            : (r->bits >> (k - 1) & 1) != 0;
        msg->value = YValueInt(is ? 1 : 0, DT_boolean);
        return 1;
    }
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    int n = msg->index.v.i;
    // n outside 1..eventCount, or a position with no kind, raises IndexRange.
    int kind = n >= 1 && n <= eventCount(t) ? nthKind(t, n) : 0;
    if (!kind) return Y_RAISE(YE_IndexRange, 0);
    msg->value = YValueInt(kind, DT_event);
    return 1;
}

using ThisevGetter = int (*)(YMessage* msg, YThisevRecord* t);
// Only an indexed row takes an index; every other row requires a void one.
struct AttrRow {
    uint32_t attribute;
    bool indexed;
    ThisevGetter get;
};
constexpr AttrRow kThisevAttrs[] = {
    {YA_x, false, thisevGetPosition},        {YA_y, false, thisevGetPosition},
    {YA_accelerator, false, getAccelerator}, {YA_count, false, thisevGetCount},
    {YA_value, false, thisevGetValue},       {YA_type, false, thisevGetType},
    {YA_eventcount, false, getEventCount},   {YA_event, true, getEvent},
    {YA_attribute, false, getAttribute},     {YA_index, false, thisevGetIndex},
    {YA_event_code, false, getEventCode},    {YA_scroll_mode, false, getScrollMode},
    {YA_object, false, getObject},
};

const AttrRow* findRow(uint32_t attribute) {
    for (const AttrRow& row : kThisevAttrs)
        if (row.attribute == attribute) return &row;
    return nullptr;
}

int thisevGetAttr(YMessage* msg) {
    const AttrRow* row = findRow(msg->attribute);
    // Attributes not in the table go to the parent class, which is the root, so the generic
    // attributes still answer.
    if (!row) return YThisevClassRec.parent->classfunc(msg);
    YThisevRecord* t = thisevPart(msg);
    // With no record attached, as when the object is asked outside any event, every table
    // attribute raises UnkAttr.
    if (!t->record) return Y_RAISE(YE_UnkAttr, 0);
    if (!row->indexed && msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    return row->get(msg, t);
}
} // namespace

void YThisevAttach(const YEventRecord* record) {
    // The current record is kept even before the standard object exists, so a later creation picks
    // it up. The cached count is reset only when the record changes.
    thisevCurrent = record;
    if (!thisevStandard) return;
    if (auto* t = static_cast<YThisevRecord*>(YObjectPeek(thisevStandard))) {
        if (t->record != record) t->count = -1;
        t->record = record;
    }
}

void YThisevEventEnd(const YEventRecord* record) {
    // The copies of the ending record are freed whether or not it is the current one. The current
    // record and the object's binding are cleared only when it is.
    freeCopies(record, false);
    if (record != thisevCurrent) return;
    thisevCurrent = nullptr;
    if (auto* t =
            thisevStandard ? static_cast<YThisevRecord*>(YObjectPeek(thisevStandard)) : nullptr)
        if (t->record == record) t->record = nullptr;
}

PK_ID YThisevObject() {
    return thisevStandard;
}

PK_ID YThisevCreate(PK_ID module) {
    // The standard object's ID is written into thisevStandard. Its create function keeps one
    // reference on the object itself.
    return YObjectCreateStandard(&YThisevClassRec, module, &thisevStandard);
}

void YThisevReset() {
    // Reset frees every copy and forgets the ID without destroying the object.
    freeCopies(nullptr, true);
    thisevCurrent = nullptr;
    thisevStandard = 0;
}

int YThisevClassFunc(YMessage* msg) {
    YThisevRecord* t = thisevPart(msg);
    switch (msg->number) {
    case YM_CREATE:
        // Without a source, the new object binds to the record being delivered, and its kind count
        // is left to be computed.
        if (!msg->source) {
            t->record = thisevCurrent;
            t->count = -1;
        }
        return YThisevClassRec.parent->classfunc(msg);
    // The object is read-only: setting is refused, and voiding answers as if for an unknown
    // attribute.
    case YM_SETVAL: return Y_RAISE(YE_SetNotAllowed, 0);
    case YM_SETVOID: return Y_RAISE(YE_UnkAttr, 0);
    case YM_DESTROY:
    case YM_COPY:
    case YM_REMAP: return 0;
    case YM_GETVAL: return thisevGetAttr(msg);
    case YM_RELEASEDATA:
    // The parent releases its part, but its result is dropped and 0 is answered.
    case YM_RELEASEREFS: YThisevClassRec.parent->classfunc(msg); return 0;
    default: return YThisevClassRec.parent->classfunc(msg);
    }
}

// The class record.
YClassRecord YThisevClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YThisevRecord),
    .code = YCode('T', 'E'),
    .name = "thisevclass",
    .datatype = DT_instance,
    .createfunc = YThingCreateHeld,
    .classfunc = YThisevClassFunc,
};
