// The rule compiler's expressions: constants, attribute and child access, variables,
// operators and builtin calls; the store form of assignable nodes and the arguments of
// calls.
#include <cstdlib>

#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/compile_int.h"

using namespace ycomp;

namespace {

// Once c->depth passes this limit, expression marks the compilation failed and too big rather than
// recursing further.
constexpr unsigned kCompexprDepthMax = 1000; // nesting of expressions and statements

// Picks the shortest encoding a constant allows; only what fits no inline form takes a slot in the
// constant pool.
void compexprConstant(YRuleCompiler* c, uint16_t node, bool asReference) {
    const auto type = static_cast<PK_Type>(field(c, node, 0));
    const uint32_t payload = field(c, node, 1);
    const auto i = static_cast<int32_t>(payload);
    // Negating in long long keeps the most negative 32-bit integer from overflowing.
    const long long magnitude = std::llabs(static_cast<long long>(i));
    if (type == DT_void) return emit(c, YOP_NOTHING, 0, node);
    if (type == DT_boolean) return emit(c, payload ? YOP_TRUE : YOP_FALSE, 0, node);
    // For example, -200 has magnitude 200 and becomes QINT_NEG with 200 as the operand.
    if (type == DT_integer && magnitude <= 255)
        return emit(c, i < 0 ? YOP_QINT_NEG : YOP_QINT_POS, static_cast<unsigned>(magnitude), node);
    // For example, 1000 becomes INT_POS with 1000 in the second word, while 70000 exceeds 0xFFFF
    // and goes to the pool.
    if (type == DT_integer && magnitude <= 0xFFFF)
        return emitWord(c, i < 0 ? YOP_INT_NEG : YOP_INT_POS, 0, static_cast<uint32_t>(magnitude),
                        node);
    // Only an attribute without module bits whose number fits one word is inline; any other
    // attribute goes to the pool.
    if (type == DT_attribute && !YIdModuleBits(payload) && payload <= 0xFFFF)
        return emitWord(c, YOP_ATTR, 0, payload, node);
    // The null object has its own opcode and uses no pool slot.
    if (YTypeIsObject(type) && !payload) return emit(c, YOP_OBJNULL, 0, node);
    // An object constant is read for its value unless the caller wants the reference, as `.self`
    // does.
    const unsigned access = YTypeIsObject(type) && !asReference ? YAK_OBJVAL : YAK_CONST;
    const uint16_t index = YRuleConstant(c, type, payload);
    emitWord(c, YOP_GET, access, index, node);
}

// The access kind and word of a variable reference (ARG_i, VAR_i or VAR_N + index).
void compexprVariable(YRuleCompiler* c, uint16_t node, unsigned op) {
    // A parameter index is masked to 0..7, locals 0..7 get their own access kind, and a higher
    // local uses VAR_N with the index in the next word: local 12 emits VAR_N, then 12.
    YRuleDecl decl{};
    if (!YRuleDeclAt(c->tree, child(c, node, 0), &decl)) return emit(c, YOP_ERROR, 0, node);
    if (decl.kind == YN_PARAM) return emit(c, op, YAK_ARG_0 + (decl.index & 7), node);
    if (decl.index < 8) return emit(c, op, YAK_VAR_0 + decl.index, node);
    emitWord(c, op, YAK_VAR_N, decl.index, node);
}

// The label word of a member or named child: the label's number in the rule's module.
uint32_t labelWord(YRuleCompiler* c, uint16_t node) {
    return YIdObject(field(c, node, 1));
}

// Attribute, indexed attribute, their user-defined forms, named child and member: the
// operands, then the opcode with the place's access kind.
bool compexprPlace(YRuleCompiler* c, uint16_t node, unsigned op) {
    // Returns false for a node that is not a place. YRuleCompileStore then answers 0 and
    // YRuleCompileArg evaluates the node as an expression.
    switch (kindOf(c, node)) {
    case YN_ATTR:
    case YN_UATTR:
        expression(c, child(c, node, 1), false);
        emitWord(c, op, kindOf(c, node) == YN_ATTR ? YAK_ATTR : YAK_ATTR2, field(c, node, 0), node);
        return true;
    case YN_IDXATTR:
    case YN_IDXUATTR:
        // The index (child 2) is compiled before the object (child 1), the order the IDXATTR
        // access kinds take from the stack.
        expression(c, child(c, node, 2), false);
        expression(c, child(c, node, 1), false);
        emitWord(c, op, kindOf(c, node) == YN_IDXATTR ? YAK_IDXATTR : YAK_IDXATTR2,
                 field(c, node, 0), node);
        return true;
    case YN_NCHILD:
        expression(c, child(c, node, 0), false);
        // A nonzero index adds a third word after the opcode's pair: NCHILD_I, the label, then the
        // index.
        if (const uint32_t index = field(c, node, 2)) {
            emitWord(c, op, YAK_NCHILD_I, labelWord(c, node), node);
            YRuleEmit(c, static_cast<YPcodeWord>(index), node);
        } else {
            emitWord(c, op, YAK_NCHILD, labelWord(c, node), node);
        }
        return true;
    case YN_MEMBER:
        expression(c, child(c, node, 0), false);
        // A member without an index pushes NOTHING, so the MEMBER access always finds two
        // operands.
        if (const uint16_t index = child(c, node, 2))
            expression(c, index, false);
        else
            emit(c, YOP_NOTHING, 0, node);
        emitWord(c, op, YAK_MEMBER, labelWord(c, node), node);
        return true;
    case YN_VAR: compexprVariable(c, node, op); return true;
    default: return false;
    }
}

bool isSelf(YRuleCompiler* c, uint16_t node) {
    return kindOf(c, node) == YN_ATTR && field(c, node, 0) == YA_self;
}

void binary(YRuleCompiler* c, uint16_t node) {
    const uint32_t op = field(c, node, 0);
    expression(c, child(c, node, 1), false);
    expression(c, child(c, node, 2), false);
    // Bits 3 to 5 of the operator code choose the family, and the full code becomes the operand.
    // For example, 0x12 masks to 0x10 and emits COMP 0x12; a code whose bits match no family emits
    // ERROR.
    switch (op & 0x38) {
    case 0x08: return emit(c, YOP_ARITH, op, node);
    case 0x10: return emit(c, YOP_COMP, op, node);
    case 0x18: return emit(c, YOP_LOGIC, op, node);
    default: return emit(c, YOP_ERROR, 0, node);
    }
}

void compexprBuiltin(YRuleCompiler* c, uint16_t node) {
    const uint32_t count = field(c, node, 0);
    // Only 0 to 8 arguments have a BUILTIN_n opcode. Three arguments emit BUILTIN_0 + 3 with the
    // builtin number as operand.
    if (count > 8) return emit(c, YOP_ERROR, 0, node);
    for (unsigned k = 0; k < count; ++k) expression(c, child(c, node, 2 + k), false);
    emit(c, YOP_BUILTIN_0 + count, field(c, node, 1), node);
}

// A failure block: true on the stack when the statement failed, false otherwise.
void failure(YRuleCompiler* c, uint16_t node) {
    const uint16_t push = here(c);
    // The second word of FAIL_PUSH is patched below with the address just after FAIL_POP.
    emitWord(c, YOP_FAIL_PUSH, 0, 0, node);
    expression(c, child(c, node, 1), false);
    const uint16_t target = child(c, node, 0);
    // The value is stored into the target when the target is a place; otherwise it is dropped, so
    // only the failure flag remains.
    if (!target || !YRuleCompileStore(c, target, YOP_SET)) emit(c, YOP_POP, 1, node);
    emit(c, YOP_FAIL_POP, 0, node);
    patch(c, push + 1, here(c));
}

void compexprNode(YRuleCompiler* c, uint16_t at, bool asReference) {
    switch (kindOf(c, at)) {
    case YN_CONST: return compexprConstant(c, at, asReference);
    case YN_THIS: return emit(c, YOP_THIS, 0, at);
    case YN_ATTR:
        // `.self` compiles its object operand as a reference, giving the object itself instead of
        // reading an attribute.
        if (isSelf(c, at)) return expression(c, child(c, at, 1), true);
        compexprPlace(c, at, YOP_GET);
        return;
    case YN_UATTR:
    case YN_IDXATTR:
    case YN_IDXUATTR:
    case YN_NCHILD:
    case YN_MEMBER:
    case YN_VAR: compexprPlace(c, at, YOP_GET); return;
    case YN_UNARY:
        expression(c, child(c, at, 1), false);
        return emit(c, YOP_UNARY, field(c, at, 0), at);
    case YN_BINARY: return binary(c, at);
    case YN_BUILTIN: return compexprBuiltin(c, at);
    case YN_CALL: return callExpr(c, at);
    case YN_FAIL: return failure(c, at);
    case YN_PAIR:
        expression(c, child(c, at, 0), false);
        expression(c, child(c, at, 1), false);
        return emit(c, YOP_INDEX, 0, at);
    case YN_SETUP: return emit(c, YOP_SETUP, 0, at);
    case YN_THISEVENT: return emit(c, YOP_THISEV, 0, at);
    case YN_METHOD: return methodCall(c, at);
    case YN_SQLROW: return emit(c, YOP_N, 0, at);
    case YN_CLIPBOARD: return emit(c, YOP_CLIPBOARD, 0, at);
    default: return emit(c, YOP_ERROR, 0, at);
    }
}

} // namespace

