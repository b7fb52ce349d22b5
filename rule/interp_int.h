// Inside the interpreter: the error code, the stack helpers and the string arena that the
// dispatcher, the operators, the value access and the calls share.
#pragma once

#include "file/error.h"
#include "file/file.h"
#include "object/core/slot.h"
#include "object/decl/ruletree.h"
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
    // A call of a rule by itself whose arguments are integer expressions of locals (runs of
    // GET local, QINT_POS k and ARITH +-*/%, each handed by PAR_n SELF in order): the call
    // opens no parameter entries while its steps run in the fast cases, as nothing else
    // reads them. Whatever runs in full in between finds them made as INICALL makes them.
    XOP_SELFCALL, // GET OBJVAL rule, INICALL n
    XOP_BAREPAR,  // PAR_n SELF of such a call
    XOP_BAREEXEC, // its EXECALL
    XOP_BAREFIN,  // its FINCALL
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
// Integer arithmetic and comparison, of the operators and of the combined instructions alike;
// false for what the operators report (division by zero, another operator).
inline bool intArith(unsigned op, int32_t a, int32_t b, int32_t* out) {
    const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
    switch (op) {
    case YOP_ADD: *out = wrap(ua + ub); return true;
    case YOP_SUB: *out = wrap(ua - ub); return true;
    case YOP_MUL: *out = wrap(ua * ub); return true;
    case YOP_DIV:
        if (b == 0) return false;
        *out = b == -1 ? wrap(0u - ua) : a / b; // the smallest integer stays itself
        return true;
    case YOP_MOD:
        if (b == 0) return false;
        *out = b == -1 ? 0 : a % b;
        return true;
    default: return false;
    }
}
inline bool intCompare(unsigned op, int32_t a, int32_t b, bool* out) {
    switch (op) {
    case YOP_LESS: *out = a < b; return true;
    case YOP_LESSEQ: *out = a <= b; return true;
    case YOP_EQ: *out = a == b; return true;
    case YOP_NE: *out = a != b; return true;
    case YOP_GREATER: *out = a > b; return true;
    case YOP_GREATEREQ: *out = a >= b; return true;
    default: return false;
    }
}

inline bool isObject(PK_Type t) {
    return YTypeIsObject(t);
}

// --- frames (rule/interpframe.cpp) ---------------------------------------------------------

// Whether a frame writes trace lines at its start and end.
inline bool traced(const YPcodeFrame* f) {
    return f->trace && YTraceStream;
}

// Sets what a call's frame starts with: the call (its own rule and lock are set already),
// what it takes over from its caller, an empty execution stack but for the frame's base
// entry, and every state field at its start value. The frame becomes the current one.
inline void startFrame(YPcodeState* st, YPcodeFrame* f, const YPcodeFrame* caller, uint32_t argc,
                       YValue* args, PK_Type expected, YValue* result, void* callerData,
                       bool trace) {
    f->args = args;
    f->result = result;
    f->callerData = callerData;
    f->self = caller->self;
    f->module = YIdModuleObject(f->rule);
    f->argc = argc;
    f->arenaMark = st->arenaTop;
    f->mode = caller->mode == 2 ? 2 : 1;
    f->expected = expected;
    f->trace = trace;
    f->silent = caller->silent;
    f->state = YPF_RUNNING;
    f->resultSet = false;
    f->argOwned = 0;
    f->inherited = false;
    f->sqlMode = YPCODE_NO_SQL;
    f->handlers = 0;
    f->callHead = 0;
    f->error = 0;
    f->sqlExtra = 0;
    f->valueDepth = 0;
    f->execDepth = 1;
    f->execBase = 0;
    f->paramDepth = 0;
    f->bareCall = false;
    f->localCount = 0;
    f->exec[0] = YPcodeExec{0, 0, 0, 0, st->arenaTop};
    ++st->level;
    st->current = f;
}

// Sets every local of a frame to void; false when there is no room for them.
inline bool startLocals(YPcodeFrame* f, unsigned count) {
    if (count > f->localCapacity) return false;
    for (unsigned k = 0; k < count; ++k) f->locals[k] = YValue{};
    f->localCount = static_cast<uint16_t>(count);
    return true;
}

// A call of the running frame's own rule from the dispatcher, when nothing of the full
// call (YPcodePushFrame) applies: a frame that is allocated and has room for the locals, no
// trace. The callee shares the caller's lock and code (which runs, so it was compiled and
// checked), and starts at the code's entry with the n arguments above its callee value,
// which takes the result. The new frame, or null when the full call must be made.
inline YPcodeFrame* enterOwnRule(YPcodeState* st, YPcodeFrame* caller, unsigned n, YValue* callee) {
    if (st->level >= YPCODE_LEVELS || traced(caller)) return nullptr;
    YPcodeFrame* f = st->frames[st->level + 1];
    const YRulePart& r = caller->locked->rule;
    if (!f || r.localCount > f->localCapacity) return nullptr;
    f->rule = caller->rule;
    f->locked = caller->locked;
    f->words = caller->words;
    f->steps = caller->steps;
    f->ownLock = false;
    startFrame(st, f, caller, n, callee + 1, DT_anyvalue, callee, caller->callerData, false);
    startLocals(f, r.localCount);
    f->pc = r.code->entry;
    return f;
}

// Ends the current frame after a run without an error, when nothing of the full end
// (YPcodePopFrame) applies: a result that needs no check and holds no string, no output
// argument or local holding a string of its own, and no trace. Its caller becomes the
// current frame. False when the full end must run.
inline bool endPlainFrame(YPcodeState* st, YPcodeFrame* f) {
    YValue* result = f->result;
    if (f->error || !result || f->state != YPF_RUNNING || f->argOwned || traced(f)) return false;
    if (!f->resultSet) *result = YValue{};
    if (result->type == DT_string || (result->type != f->expected && f->expected != DT_anyvalue))
        return false;
    for (unsigned k = 0; k < f->localCount; ++k)
        if (f->locals[k].type == DT_string) return false;
    st->arenaTop = f->arenaMark;
    f->localCount = 0;
    if (f->ownLock) YObjectUnlock(f->rule, f->locked); // a rule deleted while it ran goes now
    f->ownLock = false;
    f->locked = nullptr;
    YPcodeFrame* caller = st->frames[st->level - 1];
    --st->level;
    st->current = caller;
    if (f->mode == 2 && st->level) caller->mode = 2;
    return true;
}

// A reference to a `link` becomes one to the object behind it (and takes its datatype), the
// link's import connected first when the link has none yet; anything else stays. An error
// (reported) when the link still has nothing behind it. Value access, assignment, operators,
// calls and the object builtins all see through links here.
int followLink(YPcodeFrame* f, YValue* v);

} // namespace yinterp
