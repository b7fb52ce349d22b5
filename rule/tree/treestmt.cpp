// The tree evaluator's statements. A statement that fails is reported and the list goes on
// with the next one; a list ends early only when `return` has set the returned flag.
// `case` runs every branch that matches; `for` replaces an illegal step by 1; `print` writes
// to the error window.
#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "rule/compile_int.h"
#include "rule/rprint_int.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

namespace {

constexpr unsigned kTreestmtChainMax = 0xFFFF; // statements of one list: a bound for damaged trees

// Writes an expression of the context's rule as the printer does.
void treestmtPrintExpr(const Context* c, YStream* s, uint16_t at) {
    // The printer gets the rule's tree and string pool, and its remaining fields start at 0.
    yrprint::Printer p{s, c->rule, &c->r->rule.tree, &c->r->rule.strings, 0, 0, 0, 0};
    yrprint::expr(p, at);
}

Y_TREE_OUTLINE bool treestmtIf(Context* c, uint16_t at) {
    YValue v;
    bool on = false;
    // Child 1 is the condition, child 2 the then-list and child 3 the else-list. Only a condition
    // failure returns false; failures inside the chosen list are reported there and do not
    // propagate.
    if (!eval(c, child(c, at, 1), DT_anyvalue, &v) || !truth(c, child(c, at, 1), v, &on))
        return false;
    statements(c, child(c, at, on ? 2 : 3));
    return true;
}

Y_TREE_OUTLINE bool treestmtWhile(Context* c, uint16_t at) {
    // returned is checked before each condition, so a `return` in the body ends the loop. A
    // failing condition ends it with false.
    while (!c->returned) {
        YValue v;
        bool on = false;
        if (!eval(c, child(c, at, 1), DT_anyvalue, &v) || !truth(c, child(c, at, 1), v, &on))
            return false;
        if (!on) break;
        statements(c, child(c, at, 2));
    }
    return true;
}

// The counter runs in 64 bits: a loop up to the largest integer ends there.
Y_TREE_OUTLINE bool treestmtFor(Context* c, uint16_t at) {
    YValue from, to, by;
    if (!eval(c, child(c, at, 2), DT_integer, &from) || !eval(c, child(c, at, 3), DT_integer, &to))
        return false;
    // The step defaults to 1. A zero step, or one that fails to evaluate, is reported and left at
    // 1, so the loop always advances.
    int64_t step = 1;
    if (const uint16_t s = child(c, at, 4)) {
        const bool ok = eval(c, s, DT_integer, &by);
        if (ok && by.v.i) {
            step = by.v.i;
        } else {
            fail(c, s, "ignoring illegal step");
        }
    }
    const int64_t last = to.v.i;
    // n leaves the loop once it is outside the int32 range, so stepping past INT32_MAX ends it
    // instead of wrapping.
    for (int64_t n = from.v.i; n >= INT32_MIN && n <= INT32_MAX && !c->returned; n += step) {
        // The variable is stored before the end test, so it holds the first value past the end.
        // From 1 to 3 by 1 leaves it at 4, and from 1 to 0 leaves it at 1.
        if (!store(c, child(c, at, 1), YValueInt(static_cast<int32_t>(n)))) return false;
        if (!((step > 0 && n < last) || (step < 0 && n > last) || n == last)) break;
        statements(c, child(c, at, 5));
    }
    return true;
}

// Whether a comparison of two values holds; false also when they cannot be compared
// (reported at the node).
bool treestmtHolds(Context* c, uint16_t at, const YValue& a, const YValue& b, unsigned op) {
    // A copy is compared so the selector isn't overwritten. The helper's nonzero answer is a
    // failure reported at the label.
    YValue x = a;
    if (YPcodeCompare(helperFrame(c), &x, &b, op)) return failHelper(c, at, "Undefined operation");
    return x.v.i != 0;
}

// Whether one of a branch's labels matches the selector.
bool treestmtMatches(Context* c, uint16_t label, const YValue& e) {
    // Labels chain through child 0. A CASELABEL wraps a value and continues, a CASERANGE tests low
    // <= e <= high inclusively, and any other node is a single value that ends the chain.
    for (unsigned steps = 0; label && steps < kTreestmtChainMax; ++steps) {
        const uint8_t kind = kindOf(c, label);
        YValue low, high;
        if (kind == YN_CASERANGE) {
            if (eval(c, child(c, label, 1), DT_anyvalue, &low) &&
                eval(c, child(c, label, 2), DT_anyvalue, &high) &&
                treestmtHolds(c, label, e, low, YOP_GREATEREQ) &&
                treestmtHolds(c, label, e, high, YOP_LESSEQ))
                return true;
        } else {
            const uint16_t value = kind == YN_CASELABEL ? child(c, label, 1) : label;
            if (eval(c, value, DT_anyvalue, &low) && treestmtHolds(c, label, e, low, YOP_EQ))
                return true;
            if (kind != YN_CASELABEL) return false;
        }
        label = child(c, label, 0);
    }
    return false;
}

Y_TREE_OUTLINE bool treestmtCase(Context* c, uint16_t at) {
    YValue e;
    if (!eval(c, child(c, at, 1), DT_anyvalue, &e)) return false;
    bool matched = false;
    uint16_t branch = child(c, at, 2);
    // Branches chain through child 0, and every matching branch runs. `otherwise` runs only when
    // none matched, and it ends the chain; a `return` stops the walk.
    for (unsigned steps = 0; branch && steps < kTreestmtChainMax && !c->returned; ++steps) {
        if (kindOf(c, branch) == YN_OTHERWISE) {
            if (!matched) statements(c, child(c, branch, 0));
            break;
        }
        // A node that is neither a branch nor `otherwise` ends the case with a reported error, and
        // branches already run stay run.
        if (kindOf(c, branch) != YN_BRANCH) return fail(c, branch, "Undefined expression");
        if (treestmtMatches(c, child(c, branch, 2), e)) {
            matched = true;
            statements(c, child(c, branch, 1));
        }
        branch = child(c, branch, 0);
    }
    return true;
}

Y_TREE_OUTLINE bool treestmtPrint(Context* c, uint16_t at) {
    YValue v;
    if (!eval(c, child(c, at, 1), DT_anyvalue, &v)) return false;
    // Without the error window the expression is still evaluated, so its errors and effects
    // happen, but nothing is printed.
    if (!YErrWinStream) return true;
    treestmtPrintExpr(c, YErrWinStream, child(c, at, 1));
    YStreamPrintf(YErrWinStream, " = $V\n", &v);
    return true;
}

Y_TREE_OUTLINE bool treestmtTrace(Context* c, uint16_t at) {
    // With YT_UT tracing off the expression is not evaluated at all, so its effects and errors
    // happen only when traced.
    if (!YTraceStream || !YTraceEnabled(YT_UT)) return true;
    YValue v;
    if (!eval(c, child(c, at, 1), DT_anyvalue, &v)) return false;
    // The printed expression is cut to the 256-byte buffer. It is zeroed so a failed open leaves
    // an empty text.
    char text[256] = {};
    if (YStream* s = YStreamOpenString(text, sizeof text, YSM_TEXT)) {
        treestmtPrintExpr(c, s, child(c, at, 1));
        YStreamClose(s);
    }
    YTrace(YT_UT, "%s = $V", text, &v);
    return true;
}

bool treestmtReturn(Context* c, uint16_t at) {
    YValue v{};
    if (const uint16_t value = child(c, at, 1)) {
        if (!eval(c, value, DT_anyvalue, &v)) return false;
        // Only a declared type other than 0, anyvalue or void converts the value; otherwise it is
        // returned unconverted.
        if (c->declared && c->declared != DT_anyvalue && c->declared != DT_void &&
            !convert(&v, c->declared))
            return fail(c, value, "Type clash: need $D, got $D", static_cast<unsigned>(c->declared),
                        static_cast<unsigned>(v.type));
    }
    // result may be null when no value is wanted. returned is set regardless, which ends every
    // enclosing list and loop.
    if (c->result) *c->result = v;
    c->returned = true;
    return true;
}

Y_TREE_OUTLINE bool treestmtSql(Context* c, uint16_t at) {
    const uint16_t text = static_cast<uint16_t>(field(c, at, 3));
    const YRuleStrings& pool = c->r->rule.strings;
    // Field 3 is an offset into the rule's string pool, and 0 or an offset past the pool gives an
    // empty text.
    const char* sql = text && text < pool.length ? pool.bytes + text : "";
    YTrace(YT_SQ | YT_OPEN, "exec sql %s", sql);
    fail(c, at, "Failed to execute SQL");
    YTrace(YT_SQ | YT_CLOSE, "exec sql done");
    return true;
}

bool treestmtRun(Context* c, uint16_t at) {
    switch (kindOf(c, at)) {
    // statements ignores this answer; failures are already reported by the time it returns.
    case YN_CALLSTMT: return perform(c, at);
    case YN_ASSIGN: {
        YValue v;
        if (!eval(c, child(c, at, 2), DT_anyvalue, &v)) return false;
        // An assignment without a target child evaluates its value and drops it.
        return !child(c, at, 1) || store(c, child(c, at, 1), v);
    }
    case YN_IF:
    case YN_ELSEIF: return treestmtIf(c, at);
    case YN_WHILE: return treestmtWhile(c, at);
    case YN_FOR: return treestmtFor(c, at);
    case YN_CASE: return treestmtCase(c, at);
    case YN_PRINT: return treestmtPrint(c, at);
    case YN_TRACE: return treestmtTrace(c, at);
    case YN_SQL: return treestmtSql(c, at);
    case YN_RETURN: return treestmtReturn(c, at);
    default: { // an expression where a statement belongs: its value is dropped
        YValue v;
        return eval(c, at, DT_anyvalue, &v);
    }
    }
}

} // namespace

void ytree::statements(Context* c, uint16_t at) {
    if (c->nest >= kNestMax) {
        fail(c, at, "Statements nested too deeply");
        return;
    }
    ++c->nest;
    // returned stops the walk, and the step bound ends a chain that never reaches 0.
    for (unsigned steps = 0; at && steps < kTreestmtChainMax && !c->returned; ++steps) {
        const uint8_t kind = kindOf(c, at);
        if (kind != YN_EMPTY) {
            // strings the p-code helpers made for the statement go with it
            const uint32_t mark = YPcodeInterp.arenaTop;
            treestmtRun(c, at);
            YPcodeInterp.arenaTop = mark;
        }
        // Only statement kinds link to a next statement through child 0. For an expression node
        // child 0 is an operand, so the list ends after it.
        at = YRuleStatementKind(kind) ? child(c, at, 0) : 0;
    }
    --c->nest;
}
