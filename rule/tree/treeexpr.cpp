// The tree evaluator's expressions: constants, this and the standard objects, attribute,
// named child and member reads, variables, index pairs and `fail`; operators, calls and
// builtins go to their files. Every value is finally converted to the wanted datatype.
#include "file/ffao.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/modsvc.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thisev.h"
#include "object/core/types.h"
#include "rule/event/event.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

// A zero id is passed on without asking its datatype. Any other id carries the datatype its object
// reports, so `this`, setup, the event and the clipboard read as typed objects.
YValue treeexprStandard(PK_ID id) {
    return id ? YValueId(id, YObjectDatatype(id)) : YValueId(0);
}

// An object constant stands for the value of a variable object (not as a reference).
Y_TREE_OUTLINE bool treeexprConstant(Context* c, uint16_t at, bool asReference, YValue* out) {
    // Field 0 holds the constant's datatype. Field 1 holds a 32-bit payload, which is a word for
    // scalar types and an object id for object types.
    const auto type = static_cast<PK_Type>(field(c, at, 0));
    const uint32_t payload = field(c, at, 1);
    *out = YValue{};
    if (type == DT_void) return true;
    // Non-object datatypes are finished here, and the answer of YValueSetWord is the result.
    if (!YTypeIsObject(type)) return YValueSetWord(out, type, payload);
    *out = YValueId(payload, type);
    // A reference, a zero id or an object that is no longer live stays a plain id value. Only the
    // value path goes on to follow links.
    if (asReference || !payload || !YObjectIsLive(payload)) return true;
    YPcodeFrame* f = helperFrame(c);
    // Links are followed first, so a link to a variable yields that variable's value. A nonzero
    // answer is a failure reported with the helper's message.
    if (yinterp::followLink(f, out)) return failHelper(c, at, nullptr);
    // Anything that is not a variable object once links are followed is returned as the followed
    // id.
    if (!out->v.id || YObjectDatatype(out->v.id) != YDT_VARIABLE) return true;
    if (!YObjectGetValue(out->v.id, YA_value, nullptr, nullptr, out, 0))
        return fail(c, at, "Cannot get value");
    return true;
}

// Handles plain and user attributes, each with or without an index. Field 0 is the attribute
// number, child 1 the object expression and child 2 the index expression when indexed.
Y_TREE_OUTLINE bool treeexprAttribute(Context* c, uint16_t at, YValue* out) {
    const uint8_t kind = kindOf(c, at);
    const bool indexed = kind == YN_IDXATTR || kind == YN_IDXUATTR;
    const bool user = kind == YN_UATTR || kind == YN_IDXUATTR;
    const uint32_t word = field(c, at, 0);
    // `self` of a plain attribute yields the object expression itself. A constant there is read as
    // a reference, so a variable object is not replaced by its value.
    if (kind == YN_ATTR && word == YA_self) {
        const uint16_t source = child(c, at, 1);
        if (kindOf(c, source) == YN_CONST) return treeexprConstant(c, source, true, out);
        return eval(c, source, DT_anyvalue, out);
    }
    YValue object, index{};
    // The object is evaluated before the index, and an error in either stops the read before any
    // attribute access.
    if (!eval(c, child(c, at, 1), DT_anyvalue, &object)) return false;
    if (indexed && !eval(c, child(c, at, 2), DT_anyvalue, &index)) return false;
    // User attributes get the rule's module bits OR'ed into the number, so the same word names a
    // different attribute in each module.
    const auto attr = static_cast<PK_Attribute>(user ? YIdModuleBits(c->rule) | word : word);
    if (YPcodeGetAttr(helperFrame(c), &object, attr, indexed ? &index : nullptr, out))
        return failHelper(c, at, "Can't get attribute");
    return true;
}

// A named child (by label and object number) or a member (an index expression reads the
// member's value).
Y_TREE_OUTLINE bool treeexprChild(Context* c, uint16_t at, YValue* out) {
    bool source = false;
    PK_ID found = 0;
    if (!childOf(c, at, &source, &found)) return false;
    // childOf also answers true with a zero id when the parent is not an object, is zero or its
    // link can't be followed. Those cases are reported here as well.
    if (!found) return fail(c, at, "Object or member does not exist");
    *out = YValueId(found, YObjectDatatype(found));
    // Only a member node has an index child. Without one, the found object's id is the result.
    const uint16_t indexNode = kindOf(c, at) == YN_MEMBER ? child(c, at, 2) : 0;
    if (!indexNode) return true;
    YValue index;
    if (!eval(c, indexNode, DT_anyvalue, &index)) return false;
    YValue got;
    if (!YObjectGetValue(found, YA_value, nullptr, &index, &got, 0))
        return fail(c, at, "Can't get member value");
    // The helper frame's inherited flag is set from the read value's YV_INHERITED bit.
    helperFrame(c)->inherited = got.flags & YV_INHERITED;
    *out = got;
    return true;
}

bool treeexprVariable(Context* c, uint16_t at, YValue* out) {
    PK_Type declared = DT_anyvalue;
    bool isArg = false;
    unsigned number = 0;
    // variable resolves the node to its storage slot and reports the declared type, whether it is
    // an argument, and its number.
    const YValue* slot = variable(c, at, &declared, &isArg, &number);
    if (!slot) return fail(c, at, "Undefined expression");
    // An empty slot is an error only for a typed variable; an anyvalue variable reads as void.
    if (slot->type == DT_void && declared != DT_anyvalue)
        return fail(c, at,
                    isArg ? "Uninitialized argument variable" : "Uninitialized local variable");
    *out = *slot;
    return true;
}

