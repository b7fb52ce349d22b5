// The `variable` class: its declaration, `.value` checked against the declared datatype,
// the attributes that describe it, and the rules and object it holds.
#include "object/decl/var.h"

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/var";
constexpr PK_Type kObject = 33;

YVariablePart* varPart(void* object) {
    return &static_cast<YVariableObject*>(object)->var;
}

bool isBasic(PK_Type type) {
    return (type >= DT_boolean && type <= DT_pointer) || (type >= DT_class && type <= DT_method);
}

// The generic object datatypes, which take a reference to an object of any class.
bool anyObject(PK_Type declared) {
    return declared == DT_instance || declared == kObject;
}

// Whether a value of a datatype may be stored into a variable declared `declared`. A name
// still to be resolved is taken by every object datatype; what it names is checked when the
// module is finished.
bool varAccepts(PK_Type declared, const YValue& v) {
    if (declared == DT_anyvalue || declared == v.type) return true;
    if (v.type == DT_pending) return declared == DT_string || YTypeIsObject(declared);
    if (v.type == DT_text) return declared == DT_string || anyObject(declared);
    if (YTypeIsObject(v.type)) return anyObject(declared);
    return false;
}

bool varSameValue(const YTypedSlot& slot, const YValue& v) {
    return slot.type == v.type && YPayloadEqual(v.type, slot.v, v.v);
}

// A set is refused (SetNotAllowed) while the module of a constant variable runs.
bool frozen(YMessage* msg) {
    if (!(varPart(msg->object)->flags & YVF_CONSTANT)) return false;
    void* module = YObjectTryLock(YIdModuleObject(msg->id));
    if (!module) return false;
    bool running = YWsiFlags(module) & YWSI_RUNNING;
    YObjectUnlock(YIdModuleObject(msg->id), module);
    return running;
}

int varSetValue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (frozen(msg)) return Y_RAISE(YE_SetNotAllowed, 0);
    YVariablePart* v = varPart(msg->object);
    YValue value = msg->value;
    bool nullObject = YTypeIsObject(value.type) && value.v.id == 0;
    bool typedNull =
        v->declared == DT_pointer || v->declared == DT_attribute || v->declared == DT_method;
    if (nullObject && typedNull) {
        value.type = v->declared;
        value.v = YPayload{};
    } else if (!(isBasic(value.type) || YTypeIsObject(value.type) || value.type == DT_pending ||
                 (value.type == DT_void && v->declared == DT_anyvalue)) ||
               !varAccepts(v->declared, value)) {
        return Y_RAISE(YE_TypeClash, 0);
    }
    msg->value.flags &= ~YV_CHANGED;
    if (varSameValue(v->value, value)) return 1;
    if (!YValueAssign(msg->id, &v->value, &value, 0)) {
        if (value.type == DT_string) Y_RAISE(YE_CantCopyData, 0);
        return 0;
    }
    msg->value.flags |= YV_CHANGED;
    return 1;
}

// Finishing a loaded module: a name held as value is resolved into the object it names
// (which the variable then references). The object must suit the declaration: a string
// variable takes only a text, a variable of an object datatype only an object of that
// datatype.
int varFinish(YMessage* msg) {
    YVariablePart* v = varPart(msg->object);
    if (v->value.type != DT_pending) return 1;
    uint32_t handle = v->value.v.u;
    PK_ID found = YPendingResolve(msg->id, handle, 0, 0);
    int32_t line = 0, fileLine = 0;
    const char* file = nullptr;
    YPendingPosition(msg->id, handle, &line, &fileLine, &file);
    YValue value = found ? YValueId(found, YObjectDatatype(found)) : YValue{};
    bool wrongKind = found && !varAccepts(v->declared, value);
    if (wrongKind) {
        const char* wanted = v->declared == DT_string ? "text" : YDatatypeName(v->declared);
        YParseError(msg->id, line, fileLine, file, "cannot set $I: $I is not a %s", msg->id, found,
                    wanted);
    }
    YPendingDrop(msg->id, handle);
    v->value = YTypedSlot{};
    if (!found || wrongKind) return 0; // the resolver has reported a name it did not find
    return YValueAssign(msg->id, &v->value, &value, 0);
}

int varGetValue(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    const YVariablePart* v = varPart(msg->object);
    if (v->value.type == DT_void && v->declared != DT_anyvalue) return Y_RAISE(YE_VarNotSet, 0);
    msg->value = YValue{0, v->value.type, v->value.v};
    if (v->value.type == 50 && v->value.v.id) { // a link stands for its target
        if (auto target = static_cast<PK_ID>(YObjectQuery(v->value.v.id, YA_link, 0)))
            msg->value = YValueId(target, YObjectDatatype(target));
    }
    return 1;
}

int varGetRule(YMessage* msg) {
    const YIdVector& rules = varPart(msg->object)->rules;
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    if (!rules.count) return Y_RAISE(YE_NoChild, 0);
    int k = msg->index.v.i;
    if (k < 1 || k > rules.count) return Y_RAISE(YE_IndexRange, 0);
    msg->value = YValueId(rules.data[k - 1], 41);
    return 1;
}

