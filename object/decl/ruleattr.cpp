// The attributes of the `rule` class (`.type`, `.local`, `.external`, `.parentattr`) and the
// datatypes and directions of a rule's arguments.
#include "file/error.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/rule.h"

namespace {
constexpr const char* kModule = "object/rule";

YRuleObject* ruleattrRuleOf(YMessage* msg) {
    return static_cast<YRuleObject*>(msg->object);
}

// Datatypes and directions of the arguments: the compiled flag bytes, else the parameter
// declarations of the tree.
} // namespace

// The result never exceeds 8, and all 8 slots are reset to void and direction 0 first, so slots
// past the count read as void. The compiled flag bytes win when present; for example, byte 0x83
// gives datatype 3 and direction 2. Otherwise the parameter declarations in the tree fill the
// slots, and a declaration whose index is at or past the count is skipped.
int YRulePartArgTypes(const YRulePart* r, uint8_t* types, uint8_t* directions) {
    unsigned count = r->argCount > 8 ? 8 : r->argCount;
    for (unsigned k = 0; k < 8; ++k) types[k] = DT_void, directions[k] = 0;
    if (r->argFlags) {
        for (unsigned k = 0; k < count; ++k) {
            types[k] = r->argFlags[k] & 0x3F;
            directions[k] = static_cast<uint8_t>(r->argFlags[k] >> 6);
        }
        return static_cast<int>(count);
    }
    YRuleDecl d;
    unsigned steps = 0;
    // The walk follows each declaration's next offset until it reaches offset 0 or YRuleDeclAt
    // fails. The step counter stops it after 0x10000 declarations even if the offsets loop.
    for (uint16_t at = r->tree.decl; at && YRuleDeclAt(&r->tree, at, &d) && ++steps <= 0x10000;
         at = d.next)
        if (d.kind == YN_PARAM && d.index < count) {
            types[d.index] = d.datatype;
            directions[d.index] = d.direction;
        }
    return static_cast<int>(count);
}

namespace {

// Only a named rule (one with a label) has `.type`. A void index gives the return type, and an
// integer index i gives argument i, counted from 1. For a rule with 2 arguments, index 3 yields a
// void value and index 0 raises a range error.
int ruleattrGetType(YMessage* msg) {
    YRuleObject* r = ruleattrRuleOf(msg);
    if (!r->resrc.label) return Y_RAISE(YE_NotNamedRule, 0);
    if (msg->index.type == DT_void) {
        msg->value = YValueInt(r->rule.type, DT_type);
        return 1;
    }
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    int i = msg->index.v.i;
    if (i <= 0) return Y_RAISE(YE_IndexRange, 0);
    uint8_t types[8], directions[8];
    int count = YRulePartArgTypes(&r->rule, types, directions);
    msg->value = i > count ? YValue{} : YValueInt(types[i - 1], DT_type);
    return 1;
}

int getFlag(YMessage* msg, uint32_t bit) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    msg->value = YValueInt((ruleattrRuleOf(msg)->rule.flags & bit) ? 1 : 0, DT_boolean);
    return 1;
}

int ruleattrSetType(YMessage* msg) {
    YRuleObject* r = ruleattrRuleOf(msg);
    if (!r->resrc.label) return Y_RAISE(YE_NotNamedRule, 0);
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_type) return Y_RAISE(YE_TypeClash, 0);
    auto type = static_cast<PK_Type>(msg->value.v.i);
    // YV_CHANGED is set only when the type really differs, so the caller can tell a real change
    // from a no-op assignment.
    if (type != r->rule.type) msg->value.flags |= YV_CHANGED;
    r->rule.type = type;
    return 1;
}

int ruleattrSetFlag(YMessage* msg, uint32_t bit) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    uint32_t& flags = ruleattrRuleOf(msg)->rule.flags;
    // True sets the bit and false clears it. Only a difference from the old flags counts as a
    // change.
    uint32_t now = msg->value.v.i ? flags | bit : flags & ~bit;
    if (now != flags) msg->value.flags |= YV_CHANGED;
    flags = now;
    return 1;
}
} // namespace

// -1: not an attribute of the rule class.
int YRuleGetAttr(YMessage* msg) {
    switch (msg->attribute) {
    case YA_type: return ruleattrGetType(msg);
    case YA_external: return getFlag(msg, YRF_EXTERNAL);
    case YA_local: return getFlag(msg, YRF_LOCAL);
    // This reports which attribute of the owner lists the rule: the named-rule attribute when the
    // rule has a label, the plain rule attribute otherwise.
    case YA_parentattr:
        if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
        msg->value =
            YValueInt(ruleattrRuleOf(msg)->resrc.label ? YA_namedrule : YA_rule, DT_attribute);
        return 1;
    default: return -1;
    }
}

int YRuleSetAttr(YMessage* msg) {
    switch (msg->attribute) {
    case YA_type: return ruleattrSetType(msg);
    case YA_external: return ruleattrSetFlag(msg, YRF_EXTERNAL);
    case YA_local: return ruleattrSetFlag(msg, YRF_LOCAL);
    default: return -1;
    }
}

// The rule stays locked while its parts are read. An identifier that is not a rule is an internal
// error.
int YRuleArgTypes(PK_ID rule, uint8_t* types, uint8_t* directions) {
    void* object = YObjectLock(rule);
    YRuleObject* r = YRuleOf(object);
    if (!r) YInternalError(kModule, __LINE__, "not a rule");
    int count = YRulePartArgTypes(&r->rule, types, directions);
    YObjectUnlock(rule, object);
    return count;
}
