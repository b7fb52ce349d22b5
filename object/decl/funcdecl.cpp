// The declaration of a function, one part at a time: kind, language, result type, the
// parameters (datatype and size, direction, name or record) and the events of a callback.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func_int.h"
#include "object/decl/funcbind.h"

using namespace yfunc;

namespace {
// Bundles the locked object, its identifier and its function part. The identifier is the referrer
// for record references.
struct FuncdeclTarget {
    void* object;
    PK_ID id;
    YFuncPart* f;
};

void requireKind(const YFuncPart* f, unsigned kind) {
    if (kindOf(f) != kind) YInternalError(kModule, __LINE__, "operation of another kind");
}

// Only a record-typed parameter holds a reference to its record; the field is cleared in every
// case.
void dropRecord(const FuncdeclTarget& t, YFuncParam& p) {
    if (p.datatype == kRecord && p.record) YObjectUnref(p.record, t.id);
    p.record = 0;
}

// The record-parameter bit follows the parameters of a plain function.
void recomputeRecords(YFuncPart* f) {
    // Functions of other kinds keep their flags as they are.
    if (kindOf(f) != 1) return;
    f->flags &= ~YFF_RECORDS;
    for (unsigned k = 0; k < f->count; ++k)
        if (f->params[k].datatype == kRecord && f->params[k].record) f->flags |= YFF_RECORDS;
}

// Names a parameter: a label of the module, or for a record parameter the label of a record
// (or of a link to one). A name that names no record leaves an object parameter.
int nameParam(const FuncdeclTarget& t, YFuncParam& p, const char* name) {
    PK_ID module = YIdModuleObject(t.id);
    // A null name gives label 0, which is reported as invalid below.
    PK_ID label = name ? YLabelLookup(module, name) : 0;
    if (p.datatype != kRecord) {
        if (!label) {
            YReport('E', "Parameter %S is not a valid label", name);
            return 0;
        }
        p.name = label;
        return 1;
    }
    // A record name must be a label of a child of the module.
    PK_ID found = label ? YObjectFindChild(module, label, 0, 0, 0, nullptr, 0, 0) : 0;
    if (!found) {
        YReport('E', "Parameter %S is not a valid record label", name);
        return 0;
    }
    // The old record reference is released before the new one is looked at, so a failure below
    // leaves no record.
    dropRecord(t, p);
    p.name = label;
    PK_Type type = YObjectDatatype(found);
    // If the child is neither a record nor a link, the parameter keeps the name but becomes an
    // object parameter with no record.
    if (type != kRecord && type != kLink) {
        YReport('E', "Parameter %S is not a valid record", name);
        p.datatype = DT_instance;
        return 0;
    }
    YObjectRef(found, t.id);
    p.record = found;
    return 1;
}

int funcdeclSetKind(YFuncPart* f, int kind) {
    // Kinds 1 to 5 can be set; any other value is refused.
    if (kind < 1 || kind > 5) return 0;
    f->flags = (f->flags & ~YFF_KIND) | static_cast<uint32_t>(kind) << YFF_KINDSHIFT;
    // Becoming plain resets the result to void and drops all parameters from the count.
    if (kind == 1) f->result = DT_void, f->count = 0;
    if (kind == 2) f->events = 0;
    return 1;
}

// Appends, changes or (datatype 0) truncates at a 1-based position.
int setParam(const FuncdeclTarget& t, int position, int datatype, int size, const char* name) {
    YFuncPart* f = t.f;
    requireKind(f, 1);
    // Positions run from 1 to count + 1 and are capped at YFUNC_PARAMS. With 3 parameters,
    // position 4 appends and position 5 is refused.
    if (position < 1 || position > f->count + 1 || position > int{YFUNC_PARAMS}) return 0;
    // With 3 parameters, datatype 0 at position 2 clears parameters 2 and 3 and leaves count 1. At
    // position 4 nothing changes.
    if (datatype == 0) {
        for (unsigned k = position - 1; k < f->count; ++k) {
            dropRecord(t, f->params[k]);
            f->params[k] = YFuncParam{};
        }
        if (position - 1 < f->count) f->count = static_cast<uint8_t>(position - 1);
        return 1;
    }
    YFuncParam& p = f->params[position - 1];
    if (position == f->count + 1) {
        p = YFuncParam{static_cast<uint16_t>(size), static_cast<uint8_t>(datatype), 1, 0, 0};
        f->count = static_cast<uint8_t>(position);
        // When naming fails, the parameter stays appended but 0 is returned.
        return name ? nameParam(t, p, name) : 1;
    }
    // Changing to record keeps any record already held; any other datatype releases it.
    if (datatype != kRecord) dropRecord(t, p);
    p.datatype = static_cast<uint8_t>(datatype);
    p.size = static_cast<uint16_t>(size);
    return 1;
}

int setPart(const FuncdeclTarget& t, int operation, int position, int value, int extra,
            const char* name) {
    YFuncPart* f = t.f;
    switch (operation) {
    case 1: return funcdeclSetKind(f, value);
    case 2:
        // The value is masked directly into the language bits, so it must already be in their
        // position.
        f->flags = (f->flags & ~YFF_LANGUAGE) | (static_cast<uint32_t>(value) & YFF_LANGUAGE);
        return 1;
    case 3:
        requireKind(f, 1);
        f->result = static_cast<uint8_t>(value);
        return 1;
    case 4: return setParam(t, position, value, extra, name);
    case 5:
        requireKind(f, 2);
        // Event position 3 with value 1 sets bit 0x4; positions outside 1 to 32 are refused.
        if (position < 1 || position > 32) return 0;
        if (value)
            f->events |= 1u << (position - 1);
        else
            f->events &= ~(1u << (position - 1));
        return 1;
    case 6:
        requireKind(f, 1);
        // Direction bit 0 means input and bit 1 means output, so 3 means both.
        if (position < 1 || position > f->count || value < 1 || value > 3) return 0;
        f->params[position - 1].direction = static_cast<uint8_t>(value);
        return 1;
    case 7:
        requireKind(f, 1);
        if (position < 1 || position > f->count) return 0;
        return nameParam(t, f->params[position - 1], name);
    default: return 0;
    }
}
} // namespace

