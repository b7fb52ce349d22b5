// Calls from p-code: preparing a call (the callee's parameter entries), handing the
// arguments, performing it (a rule in a new frame of the same dispatcher, an application
// function through the function layer) and writing output arguments back to their places.
// Each call's entries start with a head entry that holds the argument count.
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/interp_int.h"
#include "rule/rule.h"

using namespace yinterp;

namespace {

// Locks a live object (one lookup in the common case); null when it is not alive.
void* lockLive(PK_ID id) {
    // Tries YObjectLockBelow first. When that yields nothing, liveness is checked before a plain
    // lock, so a dead id gives null.
    if (void* object = YObjectLockBelow(id, 254)) return object;
    return YObjectIsLive(id) ? YObjectLock(id) : nullptr;
}

} // namespace

// The low seven bits of the operand are the argument count. The callee stays on the stack. One
// head entry and n argument entries are pushed. callHead points at the first argument entry, and
// the head's previous keeps the outer call's head, so calls can nest.
int YPcodeIniCall(YPcodeState*, YPcodeFrame* f, unsigned operand) {
    const unsigned n = operand & 0x7F;
    void* object = nullptr;
    uint8_t types[8] = {}, dirs[8] = {};
    uint16_t lengths[8] = {};
    if (f->valueDepth < 1) return YPcodeError(f, 0, "internal eval error");
    // For a method call the top value is left as it is.
    if (!(operand & YPCODE_METHOD_FLAG))
        if (const int err = followLink(f, top(f))) return err;
    const YValue callee = *top(f);
    if (operand & YPCODE_METHOD_FLAG) {
        // A method call has no declared parameters, so all eight entries are input of any value.
        for (unsigned k = 0; k < 8; ++k) types[k] = DT_anyvalue, dirs[k] = 1;
    } else if (callee.type == YDT_RULE && callee.v.id && (object = lockLive(callee.v.id))) {
        const YRuleObject* r = YRuleOf(object);
        const bool ready = r && r->rule.code && r->rule.code->count;
        const int count = r ? YRulePartArgTypes(&r->rule, types, dirs) : -1;
        // Unlocked before any error return or compile, so no path keeps the rule locked.
        YObjectUnlock(callee.v.id, object);
        if (!r) return YPcodeError(f, 0, "function, rule or method required");
        // A rule without code is compiled now; a failed compile is reported as out of memory.
        if (!ready && !YRuleCompile(callee.v.id))
            return YPcodeError(f, 0, "cannot call rule: out of memory");
        if (count != static_cast<int>(n)) return YPcodeError(f, 0, "bad argcount");
    } else if (callee.type == YDT_FUNCTION) {
        const int count = YPcodeServe.functionParams(callee.v.id, types, dirs, lengths);
        if (count < 0) return YPcodeError(f, 0, "Function cannot be used in rules");
        if (count != static_cast<int>(n)) return YPcodeError(f, 0, "Bad argcount");
    } else {
        return YPcodeError(f, 0, "function, rule or method required");
    }
    // The type arrays have eight entries, and the head plus n entries must fit the parameter
    // stack.
    if (n > 8 || f->paramDepth + n + 1 > YPCODE_STACK)
        return YPcodeError(f, 0, "internal parameter stack overflow");
    YPcodeParam& head = f->params[f->paramDepth];
    head = YPcodeParam{};
    head.callee = callee.v.id;
    head.count = static_cast<uint16_t>(n);
    // Type 1 marks the head of a method call, which YPcodeMethCall checks.
    head.type = operand & YPCODE_METHOD_FLAG ? 1 : 0; // a method call's head
    head.previous = f->callHead;
    f->callHead = static_cast<uint16_t>(f->paramDepth + 1);
    for (unsigned k = 0; k < n; ++k) {
        YPcodeParam& p = f->params[f->paramDepth + 1 + k];
        p = YPcodeParam{};
        p.callee = callee.v.id;
        p.type = types[k];
        p.direction = dirs[k];
        p.length = lengths[k];
    }
    f->paramDepth = static_cast<uint16_t>(f->paramDepth + n + 1);
    return 0;
}

