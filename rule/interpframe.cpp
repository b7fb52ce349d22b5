// The interpreter's frames: opening a frame for a rule call (limits, locals, the program
// counter at the body or the precondition), ending it (result check, string hand-back,
// locals release), the string arena, and the evaluation error report.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/slot.h"
#include "rule/interp_int.h"
#include "rule/rule.h"

using namespace yinterp;

YPcodeState YPcodeInterp;

char* yinterp::arenaAlloc(size_t size) {
    YPcodeState* st = &YPcodeInterp;
    if (!st->arena) st->arena = static_cast<char*>(YMemAlloc(YPCODE_ARENA));
    if (!st->arena || size > YPCODE_ARENA - st->arenaTop) return nullptr;
    char* at = st->arena + st->arenaTop;
    st->arenaTop += static_cast<uint32_t>(size);
    return at;
}

char* yinterp::arenaCopy(const char* text, size_t length) {
    YPcodeState* st = &YPcodeInterp;
    if (!st->arena) st->arena = static_cast<char*>(YMemAlloc(YPCODE_ARENA));
    if (!st->arena || length >= YPCODE_ARENA - st->arenaTop) return nullptr;
    char* at = st->arena + st->arenaTop;
    std::memmove(at, text, length); // the text may lie in the released part above
    at[length] = 0;
    st->arenaTop += static_cast<uint32_t>(length + 1);
    return at;
}

char YPcodeLastMessage[256];

int YPcodeError(YPcodeFrame* f, unsigned at, const char* format, ...) {
    char* message = YPcodeLastMessage;
    va_list list;
    va_start(list, format);
    std::vsnprintf(message, sizeof YPcodeLastMessage, format, list);
    va_end(list);
    if (f->silent || !YLogStream) return kEvalError;
    uint16_t node = 0;
    const YRuleCompiled* c = f->locked ? f->locked->rule.code : nullptr;
    const unsigned pc = at ? at : f->pc;
    if (c && c->source && pc < c->count) node = c->source[pc];
    YStreamPrintf(YLogStream, "\n\n***ERROR IN EVAL: %s\n", message);
    if (f->rule) YRulePrint(f->rule, YLogStream, node, 0, 0);
    return kEvalError;
}

namespace {

// Grows the locals array and sets every local to void.
bool clearLocals(YPcodeFrame* f, unsigned count) {
    if (count > f->localCapacity) {
        if (!YMemResize(&f->locals, count * sizeof(YValue))) return false;
        f->localCapacity = count;
    }
    return startLocals(f, count);
}

// The frame of a level, allocated with the next ones of its block when the level is first
// reached; null when out of memory.
YPcodeFrame* frameAt(YPcodeState* st, unsigned level) {
    if (YPcodeFrame* f = st->frames[level]) return f;
    const unsigned count = std::min(YPCODE_FRAME_BLOCK, YPCODE_LEVELS + 1 - level);
    auto* block = static_cast<YPcodeFrame*>(YMemCalloc(count * sizeof(YPcodeFrame)));
    if (!block) return nullptr;
    for (unsigned k = 0; k < count; ++k) st->frames[level + k] = &block[k];
    return block;
}

// A frame holds its rule locked while it runs, so that neither the rule nor its code can
// go while it (or a rule it called) runs. A frame of the rule that runs below it shares
// that frame's lock: its caller's when the rule calls itself, else (when the rule is
// locked so often that the object store's count would run out, in deep recursion through
// other rules) the lock of any open frame of the rule.
constexpr unsigned kLockLimit = 250;

// 0 or the error (reported on the caller).
int interpframeLockRule(YPcodeState* st, YPcodeFrame* f, YPcodeFrame* caller) {
    f->ownLock = false;
    f->locked = nullptr;
    if (caller->rule == f->rule && caller->locked) {
        f->locked = caller->locked;
        return 0;
    }
    if (void* object = YObjectLockBelow(f->rule, kLockLimit)) {
        f->locked = YRuleOf(object);
        if (!f->locked) {
            YObjectUnlock(f->rule, object);
            return YPcodeError(caller, 0, "function or rule required");
        }
        f->ownLock = true;
        return 0;
    }
    if (!YObjectIsLive(f->rule)) return YPcodeError(caller, 0, "function or rule required");
    for (unsigned k = st->level; k > 0; --k)
        if (st->frames[k]->rule == f->rule && st->frames[k]->locked) {
            f->locked = st->frames[k]->locked;
            return 0;
        }
    return YPcodeError(caller, 0, "rule is locked");
}
void unlockRule(YPcodeFrame* f) {
    if (f->ownLock) YObjectUnlock(f->rule, f->locked);
    f->ownLock = false;
    f->locked = nullptr;
}

// The result check of a frame that ended without an error.
int checkResult(YPcodeFrame* f) {
    if (!f->result) {
        if (f->expected != DT_void) return YPcodeError(f, 0, "bad type of return value");
        return 0;
    }
    if (f->state == YPF_NOPRE) *f->result = YValueInt(1, DT_boolean);
    if (!f->resultSet && f->state != YPF_NOPRE) *f->result = YValue{};
    if (!YPcodeAccept(f->result, f->expected)) return YPcodeError(f, 0, "bad type of return value");
    return 0;
}

} // namespace