int varGetAttr(YMessage* msg) {
    const YVariablePart* v = varPart(msg->object);
    bool none = msg->index.type == DT_void;
    switch (msg->attribute) {
    case YA_value: return varGetValue(msg);
    case YA_type:
        if (!none) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(v->declared, DT_type);
        return 1;
    case YA_configurable:
        if (!none) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(v->flags & YVF_CONFIG ? 1 : 0, DT_boolean);
        return 1;
    case YA_rule: return varGetRule(msg);
    case YA_count:
        if (msg->index.type != DT_attribute || msg->index.v.u != YA_rule) return -1;
        msg->value = YValueInt(v->rules.count);
        return 1;
    case YA_self:
        if (!none) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueId(msg->id, 38);
        return 1;
    case YA_parentattr:
        if (!none) return Y_RAISE(YE_IndexType, 0);
        msg->value = YValueInt(YA_variable, DT_attribute);
        return 1;
    default: return -1;
    }
}

void dropHeld(YVariablePart* v, PK_ID owner) {
    if (PK_ID held = v->held) {
        v->held = 0;
        YObjectUnref(held, owner);
    }
}

// The held object as a child of the variable: found by its label, numbered among the objects
// that carry the same label.
PK_ID varHeldOf(void* object) {
    PK_ID held = varPart(object)->held;
    return held && YObjectIsLive(held) ? held : 0;
}

intptr_t heldIndex(void* object, intptr_t arg) {
    auto* place = reinterpret_cast<YChildPlace*>(arg);
    PK_ID held = varHeldOf(object);
    if (!held || !place || place->child != held) return 0;
    YIdVector one{&held, 1, 1};
    YLabelCount count = YLabelCountFor(held);
    YLabelCountList(&one, &count);
    return count.position;
}

void varRemap(YMessage* msg) {
    YVariablePart* v = varPart(msg->object);
    if (msg->oldId == msg->newId) return;
    bool dropDying = msg->mode != 0;
    uint32_t replaced = static_cast<uint32_t>(
        YValueRemapRef(msg->id, &v->value.type, &v->value.v, 0, msg->oldId, msg->newId, dropDying));
    for (int k = v->rules.count - 1; k >= 0; --k) {
        PK_ID rule = v->rules.data[k];
        if (rule != msg->oldId && !(dropDying && YObjectIsDying(rule))) continue;
        YIdVecRemove(&v->rules, &msg->id, rule, nullptr);
        ++replaced;
    }
    if (v->held && (v->held == msg->oldId || (dropDying && YObjectIsDying(v->held)))) {
        dropHeld(v, msg->id);
        ++replaced;
    }
    msg->resultWord += replaced;
}
} // namespace

int YVariableSetDecl(PK_ID variable, const YVariableDecl* decl) {
    void* object = YObjectLock(variable);
    if (YHeader(object)->cls != &YVariableClassRec) YInternalError(kModule, __LINE__, nullptr);
    YVariablePart* v = varPart(object);
    v->declared = decl->datatype;
    v->flags = (v->flags & ~uint32_t{YVF_CONFIG | YVF_CONSTANT}) |
               (decl->flags & (YVF_CONFIG | YVF_CONSTANT));
    YObjectUnlock(variable, object);
    return 1;
}

int YVariableClassFunc(YMessage* msg) {
    YVariablePart* v = varPart(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *v = YVariablePart{0, DT_anyvalue, {}, {}, 0};
        break;
    case YM_DESTROY:
        YValueRelease(msg->id, &v->value);
        YIdVecClear(&v->rules, &msg->id);
        dropHeld(v, msg->id);
        break;
    case YM_SETVAL:
        if (msg->attribute == YA_value) return varSetValue(msg);
        break;
    case YM_GETVAL:
        if (int done = varGetAttr(msg); done >= 0) return done;
        break;
    case YM_REMAP: varRemap(msg); break;
    case YM_FINISH:
        if (!varFinish(msg)) {
            YVariableClassRec.parent->classfunc(msg);
            return 0;
        }
        break;
    case YM_RELEASEREFS:
        YValueDropRef(msg->id, &v->value.type, &v->value.v);
        YIdVecClear(&v->rules, &msg->id);
        dropHeld(v, msg->id);
        break;
    default: break;
    }
    return YVariableClassRec.parent->classfunc(msg);
}

intptr_t YVariableQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_configurable: return varPart(object)->flags & YVF_CONFIG;
    case YA_ParentVecAttr: return YA_VarVec;
    case YA_RuleVec: return reinterpret_cast<intptr_t>(&varPart(object)->rules);
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        PK_ID held = varHeldOf(object);
        if (held && search && !(search->flags & YCS_DONE)) YThingMatchLabel(held, search);
        break;
    }
    case YA_ChildIndex:
        if (intptr_t position = heldIndex(object, arg)) return position;
        break;
    default: break;
    }
    return YVariableClassRec.parent->queryfunc(object, query, arg);
}

// The rules that use the variable: those the event loop offers its changes to.
void* YVariableRules(void* object) {
    return &varPart(object)->rules;
}

// A rule joins the rule list; another object becomes the held object.
int YVariableAccept(void* object, PK_ID child, int* position, intptr_t) {
    YVariablePart* v = varPart(object);
    PK_ID id = YHeader(object)->id;
    if (YObjectClassRaw(child) == &YRuleClassRec)
        return YIdVecUpdate(&v->rules, &id, child, position, nullptr) ? 1 : 0;
    if (*position == YPOS_REMOVE) {
        if (v->held == child) dropHeld(v, id);
        return 1;
    }
    if (v->held != child) {
        YObjectRef(child, id);
        dropHeld(v, id);
        v->held = child;
    }
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YVariableClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YVariableObject),
    .code = YCode('V', 'A'),
    .name = "variable",
    .datatype = DT_variable,
    .fields = YVariableFields,
    .fieldCount = YVARIABLE_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YVariableClassFunc,
    .queryfunc = YVariableQuery,
    .acceptfunc = YVariableAccept,
    .valuefunc = YVariableRules,
};
