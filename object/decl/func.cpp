// The `function` class: the declaration the parser stores, the rules attached to a function
// and the references its record parameters and rules hold (attributes: funcattr.cpp).
#include "object/decl/func.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func_int.h"

using namespace yfunc;

namespace {
constexpr PK_Type kFuncRecordName = DT_pending; // a record parameter's path

// Record parameters drop their records and become object parameters.
void dropRecords(YFuncPart* f, PK_ID owner) {
    for (YFuncParam& p : f->params) {
        if (!p.record || p.datatype != kRecord) continue;
        PK_ID record = p.record;
        p.record = 0;
        p.datatype = DT_instance;
        YObjectUnref(record, owner);
    }
    f->flags &= ~YFF_RECORDS;
}

// A string parameter of a COBOL function needs its size.
bool cobolSizes(void* object, YFuncPart* f) {
    unsigned language = languageOf(f);
    if (language != 5 && language != 6) return true;
    bool ok = true;
    for (unsigned k = 0; k < f->count; ++k) {
        const YFuncParam& p = f->params[k];
        if (p.datatype != DT_string || p.size) continue;
        if (p.name)
            YReport('E', "cobol function $T: missing size for string parameter '%s'", object,
                    YLabelName(p.name));
        else
            YReport('E', "cobol function $T: missing size for string parameter no. %d", object,
                    static_cast<int>(k));
        ok = false;
    }
    return ok;
}

int storeKindOne(void* object, YFuncPart* f, const YFuncDecl* decl) {
    if (decl->result == DT_anyvalue || decl->result == DT_index) return Y_RAISE(YE_BadType, 0);
    if (decl->count > YFUNC_PARAMS) return Y_RAISE(YE_ArgNumber, 0);
    PK_ID id = YHeader(object)->id;
    for (unsigned k = 0; k < decl->count; ++k) {
        PK_ID record = decl->params[k].record;
        if (decl->params[k].datatype == kRecord && record && !YObjectIsLive(record))
            return Y_RAISE(YE_InvObjID, 0);
    }
    f->result = decl->result;
    f->count = decl->count;
    std::memcpy(f->params, decl->params, sizeof f->params);
    int result = cobolSizes(object, f) ? 1 : 0;
    for (unsigned k = 0; k < YFUNC_PARAMS; ++k) {
        YFuncParam& p = f->params[k];
        if (k < f->count && p.datatype == kFuncRecordName) continue; // the path, resolved later
        if (k >= f->count || p.datatype != kRecord) {
            p.record = 0;
            continue;
        }
        f->flags |= YFF_RECORDS;
        if (p.record) YObjectRef(p.record, id);
    }
    return result;
}

// Canvas, format and spin functions belong to a parent that is no application.
int checkParent(void* object) {
    PK_ID parent = static_cast<YFuncObject*>(object)->resrc.parent;
    if (!parent || !YObjectIsLive(parent) || YObjectDatatype(parent) == kApplication)
        return Y_RAISE(YE_BadType, 0);
    return 1;
}
} // namespace

int YFuncSetDecl(PK_ID function, const YFuncDecl* decl) {
    void* object = YObjectLock(function);
    if (YHeader(object)->cls != &YFunctionClassRec) YInternalError(kModule, __LINE__, nullptr);
    if (decl->kind == 0 || decl->kind > 6) YInternalError(kModule, __LINE__, "function kind");
    YFuncPart* f = part(object);
    char* alias = decl->alias ? YMemStrdup(decl->alias) : nullptr;
    int result = decl->alias && !alias ? 0 : 1;
    if (result) {
        dropRecords(f, function);
        f->entry = nullptr;
        f->flags = (decl->language & YFF_LANGUAGE) | uint32_t{decl->kind} << YFF_KINDSHIFT;
        YMemFree(f->alias);
        f->alias = alias;
        f->result = DT_void;
        f->count = 0;
        f->events = 0;
        std::memset(f->params, 0, sizeof f->params);
        if (decl->kind == 1) result = storeKindOne(object, f, decl);
        if (decl->kind == 2) f->events = decl->events;
        if (decl->kind == 3 || decl->kind == 4 || decl->kind == 6) result = checkParent(object);
        YIdVecClear(&f->rules, &function);
    }
    YObjectUnlock(function, object);
    return result;
}