void ycomp::expression(YRuleCompiler* c, uint16_t at, bool asReference) {
    if (c->failed) return;
    // The depth is raised before the check and lowered on both paths, so it stays balanced. After
    // a failure, every later call returns at once.
    if (++c->depth > kCompexprDepthMax) {
        c->failed = c->tooBig = true;
    } else {
        compexprNode(c, at, asReference);
    }
    --c->depth;
}

uint16_t YRuleCompileNode(YRuleCompiler* c, uint16_t at, int asReference) {
    // Returns the address of the node's first word, whatever kind of code the node produced.
    const uint16_t start = here(c);
    const uint8_t kind = kindOf(c, at);
    if (YRuleStatementKind(kind))
        statements(c, at);
    else if (kind == YN_LOCAL || kind == YN_PARAM)
        declarations(c, at);
    else
        expression(c, at, asReference != 0);
    return start;
}

int YRuleCompileStore(YRuleCompiler* c, uint16_t at, unsigned op) {
    // A constant is a store target only when it is an object, addressed by value from the pool.
    // Any other constant answers 0, so the caller can fall back, as sqlStatement does.
    if (kindOf(c, at) == YN_CONST) {
        const auto type = static_cast<PK_Type>(field(c, at, 0));
        if (!YTypeIsObject(type)) return 0;
        emitWord(c, op, YAK_OBJVAL, YRuleConstant(c, type, field(c, at, 1)), at);
        return 1;
    }
    return compexprPlace(c, at, op) ? 1 : 0;
}

void YRuleCompileArg(YRuleCompiler* c, uint16_t at, unsigned i) {
    // The argument position picks one of eight PAR opcodes.
    const unsigned op = YOP_PAR_0 + (i & 7);
    if (kindOf(c, at) == YN_CONST) {
        const auto type = static_cast<PK_Type>(field(c, at, 0));
        const uint16_t index = YRuleConstant(c, type, field(c, at, 1));
        return emitWord(c, op, YTypeIsObject(type) ? YAK_OBJVAL : YAK_CONST, index, at);
    }
    // For `.self`, the object reference itself is pushed and passed as SELF.
    if (isSelf(c, at)) {
        expression(c, child(c, at, 1), true);
        return emit(c, op, YAK_SELF, at);
    }
    // A place hands its own access kind to the PAR opcode; any other expression is computed onto
    // the stack and passed as SELF.
    if (compexprPlace(c, at, op)) return;
    expression(c, at, false);
    emit(c, op, YAK_SELF, at);
}