Y_TREE_OUTLINE bool treeexprPair(Context* c, uint16_t at, YValue* out) {
    YValue a, b;
    if (!eval(c, child(c, at, 0), DT_integer, &a) || !eval(c, child(c, at, 1), DT_integer, &b))
        return false;
    *out = YValue{};
    out->type = DT_index;
    // Each half keeps only its low 16 bits, e.g. 70000 becomes 4464.
    out->v.idx = YIndex{static_cast<int16_t>(a.v.i), static_cast<int16_t>(b.v.i)};
    return true;
}

// `fail`: the expression (and the store into the target) with reports off; true when
// either failed.
Y_TREE_OUTLINE bool treeexprFail(Context* c, uint16_t at, YValue* out) {
    // The quiet counter nests, so a `fail` inside another keeps reports off until the outer one
    // ends. No early return sits between the increment and the decrement.
    ++tree.quiet;
    YValue v;
    bool ok = eval(c, child(c, at, 1), DT_anyvalue, &v);
    // Child 0 is an optional target, stored into only when evaluation succeeded.
    if (ok && child(c, at, 0)) ok = store(c, child(c, at, 0), v);
    --tree.quiet;
    *out = YValueInt(ok ? 0 : 1, DT_boolean);
    return true;
}

bool treeexprValue(Context* c, uint16_t at, YValue* out) {
    switch (kindOf(c, at)) {
    case YN_CONST: return treeexprConstant(c, at, false, out);
    case YN_THIS: *out = treeexprStandard(c->self); return true;
    case YN_ATTR:
    case YN_UATTR:
    case YN_IDXATTR:
    case YN_IDXUATTR: return treeexprAttribute(c, at, out);
    case YN_NCHILD:
    case YN_MEMBER: return treeexprChild(c, at, out);
    case YN_VAR: return treeexprVariable(c, at, out);
    // The operand is evaluated as anyvalue, then unary rewrites it in place.
    case YN_UNARY: return eval(c, child(c, at, 1), DT_anyvalue, out) && unary(c, at, out);
    case YN_BINARY: return binary(c, at, out);
    case YN_BUILTIN: return builtin(c, at, out);
    case YN_CALL: return callExpr(c, at, out);
    case YN_FAIL: return treeexprFail(c, at, out);
    case YN_PAIR: return treeexprPair(c, at, out);
    case YN_SETUP: *out = treeexprStandard(YSetupObject()); return true;
    case YN_THISEVENT:
        // The current event is attached before the object's id is read, so the object reflects the
        // event in progress.
        YThisevAttach(YEventCurrent());
        *out = treeexprStandard(YThisevObject());
        return true;
    case YN_CLIPBOARD: *out = treeexprStandard(YClipboardObject()); return true;
    case YN_METHOD: return methodCall(c, at, out);
    default: return fail(c, at, "Undefined expression");
    }
}

} // namespace

bool ytree::childOf(Context* c, uint16_t at, bool* source, PK_ID* found) {
    *source = false;
    *found = 0;
    YValue object;
    if (!eval(c, child(c, at, 0), DT_anyvalue, &object)) return false;
    // A non-object, a zero id or a link that can't be followed is not an error. It returns true
    // with found 0 and source false.
    if (!YTypeIsObject(object.type) || !object.v.id || yinterp::followLink(helperFrame(c), &object))
        return true;
    *source = true;
    // A member lookup uses object number 0, and a named child uses field 2. The label is field 1
    // made into an object id within the rule's module.
    const int number = kindOf(c, at) == YN_MEMBER ? 0 : static_cast<int>(field(c, at, 2));
    const PK_ID label = YIdModuleBits(c->rule) | YIdObject(field(c, at, 1));
    *found = YObjectFindChild(object.v.id, label, 0, number, 0, nullptr, 0, 0);
    return true;
}

bool ytree::eval(Context* c, uint16_t at, PK_Type want, YValue* out) {
    *out = YValue{};
    // kNestMax bounds recursion through nested expressions, and the counter is restored on every
    // path after its increment.
    if (c->nest >= kNestMax) return fail(c, at, "Expression nested too deeply");
    ++c->nest;
    const bool ok = treeexprValue(c, at, out);
    --c->nest;
    if (!ok) return false;
    if (want == DT_anyvalue) return true;
    // The type before conversion is kept for the clash message, because convert rewrites the value
    // in place.
    const PK_Type got = out->type;
    if (!convert(out, want))
        return fail(c, at, "Type clash: need $D, got $D", static_cast<unsigned>(want),
                    static_cast<unsigned>(got));
    return true;
}

bool ytree::convert(YValue* v, PK_Type want) {
    if (want == DT_anyvalue) return true;
    return YEvalAcceptValue(v, want) != 0;
}

bool ytree::truth(Context* c, uint16_t at, const YValue& v, bool* on) {
    YValue b = v;
    if (!YPcodeBooleanize(&b)) return fail(c, at, "Can't booleanize");
    *on = b.v.i != 0;
    return true;
}

int YEvalAcceptValue(YValue* value, PK_Type declared) {
    // A pending value is accepted as a string unchanged. Everything else goes to YPcodeAccept,
    // where nonzero means accepted.
    if (declared == DT_string && value->type == DT_pending) return 1;
    return YPcodeAccept(value, declared);
}
