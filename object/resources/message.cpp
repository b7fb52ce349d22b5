// The `message` class: the parameter list of a message, at most 8 parameters of a datatype
// and a label each, kept in the instance. Each parameter label is used once by its message
// (bound to no object) and given back when the parameter goes.
#include "object/resources/message.h"

#include "file/alloc.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/varesrc_int.h"
#include "object/resources/varesrcattr.h"

using namespace yresattr;

namespace {
constexpr const char* kModule = "object/message";

YMessagePart* messagePart(void* object) {
    return &static_cast<YMessageObject*>(object)->message;
}

void dropLabel(PK_ID owner, PK_ID* label) {
    // The label is unbound only while the owner's module object is live; the field is cleared in
    // every case.
    if (*label && YObjectIsLive(YIdModuleObject(owner))) YLabelUnbind(*label, 0);
    *label = 0;
}

bool messageReserve(YMessagePart* p, unsigned count) {
    // The buffer only grows; a smaller count keeps the capacity, which freeAll alone sets back to
    // 0.
    if (count <= p->capacity) return true;
    if (!YMemResize(&p->params, count * sizeof(YMessageParam))) return false;
    p->capacity = static_cast<uint16_t>(count);
    return true;
}

// Cuts or extends the list; new parameters have no datatype and no label.
bool resize(PK_ID owner, YMessagePart* p, unsigned count) {
    if (!messageReserve(p, count)) return false;
    // Labels of parameters cut off are given back before the count shrinks, and new slots are
    // zeroed.
    for (unsigned k = count; k < p->count; ++k) dropLabel(owner, &p->params[k].label);
    for (unsigned k = p->count; k < count; ++k) p->params[k] = YMessageParam{0, 0};
    p->count = static_cast<uint16_t>(count);
    return true;
}

void freeAll(PK_ID owner, YMessagePart* p) {
    resize(owner, p, 0);
    p->params = static_cast<YMessageParam*>(YMemFree(p->params));
    p->capacity = 0;
}

// The parameter number of an integer index, 1..limit (IndexType, RangeErr).
bool paramIndex(const YMessage* msg, unsigned limit, unsigned* k) {
    if (msg->index.type != DT_integer)
        return YErrorRaiseIndex(YE_IndexType, yresattr::kModule, __LINE__, 0);
    int i = msg->index.v.i;
    if (i < 1 || i > static_cast<int>(limit))
        return YErrorRaiseIndex(YE_RangeErr, yresattr::kModule, __LINE__, 0);
    *k = static_cast<unsigned>(i);
    return true;
}

bool countIndex(const YMessage* msg) {
    // A count request belongs to this class only when its index names the type or label attribute.
    return msg->index.type == DT_attribute &&
           (msg->index.v.u == YA_type || msg->index.v.u == YA_label);
}

int cannotAssign() {
    Y_RAISE(YE_CannotAssign, 1);
    return 0;
}

int messageSetType(YMessage* msg, YMessagePart* p) {
    unsigned k = 0;
    // The limit is one past the current count, capped at 8, so setting a type can append one
    // parameter: with 2 parameters, index 3 grows the list to 3 and types the new one.
    unsigned limit = p->count < YMESSAGE_PARAMS_MAX ? p->count + 1u : YMESSAGE_PARAMS_MAX;
    if (!paramIndex(msg, limit, &k)) return 0;
    if (msg->value.type != DT_type)
        return YErrorRaiseIndex(YE_TypeClash, yresattr::kModule, __LINE__, 0);
    // void is refused as a parameter type.
    if (msg->value.v.u == DT_void)
        return YErrorRaiseIndex(YE_BadValue, yresattr::kModule, __LINE__, 0);
    if (k > p->count && !resize(msg->id, p, k)) return cannotAssign();
    p->params[k - 1].datatype = msg->value.v.u;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int messageSetLabel(YMessage* msg, YMessagePart* p) {
    unsigned k = 0;
    // Labels may be set only on parameters that already exist, which setting a type creates.
    if (!paramIndex(msg, p->count, &k)) return 0;
    if (msg->value.type != DT_string)
        return YErrorRaiseIndex(YE_TypeClash, yresattr::kModule, __LINE__, 0);
    if (!msg->value.v.s) return YErrorRaiseIndex(YE_BadValue, yresattr::kModule, __LINE__, 0);
    // The new label is defined before the old one is dropped, so a failed define leaves the
    // parameter's label unchanged.
    PK_ID label = YLabelDefine(YIdModuleObject(msg->id), msg->value.v.s, 0, 0);
    if (!label) {
        Y_RAISE(YE_CantAssignLabel, 1);
        return cannotAssign();
    }
    dropLabel(msg->id, &p->params[k - 1].label);
    p->params[k - 1].label = label;
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// The parameter count: 0..8 (other values BadValue).
int messageSetCount(YMessage* msg, YMessagePart* p) {
    int count = 0;
    if (!intValue(msg, 0, YMESSAGE_PARAMS_MAX, &count)) return 0;
    if (!resize(msg->id, p, static_cast<unsigned>(count))) return cannotAssign();
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int messageGetValue(YMessage* msg, YMessagePart* p) {
    unsigned k = 0;
    // The count needs no parameter index; type and label need one in 1..count.
    if (msg->attribute == YA_count) return answerInt(msg, p->count);
    if (!paramIndex(msg, p->count, &k)) return 0;
    const YMessageParam& param = p->params[k - 1];
    if (msg->attribute == YA_type) return answerInt(msg, static_cast<int>(param.datatype), DT_type);
    // A parameter without a label answers an empty string.
    return answerText(msg, param.label ? YLabelName(param.label) : "");
}

// A copy of the source's parameters, each label used once more.
int messageCopy(YMessage* msg) {
    void* source = YObjectLock(msg->source);
    // Only the part record is copied under the lock; the parameter entries are read from the
    // source's buffer in the loop below.
    YMessagePart from = *messagePart(source);
    YObjectUnlock(msg->source, source);
    YMessagePart fresh{};
    if (!messageReserve(&fresh, from.count)) return 0;
    // The parent copies its own parts first; if that fails the reserved buffer is freed and the
    // destination keeps its old list.
    if (!YMessageClassRec.parent->classfunc(msg)) {
        YMemFree(fresh.params);
        return 0;
    }
    for (unsigned k = 0; k < from.count; ++k) {
        fresh.params[k] = from.params[k];
        // Each copied label is bound once more, so source and copy each hold one use of it.
        if (fresh.params[k].label) YLabelBind(fresh.params[k].label, 0, 0);
    }
    fresh.count = from.count;
    // The destination's previous parameters and their labels are released before the fresh list
    // replaces them.
    freeAll(msg->id, messagePart(msg->object));
    *messagePart(msg->object) = fresh;
    return 1;
}

bool mine(const YMessage* msg) {
    switch (msg->attribute) {
    case YA_type: return true;
    case YA_label: return msg->index.type != DT_void; // without index: the message's own
    case YA_count: return countIndex(msg);
    default: return false;
    }
}
} // namespace

int YMessageClassFunc(YMessage* msg) {
    YMessagePart* p = messagePart(msg->object);
    // User attributes, and requests that mine rejects, fall through to the parent class untouched.
    bool attr = !YAttrIsUser(msg->attribute) && mine(msg);
    switch (msg->number) {
    case YM_CREATE:
        // Only a create without a source starts from an empty list here.
        if (!msg->source) *p = YMessagePart{};
        break;
    case YM_SETVAL:
        if (!attr) break;
        if (msg->attribute == YA_type) return messageSetType(msg, p);
        if (msg->attribute == YA_label) return messageSetLabel(msg, p);
        return messageSetCount(msg, p);
    case YM_GETVAL:
        if (attr) return messageGetValue(msg, p);
        break;
    case YM_COPY: return messageCopy(msg);
    case YM_DESTROY: freeAll(msg->id, p); break;
    case YM_REBASE:
        // Rebasing keeps each label's object bits and replaces its module bits with the message's
        // new ones.
        for (unsigned k = 0; k < p->count; ++k)
            if (p->params[k].label)
                p->params[k].label = YIdModuleBits(msg->moduleBits) | YIdObject(p->params[k].label);
        break;
    default: break;
    }
    return YMessageClassRec.parent->classfunc(msg);
}

intptr_t YMessageQuery(void* object, PK_Attribute query, intptr_t arg) {
    return YMessageClassRec.parent->queryfunc(object, query, arg);
}

unsigned YMessageParamCount(PK_ID id) {
    // A null, dead or other-class id answers 0.
    if (!id || !YObjectIsLive(id) || YObjectClassRaw(id) != &YMessageClassRec) return 0;
    void* object = YObjectLock(id);
    unsigned count = messagePart(object)->count;
    YObjectUnlock(id, object);
    return count;
}

const YMessageParam* YMessageParamAt(PK_ID id, unsigned k) {
    if (!id || !YObjectIsLive(id) || YObjectClassRaw(id) != &YMessageClassRec) return nullptr;
    void* object = YObjectLock(id);
    YMessagePart* p = messagePart(object);
    const YMessageParam* param = k >= 1 && k <= p->count ? &p->params[k - 1] : nullptr;
    YObjectUnlock(id, object);
    return param;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YMessageClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YMessageObject),
    .code = YCode('M', 'E'),
    .name = "message",
    .datatype = DT_message,
    .fields = YMessageFields,
    .fieldCount = YMESSAGE_FIELDS,
    .classfunc = YMessageClassFunc,
    .queryfunc = YMessageQuery,
};
