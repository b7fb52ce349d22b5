// Inside the interpreter: the error code, the stack helpers and the string arena that the
// dispatcher, the operators, the value access and the calls share.
#pragma once

#include "file/error.h"
#include "rule/interp.h"

namespace yinterp {

// Combined instructions of the dispatcher (entries of YRuleCompiled::steps above the
// opcodes): each runs a common sequence of instructions in one step when its operands are
// integers and its places arguments or locals, and otherwise runs the sequence's first
// instruction alone. A local place is ARG_0..7 or VAR_0..7.
enum FastOp : uint8_t {
    XOP_END = YOP_COUNT, // past the last instruction: the code ran off its end
    XOP_GQARITH,         // GET local, QINT_POS k, ARITH op
    XOP_QARITH,          // QINT_POS k, ARITH op
    XOP_GARITH,          // GET local, ARITH op
    XOP_QCOMPJ,          // QINT_POS k, COMP op, JMP_F/JMP_T target
    XOP_COMPJ,           // COMP op, JMP_F/JMP_T target
    XOP_SETPOP,          // SET local, PP_POP
    XOP_FORL,            // SETFOR local, FOR_1 target
    XOP_GETL,            // GET local
    XOP_SETL,            // SET local
    XOP_POPGOTO,         // PP_POP, GOTO target (when the block ends right before the GOTO)
    XOP_PUSHGETL,        // PP_PUSH target, GET local
    XOP_PUSHGQARITH,     // PP_PUSH target, GET local, QINT_POS k, ARITH op
    XOP_ARITHQ,          // ARITH op, QINT_POS k, ARITH op
    XOP_QARITHSETPOP,    // QINT_POS k, ARITH op, SET local, PP_POP
    XOP_GETCALL,         // GET OBJVAL rule, INICALL (a call's start)
    XOP_PAREXEC,         // PAR_n SELF, EXECALL (a call's last argument and the call)
    // The same PP_PUSH starts of a statement that stores an integer expression (a run of
    // GET local, QINT_POS k and ARITH +-*/%) in a local: PP_PUSH, the run, SET local, PP_POP
    // (the block's target right after it). No step of it can end the statement without
    // running in full, so its block opens only then (see YPcodeRun).
    XOP_LAZYPUSH,     // PP_PUSH target
    XOP_LAZYGETL,     // as XOP_PUSHGETL
    XOP_LAZYGQARITH,  // as XOP_PUSHGQARITH
    XOP_GQCOMPJ,      // GET local, QINT_POS k, COMP op, JMP_F/JMP_T target
    XOP_GQACOMPJ,     // GET local, QINT_POS k, ARITH op, QINT_POS m, COMP op, JMP_F/JMP_T
    XOP_PUSHGQCOMPJ,  // PP_PUSH target, then as XOP_GQCOMPJ
    XOP_PUSHGQACOMPJ, // PP_PUSH target, then as XOP_GQACOMPJ
    XOP_ARITHQSETPOP, // ARITH op, QINT_POS k, ARITH op, SET local, PP_POP
    XOP_GQASTMT,      // PP_PUSH target, GET local, QINT_POS k, ARITH op, SET local, PP_POP
    XOP_COUNT
};
static_assert(XOP_COUNT <= 256);

inline bool isLocalPlace(unsigned kind) {
    return kind >= YAK_ARG_0 && kind < YAK_VAR_0 + 8;
}

constexpr PK_ErrorCode kEvalError = YErrorCode(YE_EvalError, YSEV_E);
static_assert(kEvalError == 1018);

inline int push(YPcodeFrame* f, const YValue& v) {
    if (f->valueDepth >= YPCODE_STACK) return YPcodeError(f, 0, "internal value stack overflow");
    f->values[f->valueDepth++] = v;
    return 0;
}
inline YValue* top(YPcodeFrame* f, unsigned below = 0) {
    return &f->values[f->valueDepth - 1 - below];
}
// The extra word k (1 or 2) of the instruction at the program counter.
inline unsigned word(const YPcodeFrame* f, unsigned k) {
    return f->locked->rule.code->words[f->pc + k];
}
inline const YRuleCompiled* code(const YPcodeFrame* f) {
    return f->locked->rule.code;
}
// Copies bytes into the arena with a terminating zero; null when it is full.
char* arenaCopy(const char* text, size_t length);
// Room for size bytes in the arena; null when it is full.
char* arenaAlloc(size_t size);
// Wrap-around integer arithmetic without undefined behaviour.
inline int32_t wrap(uint32_t u) {
    return static_cast<int32_t>(u);
}
inline bool isObject(PK_Type t) {
    return YTypeIsObject(t);
}

} // namespace yinterp
