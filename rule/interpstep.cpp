// One instruction in full: every opcode with its checks and error reports. The dispatch
// loop runs the common instructions itself when their operands allow and hands the rest,
// and whatever needs a report, to this.
#include <utility>

#include "file/ffao.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/clipboard.h"
#include "object/core/modsvc.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thisev.h"
#include "rule/event/event.h"
#include "rule/interpstep.h"

using namespace yinterp;

namespace {

// The value of one of the engine's standard objects (`setup`, `clipboard`, `thisevent`).
YValue standardObject(PK_ID id) {
    return id ? YValueId(id, YObjectDatatype(id)) : YValueId(0);
}

// Code that the check let through but that does not hold together (an instruction that
// finds too few values on the stack, YOP_ERROR): the internal error.
[[gnu::cold, gnu::noinline]] int internalError(YPcodeFrame* f) {
    return YPcodeError(f, 0, "internal eval error");
}

// The guard of every instruction that takes n values from the stack: 0 when they are there,
// else the internal error (the instruction then ends through the one error exit of `step`).
[[nodiscard]] inline int guard(YPcodeFrame* f, unsigned n) {
    return f->valueDepth >= n ? 0 : internalError(f);
}

// Reorders (init, final[, step]) to ([step,] final, current) and pushes the loop flag.
int iniFor(YPcodeFrame* f, bool stepped) {
    const unsigned n = stepped ? 3 : 2;
    if (int err = guard(f, n)) return err;
    YValue* v = top(f, n - 1);
    for (unsigned k = 0; k < n; ++k)
        if (v[k].type != DT_integer)
            return YPcodeError(f, 0,
                               stepped ? "bad type(s) of init, final and/or step value"
                                       : "bad type(s) of init and/or final value");
    if (stepped) {
        const YValue init = v[0];
        v[0] = v[2];
        v[2] = init;
    } else {
        std::swap(v[0], v[1]);
    }
    return push(f, YValueInt(1, DT_boolean));
}

// An SQL statement's text in the rule's string pool ("" when the offset is outside it).
const char* sqlText(const YPcodeFrame* f, unsigned offset) {
    const YRuleStrings& pool = f->locked->rule.strings;
    if (!pool.bytes || offset >= pool.length) return "";
    for (unsigned k = offset; k < pool.length; ++k)
        if (!pool.bytes[k]) return pool.bytes + offset;
    return ""; // not ended inside the pool
}

// A stop point of the rule debugger: a break requested from outside, a counted stop or a
// stepping frame asks the debugger, whose answer (unless 5) becomes the frame's mode while
// the outer frames run on normally.
void debugStop(YPcodeState* st, YPcodeFrame* f, unsigned operand) {
    if (!YRuleDebugLink) return;
    if (YPcodeBreakRequest) {
        YPcodeBreakRequest = false;
        f->mode = 2;
    } else if (operand == 0 && f->mode != 2 && f->mode != 3) {
        return;
    }
    const int answer = YPcodeDebugHook(st);
    if (answer == 5) return;
    f->mode = static_cast<uint16_t>(answer);
    for (unsigned k = 1; k < st->level; ++k) st->frames[k]->mode = 1;
}

// Holds a builtin's argument against its declared datatype: the same datatype, or anyvalue;
// a text object stands for its string in the current language, a null object for an
// attribute, and an object reference includes the unresolved references.
bool acceptArgument(YValue* v, uint8_t declared) {
    if (declared == DT_anyvalue || v->type == declared) return true;
    switch (declared) {
    case DT_string:
        if (v->type != DT_text) return false;
        *v = YValueStr(v->v.id ? YTextGetString(v->v.id) : nullptr);
        return true;
    case DT_attribute:
        if (!isObject(v->type) || v->v.id) return false;
        *v = YValueInt(0, DT_attribute);
        return true;
    case DT_instance: return isObject(v->type) || v->type == DT_pending || v->type == DT_deferred;
    default: return false;
    }
}

// A builtin call with n arguments on the value stack: the count and the arguments are held
// against the signature before the handler runs; a traced builtin opens a trace level with
// its arguments and closes it with its result, which replaces the arguments.
int interpstepBuiltin(YPcodeFrame* f, unsigned number, unsigned n) {
    if (int err = guard(f, n)) return err;
    YValue* args = f->values + (f->valueDepth - n);
    const YBuiltinInfo* info = number < YBUILTIN_ROWS ? &YBuiltinInfoTable[number] : nullptr;
    if (info && number) {
        if (n < info->min || n > info->max) return YPcodeError(f, 0, "bad argcount");
        for (unsigned k = 0; k < n; ++k) {
            const bool text = args[k].type == DT_text;
            if (!acceptArgument(&args[k], info->argType[k]))
                return YPcodeError(f, 0, "bad type of parameter %d", k + 1);
            // a text's string may change with the next text asked for: the call keeps a copy
            if (text && args[k].type == DT_string)
                if (int err = YPcodeKeepString(f, &args[k])) return err;
        }
    }
    const bool traced = info && info->trace && f->trace && YTraceStream;
    if (traced) {
        YTrace(YT_BC | YT_OPEN, "%s (", YBuiltinName(number));
        for (unsigned k = 0; k < n; ++k) YTrace(YT_CONT, k ? ", $V" : "$V", &args[k]);
        YTrace(YT_CONT | YT_CLOSE, ")");
    }
    YValue result;
    const int err = YPcodeServe.builtin(f, number, n, args, &result);
    if (traced) YTrace(YT_BR, "%s = $V", YBuiltinName(number), &result);
    if (err) return err;
    f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
    return push(f, result);
}

} // namespace

