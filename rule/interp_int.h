// Inside the interpreter: the error code, the stack helpers and the string arena that the
// dispatcher, the operators, the value access and the calls share.
#pragma once

#include "file/error.h"
#include "rule/interp.h"

namespace yinterp {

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
