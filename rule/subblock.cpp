// The host variables of an `exec sql` statement: each has a sub-block after the SQL
// instruction (its place's store, or its expression), which the SQL binding runs while the
// statement runs, to read the variable's value or to deliver one to it. A sub-block runs in
// the frame of its rule, on an execution-stack entry of its own, and ends at its SQLSUB.
// Also the rule debugger's stop point.
#include "file/error.h"
#include "rule/debug/debug.h"
#include "rule/interpstep.h"

using namespace yinterp;

bool YPcodeBreakRequest = false;

int YPcodeRunSubBlock(YPcodeState* st, uint64_t n, YValue* result, unsigned mode, uint32_t extra) {
    YPcodeFrame* f = st->level ? st->current : nullptr;
    if (!f || !f->locked || !f->locked->rule.code) return 0;
    const YRuleCompiled* c = f->locked->rule.code;
    const unsigned pc = f->pc;
    if (pc >= c->count || YPcodeOp(c->words[pc]) != YOP_SQL) return 0;
    // The table word of host variable n; its store lies between the table and the words
    // where the statement goes on.
    const unsigned count = YPcodeOperand(c->words[pc]);
    const unsigned start = n >= 1 && n <= count ? c->words[pc + 2 + n] : 0;
    if (start <= pc + 2 + count || start >= c->words[pc + 2]) {
        YPcodeError(f, 0, "exec sql: no host variable %llu", static_cast<unsigned long long>(n));
        return 0;
    }
    if (f->execDepth >= YPCODE_STACK) {
        YPcodeError(f, 0, "internal execution stack overflow");
        return 0;
    }
    const uint16_t base = f->execBase, depth = f->execDepth;
    const uint16_t values = f->valueDepth, params = f->paramDepth;
    const uint32_t arena = st->arenaTop;
    const uint8_t savedMode = f->sqlMode;
    const uint32_t savedExtra = f->sqlExtra;
    YValue* const savedResult = f->result;
    f->sqlMode = static_cast<uint8_t>(mode ? 1 : 0);
    f->sqlExtra = extra;
    f->result = result;
    pushExec(st, f, pc, 0);
    f->execBase = depth; // the run ends when the sub-block's entry is gone
    f->pc = static_cast<uint16_t>(start);
    YPcodeRun(st);
    if (st->current != f || f->execDepth != depth)
        YInternalError("rule/neweval", __LINE__, "sub-block left the execution stack");
    f->valueDepth = values;
    f->paramDepth = params;
    f->pc = static_cast<uint16_t>(pc);
    st->arenaTop = arena;
    f->execBase = base;
    f->sqlMode = savedMode;
    f->sqlExtra = savedExtra;
    f->result = savedResult;
    return 1;
}

int YPcodeSqlStore(YPcodeState* st, YPcodeFrame* f, unsigned kind) {
    if (f->sqlMode == YPCODE_NO_SQL) return YPcodeError(f, 0, "internal eval error");
    int err = 0;
    if (kind == YAK_SELF) { // an input expression: its value (it takes none)
        if (f->valueDepth < 1) return YPcodeError(f, 0, "internal eval error");
        if (f->result && f->sqlMode == 0) *f->result = *top(f);
        --f->valueDepth;
    } else if (f->sqlMode == 0) { // the statement reads the variable
        if ((err = YPcodeGet(f, kind))) return err;
        if (f->result) *f->result = *top(f);
        --f->valueDepth;
    } else if (f->result && f->result->type != DT_void) { // a value delivered to it
        if ((err = YPcodeSetValue(f, kind, f->result))) return err;
    } else { // nothing delivered: the place's operands go
        f->valueDepth = static_cast<uint16_t>(f->valueDepth - YPcodePlaceOperands(kind));
    }
    popExec(st, f); // the sub-block ends
    return 0;
}

int YPcodeDebugHook(YPcodeState* st) {
    return YDebugBreak(st);
}