int YFuncSetDeclPart(PK_ID function, int operation, int position, int value, int extra,
                     const char* name) {
    YObjectLockGuard lock = YObjectLockGuard::tryLock(function);
    // Fails with 0 when the object cannot be locked or is not a function.
    if (!lock || YHeader(lock.object())->cls != &YFunctionClassRec) return 0;
    FuncdeclTarget t{lock.object(), function, part(lock.object())};
    int result = setPart(t, operation, position, value, extra, name);
    // Runs after every operation, refused ones included, so the record bit matches the parameters.
    recomputeRecords(t.f);
    return result;
}

int YFuncGetDeclPart(PK_ID function, int operation, int index, int* size, const char** name) {
    YObjectLockGuard lock = YObjectLockGuard::tryLock(function);
    if (!lock || YHeader(lock.object())->cls != &YFunctionClassRec) return 0;
    const YFuncPart* f = part(lock.object());
    const YFuncParam* p = index >= 1 && index <= f->count ? &f->params[index - 1] : nullptr;
    switch (operation) {
    case 1: return static_cast<int>(kindOf(f));
    case 2: return static_cast<int>(languageOf(f));
    case 3: requireKind(f, 1); return f->result;
    case 4:
        requireKind(f, 1);
        if (!p) return 0;
        if (size) *size = p->size;
        if (name) *name = p->name ? YLabelName(p->name) : nullptr;
        return p->datatype;
    // Indexes outside 1 to 32 read as 0.
    case 5: requireKind(f, 2); return index >= 1 && index <= 32 && (f->events >> (index - 1) & 1);
    case 6:
        requireKind(f, 1);
        if (!p) return 0;
        if (size) *size = p->size;
        return p->direction;
    default: return 0;
    }
}