int YFuncGetDecl(PK_ID function, YFuncDecl* decl) {
    void* object = function ? YObjectTryLock(function) : nullptr;
    if (!object) return 0;
    bool isFunction = YHeader(object)->cls == &YFunctionClassRec;
    if (isFunction) {
        const YFuncPart* f = part(object);
        decl->alias = f->alias;
        decl->language = static_cast<uint8_t>(languageOf(f));
        decl->kind = static_cast<uint8_t>(kindOf(f));
        decl->result = f->result;
        decl->count = f->count;
        decl->events = f->events;
        std::memcpy(decl->params, f->params, sizeof decl->params);
    }
    YObjectUnlock(function, object);
    return isFunction ? 1 : 0;
}

namespace {
void funcReleaseRefs(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    dropRecords(f, msg->id);
    YObjectReleaseRefsList(&f->rules);
    YIdVecClear(&f->rules, &msg->id);
    if (PK_ID rule = f->simrule) {
        f->simrule = 0;
        YObjectUnref(rule, msg->id);
    }
}

// The attached rules and the simulation rule, for the messages passed on to them.
template <typename F>
void forEachRule(const YFuncPart* f, F visit) {
    if (f->simrule) visit(f->simrule);
    for (uint16_t k = 0; k < f->rules.count; ++k) visit(f->rules.data[k]);
}

// Record parameters that hold the old ID take the new one and its name (or become object
// parameters when there is none); with the drop flag a dying record is let go the same way.
// Then the rules replace their own references.
void funcRemap(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    uint32_t replaced = 0;
    for (YFuncParam& p : f->params) {
        if (p.datatype != kRecord) continue;
        bool dying = msg->mode && p.record && YObjectIsDying(p.record);
        if (!p.record || (p.record != msg->oldId && !dying) || msg->oldId == msg->newId) continue;
        PK_ID with = p.record == msg->oldId ? msg->newId : 0;
        if (with) YObjectRef(with, msg->id);
        YObjectUnref(p.record, msg->id);
        p.record = with;
        if (with)
            p.name = static_cast<PK_ID>(YObjectQuery(with, YA_label, 0));
        else
            p.datatype = DT_instance;
        ++replaced;
    }
    int32_t remaining = msg->remaining - static_cast<int32_t>(replaced);
    forEachRule(f, [&](PK_ID rule) {
        if (!YObjectIsLive(rule)) return;
        replaced += static_cast<uint32_t>(YObjectReplaceRef(
            rule, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    });
    msg->resultWord += replaced;
}

// IDs read from a file take the function's module with their own object number.
void funcRebase(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    PK_ID bits = YIdModuleBits(msg->id);
    auto rebased = [bits](PK_ID id) { return id ? bits | YIdObject(id) : 0; };
    f->simrule = rebased(f->simrule);
    for (uint16_t k = 0; k < f->rules.count; ++k) f->rules.data[k] = rebased(f->rules.data[k]);
    for (YFuncParam& p : f->params) {
        if (p.datatype == kRecord)
            p.record = rebased(p.record);
        else if (p.datatype != kFuncRecordName && YIdModuleBits(p.name))
            p.name = rebased(p.name);
    }
}

// Second stage of a delete: the rules still held release their data.
void funcReleaseData(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&f->rules, msg->id));
    if (f->simrule && YObjectIsLive(f->simrule)) msg->resultWord += YObjectReleaseData(f->simrule);
}

// Rebinding links, checking partners and marking imports reach the rules.
int linkMessage(YMessage* msg) {
    int ok = 1;
    forEachRule(part(msg->object), [&](PK_ID rule) {
        if (!ok || !YObjectIsLive(rule)) return;
        if (msg->number == YM_REBIND)
            YObjectRebindLinks(rule, msg->arg1, msg->arg2, msg->arg3);
        else if (msg->number == YM_MARKIMPORTS)
            YObjectMarkImports(rule);
        else
            ok = YObjectCheckPartner(rule);
    });
    return ok;
}

// After loading, the record names of the parameters become their objects: a record or a
// link gives a record parameter, any other object an object parameter; the parameter takes
// the object's label as its name. A name that does not resolve fails the load (reported by
// the resolver), and the parameter is left an object parameter without object.
int finishRecords(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    if (kindOf(f) != 1) return 1;
    int ok = 1;
    for (unsigned k = 0; k < f->count && k < YFUNC_PARAMS; ++k) {
        YFuncParam& p = f->params[k];
        if (p.datatype != kFuncRecordName) continue;
        uint32_t handle = p.record;
        PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
        YPendingDrop(msg->id, handle);
        p.record = 0;
        p.datatype = DT_instance;
        if (!found) {
            ok = 0;
            continue;
        }
        p.name = static_cast<PK_ID>(YObjectQuery(found, YA_label, 0));
        PK_Type type = YObjectDatatype(found);
        if (type != kRecord && type != 50) continue;
        p.datatype = kRecord;
        p.record = found;
        YObjectRef(found, msg->id);
        f->flags |= YFF_RECORDS;
    }
    return ok;
}
} // namespace

