// Inside the rule compiler: the context that rule/compile*.cpp share while a rule's tree is
// turned into p-code. Nothing else includes this header.
#pragma once

#include <cstdint>

#include "object/decl/rule.h"
#include "rule/pcode.h"
#include "rule/rule.h"

struct YRuleCompiler {
    PK_ID rule;
    YRuleObject* object;
    const YRuleTree* tree;
    YRuleCompiled* code;
    uint8_t* argFlags; // the new flag bytes, installed with the code
    uint8_t* localFlags;
    bool debug;     // BREAK at each statement and before each return
    bool failed;    // memory ran out or the code grew too big: the code is dropped
    bool tooBig;    // the code passed 65,535 words or the tree nests too deep
    unsigned depth; // nesting of the node being compiled
};

// Whether a node kind is a statement (it links the next statement in its first field).
bool YRuleStatementKind(uint8_t kind);
// Appends one word and its source node; 0 when memory runs out (the compile then fails).
int YRuleEmit(YRuleCompiler* c, YPcodeWord word, uint16_t source);
// Compiles a node: a statement with the statements linked after it, or an expression (an
// object constant as a reference with asReference). The word index where its code begins.
uint16_t YRuleCompileNode(YRuleCompiler* c, uint16_t node, int asReference);
// The pool index of a constant, shared with an equal one.
uint16_t YRuleConstant(YRuleCompiler* c, PK_Type type, uint32_t payload);
// The store form of a target node with the access kind in the opcode's operand byte (SET,
// SETFOR, SQLSUB); 0 when the node cannot be assigned (nothing emitted).
int YRuleCompileStore(YRuleCompiler* c, uint16_t node, unsigned opcode);
// Argument i of a call in preparation: the place when the node is assignable, else its value.
void YRuleCompileArg(YRuleCompiler* c, uint16_t node, unsigned i);

namespace ycomp {
constexpr const char* kModule = "rule/compile";

inline uint8_t kindOf(const YRuleCompiler* c, uint16_t node) {
    return node && node < c->tree->length ? c->tree->bytes[node] : 0;
}
inline uint32_t field(const YRuleCompiler* c, uint16_t node, unsigned k) {
    return YRuleNodeField(c->tree, node, k);
}
inline uint16_t child(const YRuleCompiler* c, uint16_t node, unsigned k) {
    return static_cast<uint16_t>(field(c, node, k));
}
inline uint16_t here(const YRuleCompiler* c) {
    return c->code->count;
}
inline void emit(YRuleCompiler* c, unsigned op, unsigned operand, uint16_t source) {
    YRuleEmit(c, YPcodeMake(op, operand), source);
}
// An opcode followed by one extra word.
inline void emitWord(YRuleCompiler* c, unsigned op, unsigned operand, uint32_t word,
                     uint16_t source) {
    YRuleEmit(c, YPcodeMake(op, operand), source);
    YRuleEmit(c, static_cast<YPcodeWord>(word), source);
}
// Sets the word at an index (a jump target emitted before its place was known).
inline void patch(YRuleCompiler* c, uint16_t at, uint16_t value) {
    if (!c->failed && at < c->code->count) c->code->words[at] = value;
}

// Statements (compstmt.cpp), calls, methods and SQL (compcall.cpp).
void statements(YRuleCompiler* c, uint16_t first);
void declarations(YRuleCompiler* c, uint16_t first);
void callExpr(YRuleCompiler* c, uint16_t node);
void callStatement(YRuleCompiler* c, uint16_t node);
void methodCall(YRuleCompiler* c, uint16_t node);
void sqlStatement(YRuleCompiler* c, uint16_t node);
// An expression (compexpr.cpp).
void expression(YRuleCompiler* c, uint16_t node, bool asReference);
// The opening and closing words of a statement: PP_PUSH with its target patched by close.
uint16_t open(YRuleCompiler* c, uint16_t node);
void close(YRuleCompiler* c, uint16_t opened, uint16_t node);
} // namespace ycomp
