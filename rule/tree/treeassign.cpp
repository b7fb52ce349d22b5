// The tree evaluator's assignments: into arguments and locals (with their declared
// datatype; strings are copies of their own), into variable objects, attributes, and named
// children or members that are variables. Attribute stores are traced by the p-code side's
// helper.
#include "file/alloc.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

// Stores into an argument or local found by variable(). The value is checked against the declared
// datatype, and a string gets a heap copy of its own. The slot's old string is freed only when the
// slot owns it.
bool treeassignVariable(Context* c, uint16_t target, const YValue& value) {
    PK_Type declared = DT_anyvalue;
    bool isArg = false;
    unsigned number = 0;
    YValue* slot = variable(c, target, &declared, &isArg, &number);
    if (!slot) return fail(c, target, "Non-assignable expression");
    YValue v = value;
    // A void value is refused unless the declared datatype is anyvalue. YEvalAcceptValue works on
    // the copy v, so the caller's value is left as it was.
    if ((v.type == DT_void && declared != DT_anyvalue) || !YEvalAcceptValue(&v, declared))
        return fail(c, target, "Cannot set value");
    // The copy is made before the old string is freed, so storing a variable's own string into
    // itself still copies live text.
    if (v.type == DT_string && v.v.s && !(v.v.s = YMemStrdup(v.v.s)))
        return fail(c, target, "String buffers exhausted");
    // argOwned keeps one bit per argument; for example, argument 3 uses bit 8. Locals always own
    // their strings, but an argument's string is freed only if its bit is set.
    const unsigned bit = isArg ? 1u << number : 0;
    const bool owned = isArg ? (c->argOwned & bit) != 0 : true;
    if (owned && slot->type == DT_string) YMemFree(slot->v.s);
    *slot = v;
    // The bit follows the new value: it is set for a string copy and cleared otherwise, so a later
    // store knows whether to free the string.
    if (isArg)
        c->argOwned =
            static_cast<uint8_t>(v.type == DT_string ? c->argOwned | bit : c->argOwned & ~bit);
    return true;
}

// The value of a variable object (with an index for a member's value).
bool treeassignObjectValue(Context* c, uint16_t target, PK_ID id, const YValue* index,
                           const YValue& value, const char* refused) {
    // The caller's wording is used for a null ID, a dead object or any datatype other than a
    // variable.
    if (!id || !YObjectIsLive(id) || YObjectDatatype(id) != YDT_VARIABLE)
        return fail(c, target, "%s", refused);
    const YValue object = YValueId(id, YDT_VARIABLE);
    // A nonzero answer from the p-code helper is a failure, and failHelper rewords its last
    // message.
    if (YPcodeSetAttr(helperFrame(c), &object, YA_value, index, &value))
        return failHelper(c, target, "Cannot set value");
    return true;
}

bool treeassignAttribute(Context* c, uint16_t target, const YValue& value) {
    const uint8_t kind = kindOf(c, target);
    // Only the indexed kinds evaluate a second child as the index, after the object.
    const bool indexed = kind == YN_IDXATTR || kind == YN_IDXUATTR;
    const bool user = kind == YN_UATTR || kind == YN_IDXUATTR;
    YValue object, index{};
    if (!eval(c, child(c, target, 1), DT_anyvalue, &object)) return false;
    if (indexed && !eval(c, child(c, target, 2), DT_anyvalue, &index)) return false;
    const uint32_t word = field(c, target, 0);
    // A user attribute's number is combined with the module bits of the running rule's ID.
    const auto attr = static_cast<PK_Attribute>(user ? YIdModuleBits(c->rule) | word : word);
    if (YPcodeSetAttr(helperFrame(c), &object, attr, indexed ? &index : nullptr, &value))
        return failHelper(c, target, "Cannot set value");
    return true;
}

bool treeassignChild(Context* c, uint16_t target, const YValue& value) {
    bool source = false;
    PK_ID found = 0;
    // childOf reports whether the target named a source and which member it found; a source with a
    // zero ID means no such member.
    if (!childOf(c, target, &source, &found)) return false;
    if (!source) return fail(c, target, "Bad target for assign");
    if (!found) return fail(c, target, "Member does not exist");
    YValue index{};
    // Only a member node carries an index child; a named child stores without one.
    const uint16_t indexNode = kindOf(c, target) == YN_MEMBER ? child(c, target, 2) : 0;
    if (indexNode && !eval(c, indexNode, DT_anyvalue, &index)) return false;
    return treeassignObjectValue(c, target, found, indexNode ? &index : nullptr, value,
                                 "Cannot set member value");
}

} // namespace

// Gives nullptr when the node is no variable, when its declaration is not found, or when its index
// lies past the arguments passed or the locals.
YValue* ytree::variable(Context* c, uint16_t at, PK_Type* declared, bool* isArg, unsigned* number) {
    YRuleDecl decl{};
    if (kindOf(c, at) != YN_VAR || !YRuleDeclAt(&c->r->rule.tree, child(c, at, 0), &decl))
        return nullptr;
    *declared = decl.datatype ? static_cast<PK_Type>(decl.datatype) : PK_Type{DT_anyvalue};
    *number = decl.index;
    *isArg = decl.kind == YN_PARAM;
    // An argument index of 8 or more yields nullptr, matching the eight bits that argOwned keeps.
    if (decl.kind == YN_PARAM)
        return decl.index < c->argc && decl.index < 8 ? &c->args[decl.index] : nullptr;
    if (decl.kind == YN_LOCAL && decl.index < c->localCount) return &c->locals[decl.index];
    return nullptr;
}

bool ytree::store(Context* c, uint16_t target, const YValue& value) {
    switch (kindOf(c, target)) {
    case YN_VAR: return treeassignVariable(c, target, value);
    // A constant is assignable only as a variable object. A live one is first followed through
    // followLink, and a failure there is reported.
    case YN_CONST: {
        const auto type = static_cast<PK_Type>(field(c, target, 0));
        if (!YTypeIsObject(type)) return fail(c, target, "Non-assignable expression");
        YValue object = YValueId(field(c, target, 1), type);
        if (object.v.id && YObjectIsLive(object.v.id) &&
            yinterp::followLink(helperFrame(c), &object))
            return failHelper(c, target, "Bad target for assign");
        return treeassignObjectValue(c, target, object.v.id, nullptr, value,
                                     "Bad target for assign");
    }
    case YN_ATTR:
    case YN_UATTR:
    case YN_IDXATTR:
    case YN_IDXUATTR: return treeassignAttribute(c, target, value);
    case YN_NCHILD:
    case YN_MEMBER: return treeassignChild(c, target, value);
    default: return fail(c, target, "Non-assignable expression");
    }
}
