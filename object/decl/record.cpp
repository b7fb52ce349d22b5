// The `record` class: creation (parameter records pass the mark to the records made in or
// from them), the messages of the object store, the children it accepts and its own parent
// field. `form` behaves as its parent class. Attributes: recordattr.cpp; queries and the
// parameter rule: recordquery.cpp; structures: recordcopy.cpp.
#include "object/decl/record.h"

#include <vector>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/wsiupd.h"
#include "object/decl/record_int.h"

using namespace yrecord;

const YRecordPart yrecord::kDefaults = {YRF_CONFIG_VOID, 0, 0, 0, 0};

namespace {
int recordPassOn(YMessage* msg) {
    return YRecordClassRec.parent->classfunc(msg);
}

void recordSetBit(YRecordPart* p, uint32_t bit, bool on) {
    p->flags = on ? p->flags | bit : p->flags & ~bit;
}

// A change of the model: an instance that is no parameter record takes the model's mark,
// and one whose `.configurable` is void takes the model's value.
int recordPropagate(YMessage* msg) {
    auto* model = static_cast<void*>(msg->modelObject);
    if (msg->state > 1 && model) {
        YRecordPart* p = part(msg->object);
        const YRecordPart* m = part(model);
        if (!(p->flags & YRF_PARAMETER)) recordSetBit(p, YRF_PARAMETER, m->flags & YRF_PARAMETER);
        bool was = p->flags & YRF_CONFIGURABLE;
        if ((p->flags & YRF_CONFIG_VOID) && was != bool(m->flags & YRF_CONFIGURABLE)) {
            recordSetBit(p, YRF_CONFIGURABLE, !was);
            YWsiQueueUpdate(msg->object, YA_configurable, 0, 0);
        }
    }
    return recordPassOn(msg);
}

// The record leaves its parent (a parent that is gone has let it go already).
int recordReleaseData(YMessage* msg) {
    YObjectLeaveParent(msg->id, &part(msg->object)->parent);
    recordPassOn(msg);
    return 1;
}

// A range of a member, as the vector calls exchange it (values[0 .. last - first]).
bool recordRange(const YMessage* msg, int* first, int* last) {
    if (msg->index.type != DT_integer || msg->index2.type != DT_integer) return false;
    *first = msg->index.v.i;
    *last = msg->index2.v.i;
    return true;
}

std::vector<YValue> recordVectorOut; // the values of the last range read

int setVector(YMessage* msg) {
    int first = 0, last = 0;
    if (!recordRange(msg, &first, &last)) return Y_RAISE(YE_IndexType, 0);
    if (last < first || msg->argc != last - first + 1) return Y_RAISE(YE_IndexRange, 0);
    auto* values = reinterpret_cast<YValue*>(msg->vector);
    return YUserAttrVectorSet(msg->object, msg->attribute, first, last, values, 0);
}

int getVector(YMessage* msg) {
    int first = 0, last = 0;
    if (!recordRange(msg, &first, &last)) return Y_RAISE(YE_IndexType, 0);
    if (last < first) return Y_RAISE(YE_IndexRange, 0);
    recordVectorOut.assign(static_cast<size_t>(last - first) + 1, YValue{});
    if (!YUserAttrVectorGet(msg->object, msg->attribute, first, last, recordVectorOut.data(), 0))
        return 0;
    msg->vector = reinterpret_cast<YValueList*>(recordVectorOut.data());
    return 1;
}

void recordRebase(YMessage* msg) {
    PK_ID& parent = part(msg->object)->parent;
    if (YIdModuleBits(parent)) parent = YIdModuleBits(msg->moduleBits) | YIdObject(parent);
}
} // namespace

void* YRecordCreate(YCreateArgs* args) {
    void* object = YInheritCreate(args);
    if (!object) return nullptr;
    bool on = isParameter(args->parent);
    if (!on && args->model) on = isParameter(args->model);
    recordSetBit(part(object), YRF_PARAMETER, on);
    return object;
}

int YRecordClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE:
        // The mark comes first from the parent, so that a parameter record accepts it.
        if (msg->source) break;
        *part(msg->object) = kDefaults;
        recordSetBit(part(msg->object), YRF_PARAMETER, isParameter(msg->parent));
        break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        if (int handled = attributes(msg); handled >= 0) return handled;
        break;
    case YM_SETVECTOR:
        if (YAttrIsUser(msg->attribute)) return setVector(msg);
        break;
    case YM_GETVECTOR:
        if (YAttrIsUser(msg->attribute)) return getVector(msg);
        break;
    case YM_PROPAGATE: return recordPropagate(msg);
    case YM_RELEASEDATA: return recordReleaseData(msg);
    case YM_REBASE: recordRebase(msg); break;
    case YM_FINISH: return recordPassOn(msg) ? 1 : 0;
    case YM_DESTROY:
    case YM_COPY:
    case YM_REMAP:
    case YM_RELEASEREFS: recordPassOn(msg); return 0;
    default: break;
    }
    return recordPassOn(msg);
}

// A parameter record makes a record offered to it a parameter record first, and refuses one
// that does not become one.
int YRecordAccept(void* parent, PK_ID child, int* position, intptr_t arg) {
    if (*position != YPOS_REMOVE && (part(parent)->flags & YRF_PARAMETER) &&
        YClassDerives(YObjectClassRaw(child), &YRecordClassRec)) {
        YValue on = YValueInt(1, DT_boolean);
        YObjectSetValue(child, YA_parameter, nullptr, nullptr, &on, YMODE_QUIET, 0, 0);
        if (!isParameter(child)) return 0;
    }
    return YRecordClassRec.parent->acceptfunc(parent, child, position, arg);
}

int YRecordSetParent(void* object, PK_ID parent, int* position, intptr_t arg) {
    return YInheritSetParentSlot(object, &part(object)->parent, parent, position, arg);
}

// The class records.
YClassRecord YFormClassRec = {
    .parent = &YRecordClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('F', 'D'),
    .name = "form",
    .keyword = "FORM",
    .datatype = DT_form,
    .flags = YCF_TOPLEVEL,
};
YClassRecord YRecordClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YRecordObject),
    .code = YCode('R', 'E'),
    .name = "record",
    .keyword = "RECORD",
    .datatype = DT_record,
    .flags = YCF_TOPLEVEL,
    .fields = YRecordFields,
    .fieldCount = YRECORD_FIELDS,
    .createfunc = YRecordCreate,
    .classfunc = YRecordClassFunc,
    .queryfunc = YRecordQuery,
    .acceptfunc = YRecordAccept,
    .parentfunc = YRecordSetParent,
    .classdefaults = &yrecord::kDefaults,
};