void yinterp::unwind(YPcodeState* st, YPcodeFrame* f, int err) {
    f->bareCall = false; // the call's FINCALL is left behind
    for (;;) {
        if (!f->error) f->error = err;
        if (f->execDepth <= f->execBase) return;
        const YPcodeExec e = f->exec[--f->execDepth];
        if (f->execDepth <= f->execBase) return;
        f->valueDepth = e.valueDepth;
        f->paramDepth = e.paramDepth;
        while (f->callHead && f->callHead - 1 >= f->paramDepth)
            f->callHead = f->params[f->callHead - 1].previous;
        st->arenaTop = e.arenaMark;
        f->pc = e.target;
        if (e.kind != 1) return;
        f->error = 0;
        --f->handlers;
        if (!(err = push(f, YValueInt(1, DT_boolean)))) return;
    }
}

int yinterp::step(YPcodeState* st, YPcodeFrame* f, unsigned pc) {
    const YRuleCompiled* c = f->locked->rule.code;
    const YPcodeWord* w = c->words + pc; // the instruction and its extra words
    const unsigned op = YPcodeOp(w[0]), operand = YPcodeOperand(w[0]);
    unsigned next = pc + c->steps[pc].size;
    int err = 0;
    f->pc = static_cast<uint16_t>(pc);
    switch (op) {
    case YOP_NOP: break;
    case YOP_BREAK: debugStop(st, f, operand); break;
    case YOP_INIFOR:
    case YOP_INIFOR_1: err = iniFor(f, op == YOP_INIFOR); break;
    case YOP_SETFOR:
        if ((err = guard(f, 2))) break;
        err = YPcodeSet(f, operand, 1);
        break;
    case YOP_FOR:
    case YOP_FOR_N:
    case YOP_FOR_1:
    case YOP_FOR_1_N: {
        const bool stepped = op == YOP_FOR || op == YOP_FOR_N;
        const bool inverted = op == YOP_FOR_N || op == YOP_FOR_1_N;
        const unsigned n = stepped ? 4 : 3;
        if ((err = guard(f, n))) break;
        const bool go = forStep(f->values, f->valueDepth, stepped);
        if (!go) f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
        if (go == inverted) next = w[1];
        break;
    }
    case YOP_JMP_T:
    case YOP_JMP_F:
        if ((err = guard(f, 1))) break;
        if (!YPcodeBooleanize(top(f)))
            err = YPcodeError(f, 0, "cannot booleanize");
        else if ((top(f)->v.i != 0) == (op == YOP_JMP_T))
            next = w[1];
        if (!err) --f->valueDepth;
        break;
    case YOP_PP_POP:
        popExec(st, f);
        if (f->execDepth > f->execBase) next = f->pc;
        break;
    case YOP_PP_PUSH: err = pushExec(st, f, w[1], 0); break;
    case YOP_PRINT:
    case YOP_TRACE:
        if ((err = guard(f, 1))) break;
        if (op == YOP_PRINT && YLogStream) YStreamPrintf(YLogStream, "$V\n", top(f));
        if (op == YOP_TRACE) YTrace(YT_CONT, "$V", top(f));
        --f->valueDepth;
        break;
    case YOP_RETURN:
        if ((err = guard(f, 1))) break;
        if (f->result) *f->result = *top(f);
        f->resultSet = true;
        f->execDepth = f->execBase;
        break;
    case YOP_THIS:
        err = push(f, YValueId(f->self, f->self ? YObjectDatatype(f->self) : PK_Type{DT_instance}));
        break;
    case YOP_GOTO: next = w[1]; break;
    case YOP_NOTHING: err = push(f, YValue{}); break;
    case YOP_INT_NEG: err = push(f, YValueInt(-static_cast<int32_t>(w[1]))); break;
    case YOP_INT_POS: err = push(f, YValueInt(static_cast<int32_t>(w[1]))); break;
    case YOP_TRUE: err = push(f, YValueInt(1, DT_boolean)); break;
    case YOP_FALSE: err = push(f, YValueInt(0, DT_boolean)); break;
    case YOP_ATTR: err = push(f, YValueInt(static_cast<int32_t>(w[1]), DT_attribute)); break;
    case YOP_OBJNULL: err = push(f, YValueId(0)); break;
    case YOP_POP:
        if ((err = guard(f, operand))) break;
        f->valueDepth = static_cast<uint16_t>(f->valueDepth - operand);
        break;
    case YOP_INDEX:
        if (f->valueDepth < 2 || top(f)->type != DT_integer || top(f, 1)->type != DT_integer) {
            err = YPcodeError(f, 0, "bad type combination");
            break;
        }
        top(f, 1)->v.idx =
            YIndex{static_cast<int16_t>(top(f, 1)->v.i), static_cast<int16_t>(top(f)->v.i)};
        top(f, 1)->type = DT_index;
        --f->valueDepth;
        break;
    case YOP_FAIL_PUSH:
        err = pushExec(st, f, w[1], 1);
        if (!err) ++f->handlers;
        break;
    case YOP_FAIL_POP:
        popExec(st, f);
        --f->handlers;
        next = f->pc;
        err = push(f, YValueInt(0, DT_boolean));
        break;
    case YOP_COMP:
    case YOP_ARITH:
    case YOP_LOGIC:
        if ((err = guard(f, 2))) break;
        err = op == YOP_COMP    ? YPcodeCompare(f, top(f, 1), top(f), operand)
              : op == YOP_ARITH ? YPcodeArith(f, top(f, 1), top(f), operand)
                                : YPcodeLogic(f, top(f, 1), top(f), operand);
        if (!err) --f->valueDepth;
        break;
    case YOP_UNARY:
        if ((err = guard(f, 1))) break;
        err = YPcodeUnary(f, top(f), operand);
        break;
    case YOP_QINT_POS: err = push(f, YValueInt(static_cast<int32_t>(operand))); break;
    case YOP_QINT_NEG: err = push(f, YValueInt(-static_cast<int32_t>(operand))); break;
    case YOP_CASE: err = push(f, YValueInt(1, DT_boolean)); break;
    case YOP_IN_SIMPLE:
    case YOP_IN_RANGE: {
        const unsigned n = op == YOP_IN_SIMPLE ? 1 : 2;
        if ((err = guard(f, n + 2))) break;
        YValue sel = *top(f, n + 1), hit;
        bool in = true;
        for (unsigned k = 0; k < n && in && !err; ++k) {
            hit = sel;
            const unsigned cmp = n == 1 ? YOP_EQ : k == 0 ? YOP_GREATEREQ : YOP_LESSEQ;
            err = YPcodeCompare(f, &hit, top(f, n - 1 - k), cmp);
            in = !err && hit.v.i;
        }
        if (err) break;
        f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
        if (in) {
            top(f)->v.i = 0;
            next = w[1];
        }
        break;
    }
    case YOP_OTHERWISE:
        if ((err = guard(f, 1))) break;
        if (!top(f)->v.i) next = w[1];
        break;
    case YOP_INICALL: err = YPcodeIniCall(st, f, operand); break;
    case YOP_EXECALL:
        f->pc = static_cast<uint16_t>(next);
        err = YPcodeExeCall(st, f, operand);
        if (err == 1) return 1; // the callee's frame runs next
        next = f->pc;
        break;
    case YOP_FINCALL: err = YPcodeFinCall(f, operand); break;
    case YOP_GET: err = YPcodeGet(f, operand); break;
    case YOP_SET:
        err = YPcodeSet(f, operand, 0);
        if (!err) --f->valueDepth;
        break;
    case YOP_N:
        err = f->sqlMode == YPCODE_NO_SQL ? YPcodeError(f, 0, "invalid context for 'n'")
                                          : push(f, YValueInt(static_cast<int32_t>(f->sqlExtra)));
        break;
    case YOP_SQL:
        // The binding runs the host variables' sub-blocks, which come back here.
        if (!YPcodeServe.sql(f->rule, st, sqlText(f, w[1])))
            err = YPcodeError(f, 0, "exec sql failed");
        next = w[2];
        break;
    case YOP_METHCALL: err = YPcodeMethCall(f, operand, w[1]); break;
    case YOP_SETUP: err = push(f, standardObject(YSetupObject())); break;
    case YOP_SQLSUB: err = YPcodeSqlStore(st, f, operand); break;
    case YOP_THISEV:
        YThisevAttach(YEventCurrent());
        err = push(f, standardObject(YThisevObject()));
        break;
    case YOP_CLIPBOARD: err = push(f, standardObject(YClipboardObject())); break;
    default:
        if (op >= YOP_BUILTIN_0 && op <= YOP_BUILTIN_0 + 8) {
            err = interpstepBuiltin(f, operand, op - YOP_BUILTIN_0);
        } else if (op >= YOP_PAR_0 && op < YOP_PAR_0 + 8) {
            err = YPcodePar(f, op - YOP_PAR_0, operand);
        } else if (op == YOP_ERROR) {
            err = internalError(f);
        } else {
            err = YPcodeError(f, 0, "unknown pcode");
        }
    }
    if (err) {
        unwind(st, f, err);
        return 0;
    }
    f->pc = static_cast<uint16_t>(next);
    return 0;
}
