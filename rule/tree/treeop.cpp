// The tree evaluator's operators. Both operands are always evaluated (`and` and `or` too);
// text objects meet strings and each other as their current-language strings; strings
// concatenate into the evaluator's arena. Integer arithmetic, comparisons and the other
// datatypes are the p-code side's, worded in the evaluator's messages.
#include <cstring>

#include "object/core/text.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

YValue treeopTextString(const YValue& v) {
    // A text object with id 0 becomes a null string, which the comparison treats as empty and
    // concatenation as length 0.
    return YValueStr(v.v.id ? const_cast<char*>(YTextGetString(v.v.id)) : nullptr);
}

// Text objects become strings where they meet a string or another text object.
void treeopTexts(YValue* a, YValue* b) {
    // Both flags are read before either side changes, so text with text converts both sides. Text
    // meeting any other type stays an object.
    const bool textA = a->type == DT_text, textB = b->type == DT_text;
    if (textA && (textB || b->type == DT_string)) *a = treeopTextString(*a);
    if (textB && (textA || a->type == DT_string)) *b = treeopTextString(*b);
}

bool treeopConcat(Context* c, uint16_t at, const YValue& a, const YValue& b, YValue* out) {
    // Null strings count as length 0, and the buffer holds both strings plus the terminator; "ab"
    // and "cde" need 6 bytes.
    const size_t la = a.v.s ? std::strlen(a.v.s) : 0, lb = b.v.s ? std::strlen(b.v.s) : 0;
    char* joined = room(la + lb + 1);
    if (!joined) return fail(c, at, "String buffers exhausted");
    if (la) std::memcpy(joined, a.v.s, la);
    if (lb) std::memcpy(joined + la, b.v.s, lb);
    joined[la + lb] = 0;
    *out = YValueStr(joined);
    return true;
}

bool treeopLogic(Context* c, uint16_t at, unsigned op, const YValue& a, const YValue& b,
                 YValue* out) {
    bool x = false, y = false;
    // Both operands are booleanized before either answer is checked, so errors in both are
    // reported, each at its own operand node.
    const bool okA = truth(c, child(c, at, 1), a, &x);
    const bool okB = truth(c, child(c, at, 2), b, &y);
    if (!okA || !okB) return false;
    *out = YValueInt((op == YOP_AND ? x && y : x || y) ? 1 : 0, DT_boolean);
    return true;
}

} // namespace

bool ytree::unary(Context* c, uint16_t at, YValue* v) {
    const unsigned op = field(c, at, 0);
    // `not` booleanizes and inverts. Minus inverts a boolean, and negates an integer in unsigned
    // 32-bit arithmetic passed through yinterp::wrap, so negating the smallest integer has no
    // signed overflow.
    if (op == YOP_NOT) {
        bool on = false;
        if (!truth(c, child(c, at, 1), *v, &on)) return false;
        *v = YValueInt(on ? 0 : 1, DT_boolean);
        return true;
    }
    if (op != YOP_MINUS) return fail(c, at, "Bad operation");
    if (v->type == DT_boolean) {
        *v = YValueInt(v->v.i ? 0 : 1, DT_boolean);
        return true;
    }
    if (v->type != DT_integer) return fail(c, at, "Bad type");
    v->v.i = yinterp::wrap(0u - static_cast<uint32_t>(v->v.i));
    return true;
}

bool ytree::binary(Context* c, uint16_t at, YValue* out) {
    const unsigned op = field(c, at, 0);
    YValue a, b;
    const bool okA = eval(c, child(c, at, 1), DT_anyvalue, &a);
    // The second operand is evaluated only when the first succeeded.
    const bool okB = okA && eval(c, child(c, at, 2), DT_anyvalue, &b);
    if (!okA || !okB) return false;
    // Bits 3 to 5 of the operator select its class: 0x08 arithmetic, 0x10 comparison, 0x18 logic.
    switch (op & 0x38) {
    case 0x08:
        treeopTexts(&a, &b);
        // Once texts are converted, two strings allow only addition.
        if (a.type == DT_string && b.type == DT_string) {
            if (op != YOP_ADD) return fail(c, at, "Bad operation");
            return treeopConcat(c, at, a, b, out);
        }
        // YPcodeArith computes into a, and a nonzero answer is a failure with the helper's
        // message.
        if (YPcodeArith(helperFrame(c), &a, &b, op)) return failHelper(c, at, nullptr);
        *out = a;
        return true;
    case 0x10:
        treeopTexts(&a, &b);
        // Null strings compare as empty strings.
        if (a.type == DT_string && !a.v.s) a.v.s = const_cast<char*>("");
        if (b.type == DT_string && !b.v.s) b.v.s = const_cast<char*>("");
        // Between two pointers, operators numbered YOP_LESS and up, other than EQ and NE, are
        // refused before the comparison helper sees them.
        if (a.type == DT_pointer && b.type == DT_pointer && op != YOP_EQ && op != YOP_NE &&
            op >= YOP_LESS)
            return fail(c, at, "Bad operation");
        if (YPcodeCompare(helperFrame(c), &a, &b, op))
            return failHelper(c, at, "Undefined operation");
        *out = a;
        return true;
    case 0x18:
        if (op != YOP_AND && op != YOP_OR) return fail(c, at, "Undefined operation class");
        return treeopLogic(c, at, op, a, b, out);
    default: return fail(c, at, "Undefined operation class");
    }
}