// Records the place the argument was read from, with its words, object and index, so YPcodeFinCall
// can write an output back there. Operands are saved before YPcodeGet consumes them. SELF fetches
// nothing here.
int YPcodePar(YPcodeFrame* f, unsigned n, unsigned kind) {
    if (!f->callHead || n >= f->params[f->callHead - 1].count || kind >= YAK_COUNT)
        return YPcodeError(f, 0, "internal eval error");
    YPcodeParam& p = f->params[f->callHead + n];
    p.kind = static_cast<uint8_t>(kind);
    p.word = static_cast<uint16_t>(YPcodeAccessKinds[kind].extra ? word(f, 1) : 0);
    p.word2 = static_cast<uint16_t>(YPcodeAccessKinds[kind].extra > 1 ? word(f, 2) : 0);
    const unsigned operands = YPcodePlaceOperands(kind);
    if (f->valueDepth < operands) return YPcodeError(f, 0, "internal eval error");
    if (operands) p.object = *top(f);
    if (operands == 2) p.index = *top(f, 1);
    if (kind != YAK_SELF)
        if (int err = YPcodeGet(f, kind)) return err;
    if (f->valueDepth < 1) return YPcodeError(f, 0, "internal eval error");
    // An output-only argument's value is not type-checked.
    if (p.direction != 2 && !YPcodeAccept(top(f), p.type))
        return YPcodeError(f, 0, "bad type of parameter %d", n + 1);
    return 0;
}

// The callee sits n below the top, with the arguments above it. Calling the frame's own rule skips
// the liveness check. A rule call writes its result into the callee's slot and returns 1 after
// pushing the new frame. A function call returns 0 with the result already in place.
int YPcodeExeCall(YPcodeState* st, YPcodeFrame* f, unsigned n) {
    if (f->valueDepth < n + 1) return YPcodeError(f, 0, "internal eval error");
    YValue* callee = top(f, n);
    YValue* args = callee + 1;
    if (callee->type == YDT_RULE) {
        if (callee->v.id != f->rule && (!callee->v.id || !YObjectIsLive(callee->v.id)))
            return YPcodeError(f, 0, "function or rule required");
        const int err = YPcodePushFrame(st, callee->v.id, n, args, DT_anyvalue, callee,
                                        f->callerData, false, f->trace);
        return err ? err : 1;
    }
    if (callee->type == YDT_FUNCTION) {
        // params points at the first argument entry, not at the head.
        YPcodeParam* params = f->callHead ? &f->params[f->callHead] : nullptr;
        YValue result;
        if (int err = YPcodeCallFunction(f, callee->v.id, n, args, &result, params)) return err;
        *callee = result;
        return 0;
    }
    return YPcodeError(f, 0, "function or rule required");
}

// Stores back each output argument, taking the value from the argument's stack slot. It skips
// input-only arguments, SELF, constants and records. It then pops the entries and values and
// restores the outer call's head, even after a failed store.
int YPcodeFinCall(YPcodeFrame* f, unsigned operand) {
    const unsigned n = operand & 0x7F;
    if (!f->callHead || f->params[f->callHead - 1].count != n || f->valueDepth < n)
        return YPcodeError(f, 0, "internal eval error");
    const uint16_t head = f->callHead;
    int err = 0;
    for (unsigned k = 0; k < n && !err; ++k) {
        const YPcodeParam& p = f->params[head + k];
        if (!(p.direction & 2) || p.kind == YAK_SELF || p.kind == YAK_CONST || p.type == YDT_RECORD)
            continue;
        err = YPcodeStore(f, p.kind, p.word, p.word2, &f->values[f->valueDepth - n + k], &p.object,
                          &p.index);
    }
    f->callHead = f->params[head - 1].previous;
    f->paramDepth = static_cast<uint16_t>(head - 1);
    f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
    return err;
}

int YPcodeMethCall(YPcodeFrame* f, unsigned n, unsigned name) {
    // The method name is a constant pool index.
    if (f->valueDepth < n + 1 || name >= code(f)->constCount)
        return YPcodeError(f, 0, "internal eval error");
    YValue* object = top(f, n);
    if (!isObject(object->type) || !object->v.id || !YObjectIsLive(object->v.id))
        return YPcodeError(f, 0, "invalid object");
    if (const int err = followLink(f, object)) return err;
    YValue result;
    if (int err = YPcodeServe.method(f, &code(f)->constants[name], object, n, object + 1, &result))
        return err;
    *object = result;
    // Prepared by INICALL, the arguments stay for FINCALL to write back and pop.
    const YPcodeParam* head = f->callHead ? &f->params[f->callHead - 1] : nullptr;
    // Arguments are popped here only when no INICALL method head of the same count awaits them.
    if (!head || head->type != 1 || head->count != n)
        f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
    return 0;
}
