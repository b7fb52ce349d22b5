// The operators of the interpreter: type acceptance, booleanizing, comparison, arithmetic,
// unary and logic operators. Integer arithmetic wraps around in 32 bits (done in unsigned
// arithmetic, so that no overflow is undefined): the smallest integer divided by -1 is
// itself and its remainder 0.
#include <cstring>

#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "rule/interp_int.h"
#include "rule/rule.h"

using namespace yinterp;

namespace {

bool nullObject(const YValue& v) {
    // An object type with id 0.
    return isObject(v.type) && v.v.id == 0;
}
bool nullable(PK_Type t) {
    // The types that a null object may stand for.
    return t == DT_pointer || t == DT_attribute || t == DT_method;
}

// Brings two values to a common datatype: equal types, two object references, or the null
// object against a pointer, attribute or method. False when there is none.
// A variable object stands for its value where an operand of another datatype meets it.
void variableValue(YValue* v) {
    // Reads quietly; a failed read leaves v unchanged.
    if (!isObject(v->type) || !v->v.id || !YObjectIsLive(v->v.id) ||
        YObjectDatatype(v->v.id) != YDT_VARIABLE)
        return;
    YValue got;
    if (YObjectGetValue(v->v.id, YA_value, nullptr, nullptr, &got, YMODE_QUIET)) *v = got;
}

bool unify(YValue* a, YValue* b) {
    // Variables are resolved only when the types differ, so two variable objects compare as
    // references.
    if (a->type != b->type) {
        variableValue(a);
        variableValue(b);
    }
    if (a->type == DT_text && b->type == DT_string) *a = YValueStr(YTextGetString(a->v.id));
    if (b->type == DT_text && a->type == DT_string) *b = YValueStr(YTextGetString(b->v.id));
    if (a->type == b->type) return true;
    // Any two object types unify, comparing by id.
    if (isObject(a->type) && isObject(b->type)) return true;
    // For example, a null instance against a DT_pointer becomes 0 typed as a pointer.
    if (nullObject(*a) && nullable(b->type)) {
        *a = YValueInt(0, b->type);
        return true;
    }
    if (nullObject(*b) && nullable(a->type)) {
        *b = YValueInt(0, a->type);
        return true;
    }
    return false;
}

// The default case is GREATEREQ; callers check the operator with knownComparison first.
bool ordered(int c, unsigned op) {
    switch (op) {
    case YOP_LESS: return c < 0;
    case YOP_LESSEQ: return c <= 0;
    case YOP_EQ: return c == 0;
    case YOP_NE: return c != 0;
    case YOP_GREATER: return c > 0;
    default: return c >= 0;
    }
}

bool knownComparison(unsigned op) {
    return op >= YOP_LESS && op <= YOP_GREATEREQ;
}

} // namespace

// May change v: text becomes its string. A null object is accepted for nullable types. Any object
// type accepts any object, pending or deferred value.
int YPcodeAccept(YValue* v, PK_Type expected) {
    if (v->type == expected || expected == DT_anyvalue) return 1;
    if (expected == DT_string && v->type == DT_text) {
        *v = YValueStr(v->v.id ? YTextGetString(v->v.id) : nullptr);
        return 1;
    }
    if (nullable(expected) && nullObject(*v)) return 1;
    if (isObject(expected) &&
        (isObject(v->type) || v->type == DT_pending || v->type == DT_deferred))
        return 1;
    return 0;
}

// Turns v into a boolean and returns 1. A type that is neither listed nor an object makes v void
// and returns 0.
int YPcodeBooleanize(YValue* v) {
    bool on;
    switch (v->type) {
    case DT_boolean: on = v->v.i != 0; break;
    case DT_string: on = v->v.s && *v->v.s; break;
    case DT_integer:
    case DT_pointer: on = v->v.p != nullptr || v->v.i != 0; break;
    case DT_type: on = v->v.i != DT_void; break;
    // An index is true only when both parts are nonzero.
    case DT_index: on = v->v.idx.first && v->v.idx.second; break;
    default:
        if (!isObject(v->type)) {
            *v = YValue{};
            return 0;
        }
        on = v->v.id != 0;
    }
    *v = YValueInt(on ? 1 : 0, DT_boolean);
    return 1;
}

