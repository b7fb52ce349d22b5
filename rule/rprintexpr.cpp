// The rule printer's expressions: every operand and operator node as dialog script text.
// Each unary and binary operation is written in parentheses, so the text needs no
// precedence rules to be read back into the same tree.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/label.h"
#include "object/core/names.h"
#include "object/core/repos.h"
#include "object/core/slot.h"
#include "rule/rprint_int.h"

namespace yrprint {

namespace {
// These reverse-video escapes surround the node the Printer marks as failing.
constexpr const char* kRprintexprFailOn = "\033[0;7m";
constexpr const char* kRprintexprFailOff = "\033[0m";

// Operator codes and their texts.
struct OperatorName {
    uint8_t code;
    const char* text;
};
constexpr OperatorName kOperators[] = {
    {73, " + "},  {74, " - "},   {75, " * "},  {76, " / "},        {77, " % "},
    {81, " < "},  {82, " <= "},  {83, " = "},  {84, " <> "},       {85, " > "},
    {86, " >= "}, {89, " and "}, {90, " or "}, {YOP_MINUS, " - "}, {YOP_NOT, " not "},
};

// The table is searched in order and the first match wins; an unknown code prints " ?OP? ".
const char* operatorText(uint32_t code) {
    for (const OperatorName& op : kOperators)
        if (op.code == code) return op.text;
    return " ?OP? ";
}

// Arguments from field `first` on, separated by ", ", in parentheses.
void arguments(Printer& p, uint16_t at, unsigned first, uint32_t count) {
    YStreamPuts(p.s, "(");
    // At most 8 arguments are printed, whatever count the node gives; the list is always closed
    // with ")".
    for (uint32_t k = 0; k < count && k < 8; ++k) {
        if (k) YStreamPuts(p.s, ", ");
        expr(p, child(p, at, first + k));
    }
    YStreamPuts(p.s, ")");
}

// Method constants and user-defined attribute constants are written here: the formatter's
// value names know neither.
void rprintexprConstant(Printer& p, uint16_t at) {
    YValue v;
    // Field 0 is the datatype and field 1 the payload; module bits in the payload mark a
    // user-defined attribute or method.
    v.type = static_cast<PK_Type>(field(p, at, 0));
    v.v.u = field(p, at, 1);
    bool user = YIdModuleBits(v.v.u) != 0;
    // In repository mode, object constants are written by the repository's print slot before any
    // other case is tried.
    if (p.repository && YTypeIsObject(v.type)) {
        YReposArgs args;
        args.object = v.v.id;
        args.stream = p.s;
        YReposCall(YReposSlot::PrintRef, args);
    } else if (v.type == DT_attribute && user)
        YStreamPrintf(p.s, ".%s", labelName(v.v.u));
    else if (v.type == DT_method && user)
        YStreamPrintf(p.s, ":%s", labelName(v.v.u));
    else if (v.type == DT_method && YMethodName(v.v.u))
        YStreamPuts(p.s, YMethodName(v.v.u));
    else
        YStreamPrintf(p.s, "$#402V", &v);
}

// An attribute node: the object, the attribute (a user attribute by its label number in
// the rule's module), the index.
void rprintexprAttribute(Printer& p, uint16_t at, uint8_t kind) {
    expr(p, child(p, at, 1));
    // For user attributes the field holds only a label number, combined with the rule's module
    // bits; built-in attributes print through "$A".
    uint32_t code = field(p, at, 0);
    if (kind == YN_UATTR || kind == YN_IDXUATTR)
        YStreamPrintf(p.s, ".%s", labelName(YIdModuleBits(p.rule) | code));
    else
        YStreamPrintf(p.s, "$A", static_cast<int>(code));
    if (kind == YN_IDXATTR || kind == YN_IDXUATTR) index(p, child(p, at, 2));
}

void method(Printer& p, uint16_t at) {
    // Field 1 is the object, field 2 the method, field 0 the argument count, and the arguments
    // start at field 3.
    expr(p, child(p, at, 1));
    uint32_t m = field(p, at, 2);
    const char* name = YMethodName(m);
    if (YIdModuleBits(m))
        YStreamPrintf(p.s, ":%s", labelName(m));
    else
        YStreamPuts(p.s, name ? name : ":unknown");
    arguments(p, at, 3, field(p, at, 0));
}

void rprintexprBuiltin(Printer& p, uint16_t at) {
    uint32_t number = field(p, at, 1);
    const char* name = YBuiltinName(number);
    // An unknown builtin prints only a marker, with no argument list.
    if (!name) {
        YStreamPrintf(p.s, "<<<BAD BUILTIN %d>>>", static_cast<int>(number));
        return;
    }
    YStreamPuts(p.s, name);
    arguments(p, at, 2, field(p, at, 0));
}

// A child by name: ".name", then "[n]" for the n-th of that name; no name: ".[n]".
void rprintexprNamedChild(Printer& p, uint16_t at) {
    // For example, label x with number 2 prints ".x[2]"; no label with number 3 prints ".[3]", and
    // number 0 adds no brackets.
    expr(p, child(p, at, 0));
    PK_ID label = field(p, at, 1);
    YStreamPrintf(p.s, ".%s", label ? labelName(label) : "");
    if (uint32_t number = field(p, at, 2)) YStreamPrintf(p.s, "[%d]", static_cast<int>(number));
}

void rprintexprMember(Printer& p, uint16_t at) {
    expr(p, child(p, at, 0));
    YStreamPrintf(p.s, ".%s", labelName(field(p, at, 1)));
    // A member always prints its index from field 2, even when that field is zero.
    index(p, child(p, at, 2));
}

void fail(Printer& p, uint16_t at) {
    YStreamPuts(p.s, "fail(");
    // A zero target field leaves only the value, as in "fail(b)"; otherwise "fail(a := b)" is
    // printed.
    if (uint16_t target = child(p, at, 0)) {
        expr(p, target);
        YStreamPuts(p.s, " := ");
    }
    expr(p, child(p, at, 1));
    YStreamPuts(p.s, ")");
}

void rprintexprNode(Printer& p, uint16_t at, uint8_t kind) {
    switch (kind) {
    case YN_CONST: rprintexprConstant(p, at); break;
    case YN_THIS: YStreamPuts(p.s, "this"); break;
    case YN_ATTR:
    case YN_UATTR:
    case YN_IDXATTR:
    case YN_IDXUATTR: rprintexprAttribute(p, at, kind); break;
    case YN_UNARY:
        // The operator text carries its own spaces, so a unary minus on x prints "( - x)".
        YStreamPrintf(p.s, "(%s", operatorText(field(p, at, 0)));
        expr(p, child(p, at, 1));
        YStreamPuts(p.s, ")");
        break;
    case YN_BINARY:
        YStreamPuts(p.s, "(");
        expr(p, child(p, at, 1));
        YStreamPuts(p.s, operatorText(field(p, at, 0)));
        expr(p, child(p, at, 2));
        YStreamPuts(p.s, ")");
        break;
    case YN_BUILTIN: rprintexprBuiltin(p, at); break;
    case YN_CALL:
        expr(p, child(p, at, 1));
        arguments(p, at, 2, field(p, at, 0));
        break;
    case YN_NCHILD: rprintexprNamedChild(p, at); break;
    case YN_VAR: YStreamPuts(p.s, declName(p, child(p, at, 0))); break;
    case YN_FAIL: fail(p, at); break;
    // A pair met as an expression prints in brackets, the way an index does.
    case YN_PAIR: index(p, at); break;
    case YN_SETUP: YStreamPuts(p.s, "setup"); break;
    case YN_THISEVENT: YStreamPuts(p.s, "thisevent"); break;
    case YN_MEMBER: rprintexprMember(p, at); break;
    case YN_METHOD: method(p, at); break;
    case YN_SQLROW: YStreamPuts(p.s, "n"); break;
    case YN_CLIPBOARD: YStreamPuts(p.s, "clipboard"); break;
    // Kinds with no case print their number as a "?EXP#k?" marker, so the text stays readable.
    default: YStreamPrintf(p.s, "?EXP#%d?", static_cast<int>(kind)); break;
    }
}
} // namespace

void expr(Printer& p, uint16_t at) {
    uint8_t kind = kindAt(p, at);
    // A missing or partly outside node, or one below the depth limit, prints as a marker with its
    // raw kind byte, or 0 when the offset lies outside the tree.
    if (!kind || p.depth >= kDepthMax) {
        int raw = at && at < p.tree->length ? p.tree->bytes[at] : 0;
        YStreamPrintf(p.s, "?EXP#%d?", raw);
        return;
    }
    tellNode(p, at);
    bool failing = at == p.failing;
    if (failing) YStreamPuts(p.s, kRprintexprFailOn);
    // The depth is raised only around the dispatch, so every nested expr call sees the nesting it
    // sits in.
    ++p.depth;
    rprintexprNode(p, at, kind);
    --p.depth;
    if (failing) YStreamPuts(p.s, kRprintexprFailOff);
}

void index(Printer& p, uint16_t at) {
    // Anything but a pair is wrapped as one index; a zero offset has kind 0 and prints as
    // "[?EXP#0?]".
    if (kindAt(p, at) != YN_PAIR) {
        YStreamPuts(p.s, "[");
        expr(p, at);
        YStreamPuts(p.s, "]");
        return;
    }
    YStreamPuts(p.s, "[");
    expr(p, child(p, at, 0));
    YStreamPuts(p.s, ", ");
    expr(p, child(p, at, 1));
    YStreamPuts(p.s, "]");
}

} // namespace yrprint