int YPcodePushFrame(YPcodeState* st, PK_ID rule, uint32_t argc, YValue* args, PK_Type expected,
                    YValue* result, void* callerData, bool precondition, bool trace) {
    YPcodeFrame* caller = st->current;
    if (st->level >= YPCODE_LEVELS)
        return YPcodeError(caller, 0, "to many levels of rule recursion (%d)", YPCODE_LEVELS);
    YPcodeFrame* f = frameAt(st, st->level + 1u);
    if (!f) return YPcodeError(caller, 0, "cannot call rule: out of memory");
    f->rule = rule;
    if (int err = interpframeLockRule(st, f, caller)) {
        f->rule = 0;
        return err;
    }
    YRuleCompiled* c = f->locked->rule.code;
    if (!c || !c->count) {
        if (!YRuleCompile(rule)) {
            unlockRule(f);
            return YPcodeError(caller, 0, "cannot call rule: out of memory");
        }
        c = f->locked->rule.code;
    }
    startFrame(st, f, caller, argc, args, expected, result, callerData, trace);
    // Code is checked and prepared once, before it first runs (the compiler asks at once):
    // the dispatcher trusts its opcodes, instruction lengths, jump targets, pool indexes and
    // numbers.
    if (!c->checked) YPcodePrepare(c, f->locked->rule.argCount, f->locked->rule.localCount);
    if (c->checked != 1) {
        f->execDepth = 0;
        f->pc = 0;
        return YPcodePopFrame(st, YPcodeError(f, 0,
                                              c->checked ? "internal eval error"
                                                         : "cannot call rule: out of memory"));
    }
    f->words = c->words;
    f->steps = c->steps;
    if (traced(f)) YPcodeTraceCall(f);
    if (precondition) {
        f->pc = c->constraint;
        if (!c->constraint) {
            f->state = YPF_NOPRE;
            f->execDepth = 0;
        }
        return 0;
    }
    f->pc = c->entry;
    if (!clearLocals(f, f->locked->rule.localCount)) {
        f->execDepth = 0;
        return YPcodePopFrame(st, YPcodeError(f, 0, "cannot call rule: out of memory"));
    }
    return 0;
}

int YPcodePopFrame(YPcodeState* st, int code) {
    YPcodeFrame* f = st->current;
    if (!code) code = checkResult(f);
    if (!code && traced(f)) YPcodeTraceReturn(f);
    // The frame's strings go; the result and the strings assigned to output arguments are
    // handed back in the caller's part of the arena.
    st->arenaTop = f->arenaMark;
    if (!code && f->result) code = YPcodeKeepString(f, f->result); // into the caller's arena
    for (unsigned k = 0; k < f->argc && k < 8; ++k) {
        if (!(f->argOwned >> k & 1)) continue;
        YValue* a = &f->args[k];
        char* own = a->v.s;
        if (!code)
            code = YPcodeKeepString(f, a);
        else
            a->v.s = nullptr;
        YMemFree(own);
    }
    f->argOwned = 0;
    if (code && f->result && f->result->type == DT_string) *f->result = YValue{};
    for (unsigned k = 0; k < f->localCount; ++k)
        if (f->locals[k].type == DT_string) YMemFree(f->locals[k].v.s);
    f->localCount = 0;
    unlockRule(f);
    YPcodeFrame* caller = st->frames[st->level - 1];
    --st->level;
    st->current = caller;
    if (f->mode == 2 && st->level) caller->mode = 2;
    return code;
}