// The boolean result replaces left. Values that cannot unify are unequal: EQ gives false, NE gives
// true, and an ordering is an error. For example, a string NE an integer gives true.
int YPcodeCompare(YPcodeFrame* f, YValue* left, const YValue* right, unsigned op) {
    YValue r = *right;
    if (!knownComparison(op)) return YPcodeError(f, 0, "Bad operation");
    if (const int err = followLink(f, left)) return err;
    if (const int err = followLink(f, &r)) return err;
    if (!unify(left, &r)) {
        if (op != YOP_EQ && op != YOP_NE) return YPcodeError(f, 0, "Bad operation");
        *left = YValueInt(op == YOP_NE, DT_boolean);
        return 0;
    }
    int c;
    // Every object type compares as DT_instance, by id.
    switch (isObject(left->type) ? PK_Type{DT_instance} : left->type) {
    case DT_void:
        if (op != YOP_EQ && op != YOP_NE) return YPcodeError(f, 0, "Bad operation");
        c = 0;
        break;
    case DT_string: c = std::strcmp(left->v.s ? left->v.s : "", r.v.s ? r.v.s : ""); break;
    case DT_integer:
    // c is -1, 0 or 1.
    case DT_attribute: c = left->v.i < r.v.i ? -1 : left->v.i > r.v.i; break;
    case DT_index:
        if (op != YOP_EQ && op != YOP_NE) return YPcodeError(f, 0, "Bad operation");
        c = YPayloadEqual(DT_index, left->v, r.v) ? 0 : 1;
        break;
    case DT_boolean:
    case DT_scope:
    case DT_pointer:
    case DT_class:
    case DT_event:
    case DT_type:
    case DT_enum:
    case DT_method:
    case DT_instance:
        if (op != YOP_EQ && op != YOP_NE) return YPcodeError(f, 0, "Bad operation");
        // Pointers compare by address, the other types by their unsigned payload.
        c = left->type == DT_pointer ? left->v.p != r.v.p : left->v.u != r.v.u;
        break;
    default: return YPcodeError(f, 0, "cannot compare");
    }
    *left = YValueInt(ordered(c, op), DT_boolean);
    return 0;
}

namespace {

// When intArith refuses, a zero divisor for DIV or MOD gets its own message; anything else is a
// bad operation.
int integers(YPcodeFrame* f, YValue* left, int32_t b, unsigned op) {
    if (intArith(op, left->v.i, b, &left->v.i)) return 0;
    if (b == 0 && (op == YOP_DIV || op == YOP_MOD))
        return YPcodeError(f, 0, op == YOP_DIV ? "division by zero" : "modulo by zero");
    return YPcodeError(f, 0, "Bad operation");
}

// Builds the result in a new arena buffer. For "ab" plus "cd", la and lb are 2 and 5 bytes are
// taken.
int concat(YPcodeFrame* f, YValue* left, const YValue& right) {
    if (!left->v.s || !right.v.s) return YPcodeError(f, 0, "cannot getvalue");
    const size_t la = std::strlen(left->v.s), lb = std::strlen(right.v.s);
    char* at = arenaAlloc(la + lb + 1);
    if (!at) return YPcodeError(f, 0, "string buffers exhausted");
    std::memmove(at, left->v.s, la);
    std::memmove(at + la, right.v.s, lb);
    at[la + lb] = 0;
    left->v.s = at;
    return 0;
}

} // namespace

int YPcodeArith(YPcodeFrame* f, YValue* left, const YValue* right, unsigned op) {
    YValue r = *right;
    // Two texts can only be added, giving a concatenated string.
    if (left->type == DT_text && r.type == DT_text) { // texts concatenate as strings
        if (op != YOP_ADD) return YPcodeError(f, 0, "Bad operation");
        *left = YValueStr(YTextGetString(left->v.id));
        r = YValueStr(YTextGetString(r.v.id));
    }
    if (!unify(left, &r)) return YPcodeError(f, 0, "bad type combination");
    switch (left->type) {
    case DT_integer: return integers(f, left, r.v.i, op);
    case DT_boolean:
        // For booleans, ADD is OR and MUL is AND.
        if (op == YOP_ADD)
            left->v.i = left->v.i || r.v.i;
        else if (op == YOP_MUL)
            left->v.i = left->v.i && r.v.i;
        else
            return YPcodeError(f, 0, "Bad operation");
        return 0;
    case DT_string:
        if (op != YOP_ADD) return YPcodeError(f, 0, "Bad operation");
        return concat(f, left, r);
    default: return YPcodeError(f, 0, "invalid types");
    }
}

int YPcodeUnary(YPcodeFrame* f, YValue* v, unsigned op) {
    if (const int err = followLink(f, v)) return err;
    if (op == YOP_MINUS) {
        if (v->type != DT_integer) return YPcodeError(f, 0, "invalid negation");
        // Negation goes through unsigned arithmetic. For example, 0u minus 0x80000000 is
        // 0x80000000, so the smallest integer stays itself.
        v->v.i = wrap(0u - static_cast<uint32_t>(v->v.i));
        return 0;
    }
    if (op != YOP_NOT) return YPcodeError(f, 0, "Bad operation");
    if (!YPcodeBooleanize(v)) return YPcodeError(f, 0, "cannot booleanize");
    v->v.i = !v->v.i;
    return 0;
}

// Both operands are already values, so both are booleanized; the result replaces left.
int YPcodeLogic(YPcodeFrame* f, YValue* left, YValue* right, unsigned op) {
    if (!YPcodeBooleanize(left) || !YPcodeBooleanize(right))
        return YPcodeError(f, 0, "cannot booleanize");
    if (op == YOP_AND)
        left->v.i = left->v.i && right->v.i;
    else if (op == YOP_OR)
        left->v.i = left->v.i || right->v.i;
    else
        return YPcodeError(f, 0, "undefined operation");
    return 0;
}

int YPcodeKeepString(YPcodeFrame* f, YValue* v) {
    // Non-strings and null strings are left as they are.
    if (v->type != DT_string || !v->v.s) return 0;
    char* kept = arenaCopy(v->v.s, std::strlen(v->v.s));
    if (!kept) return YPcodeError(f, 0, "string buffers exhausted");
    v->v.s = kept;
    return 0;
}