int YFuncClassFunc(YMessage* msg) {
    YFuncPart* f = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        *f = YFuncPart{};
        f->flags = 1 | 1u << YFF_KINDSHIFT;
        f->result = DT_void;
        break;
    case YM_DESTROY:
        f->alias = static_cast<char*>(YMemFree(f->alias));
        YIdVecClear(&f->rules, &msg->id);
        break;
    case YM_COPY: return 0; // function objects are not copied
    case YM_GETVAL:
        if (int done = getAttribute(msg); done >= 0) return done;
        break;
    case YM_SETVAL:
        if (int done = setAttribute(msg); done >= 0) return done;
        break;
    case YM_RELEASEREFS: funcReleaseRefs(msg); break;
    case YM_RELEASEDATA: funcReleaseData(msg); break;
    case YM_REMAP: funcRemap(msg); break;
    case YM_REBASE: funcRebase(msg); break;
    case YM_REBIND:
    case YM_MARKIMPORTS: linkMessage(msg); break;
    case YM_CHECKPARTNER:
        if (!linkMessage(msg)) return 0;
        break;
    case YM_FINISH:
        if (!finishRecords(msg)) {
            YFunctionClassRec.parent->classfunc(msg);
            return 0;
        }
        break;
    default: break;
    }
    return YFunctionClassRec.parent->classfunc(msg);
}

intptr_t YFuncQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_ParentVecAttr: return YA_FuncVec;
    case YA_RuleVec: return reinterpret_cast<intptr_t>(&part(object)->rules);
    default: return YFunctionClassRec.parent->queryfunc(object, query, arg);
    }
}

// An unnamed rule joins the rule list; a named rule becomes the simulation rule.
int YFuncAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    YClassRecord* cls = YObjectClassRaw(child);
    if (cls != &YRuleClassRec && cls != &YLinkClassRec)
        return YFunctionClassRec.parent->acceptfunc(object, child, position, arg);
    YFuncPart* f = part(object);
    PK_ID id = YHeader(object)->id;
    bool named = cls == &YRuleClassRec && YObjectQuery(child, YA_label, 0);
    if (!named) return YIdVecUpdate(&f->rules, &id, child, position, nullptr) ? 1 : 0;
    if (*position == YPOS_REMOVE) {
        if (!f->simrule) return 1; // already let go when the function released its references
        if (f->simrule != child) YInternalError(kModule, __LINE__, "not the simulation rule");
        f->simrule = 0;
        YObjectUnref(child, id);
        return 1;
    }
    PK_ID old = f->simrule;
    YObjectRef(child, id);
    f->simrule = child;
    if (old && old != child) {
        YObjectDelete(old, 0, 1, 0, 1);
        YObjectUnref(old, id);
    }
    *position = 1;
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YFunctionClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YFuncObject),
    .code = YCode('F', 'U'),
    .name = "function",
    .datatype = DT_function,
    .fields = YFuncFields,
    .fieldCount = YFUNC_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YFuncClassFunc,
    .queryfunc = YFuncQuery,
    .acceptfunc = YFuncAccept,
};
