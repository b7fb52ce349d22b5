// Checking compiled code before it first runs: the interpreter then trusts every opcode,
// instruction length, jump target, pool index and variable number it reads.
#include <utility>
#include <vector>

#include "object/core/names.h"
#include "rule/pcode.h"
#include "rule/pcodemap.h"

namespace {

struct Check {
    const YRuleCompiled* code;
    unsigned argCount, localCount;
    unsigned pc;
    bool ok = true;
    std::vector<uint8_t> marks;    // per word: YPM_START, YPM_TARGET
    std::vector<uint16_t> targets; // the jump targets met
};

// The next extra word; a word past the end makes the code damaged.
unsigned pcodecheckWord(Check& c) {
    if (++c.pc >= c.code->count) {
        c.ok = false;
        return 0;
    }
    return c.code->words[c.pc];
}

void pcodecheckValue(Check& c, YPcodeShow how, unsigned v) {
    switch (how) {
    case YPcodeShow::Constant:
        if (v >= c.code->constCount) c.ok = false;
        break;
    case YPcodeShow::Builtin:
        if (v == 0 || v >= YBUILTIN_ROWS) c.ok = false;
        break;
    default: break;
    }
}

void accessKind(Check& c, unsigned kind) {
    if (kind >= YAK_COUNT) {
        c.ok = false;
        return;
    }
    if (kind >= YAK_ARG_0 && kind < YAK_ARG_0 + 8 && kind - YAK_ARG_0 >= c.argCount) c.ok = false;
    if (kind >= YAK_VAR_0 && kind < YAK_VAR_0 + 8 && kind - YAK_VAR_0 >= c.localCount) c.ok = false;
    const YPcodeOpInfo& info = YPcodeAccessKinds[kind];
    for (unsigned k = 1; k <= info.extra; ++k) {
        const unsigned v = pcodecheckWord(c);
        if (kind == YAK_VAR_N && v >= c.localCount) c.ok = false;
        pcodecheckValue(c, info.show[k], v);
    }
}

bool isJump(unsigned op) {
    switch (op) {
    case YOP_FOR:
    case YOP_FOR_1:
    case YOP_FOR_N:
    case YOP_FOR_1_N:
    case YOP_JMP_T:
    case YOP_JMP_F:
    case YOP_PP_PUSH:
    case YOP_GOTO:
    case YOP_FAIL_PUSH:
    case YOP_IN_SIMPLE:
    case YOP_IN_RANGE:
    case YOP_OTHERWISE: return true;
    default: return false;
    }
}

// One instruction with its words; a jump may go to the end of the code (a block's end).
void pcodecheckInstruction(Check& c) {
    const unsigned op = YPcodeOp(c.code->words[c.pc]);
    const unsigned operand = YPcodeOperand(c.code->words[c.pc]);
    if (op >= YOP_COUNT) {
        c.ok = false;
        return;
    }
    c.marks[c.pc] |= YPM_START;
    const YPcodeOpInfo& info = YPcodeOps[op];
    if (info.show[0] == YPcodeShow::Access)
        accessKind(c, operand);
    else
        pcodecheckValue(c, info.show[0], operand);
    if (op == YOP_INICALL || op == YOP_FINCALL) {
        const unsigned index = pcodecheckWord(c);
        if ((operand & YPCODE_METHOD_FLAG) && index >= c.code->constCount) c.ok = false;
    }
    for (unsigned k = 1; k <= info.extra; ++k) {
        const unsigned v = pcodecheckWord(c);
        if (isJump(op)) {
            if (v > c.code->count) c.ok = false;
            c.targets.push_back(static_cast<uint16_t>(v));
        } else if (op == YOP_SQL && k == 2) {
            if (v > c.code->count) c.ok = false;
            c.targets.push_back(static_cast<uint16_t>(v)); // where execution goes on
        } else {
            pcodecheckValue(c, info.show[k], v);
        }
    }
    if (op == YOP_SQL)
        for (unsigned k = 0; k < operand; ++k) { // the host variables' sub-blocks
            const unsigned v = pcodecheckWord(c);
            if (v >= c.code->count) c.ok = false;
            c.targets.push_back(static_cast<uint16_t>(v));
        }
    if (op == YOP_EXECALL && c.pc + 1 < c.code->count) c.marks[c.pc + 1] |= YPM_TARGET; // return
    ++c.pc;
}

} // namespace

int YPcodeCheckMap(const YRuleCompiled* code, unsigned argCount, unsigned localCount,
                   std::vector<uint8_t>* marks) {
    if (!code || !code->words || code->count > code->capacity) return 0;
    if (code->entry >= code->count || code->constraint >= code->count) return 0;
    if (code->constCount > code->constCapacity || (code->constCount && !code->constants)) return 0;
    Check c{code, argCount, localCount, 0};
    c.marks.assign(code->count + 1u, 0);
    c.marks[code->count] = YPM_START; // a block's end may be the end of the code
    while (c.ok && c.pc < code->count) pcodecheckInstruction(c);
    if (!c.ok) return 0;
    c.targets.push_back(code->entry);
    c.targets.push_back(code->constraint);
    for (const uint16_t target : c.targets) {
        if (!(c.marks[target] & YPM_START)) return 0; // into the middle of an instruction
        c.marks[target] |= YPM_TARGET;
    }
    if (marks) *marks = std::move(c.marks);
    return 1;
}

int YPcodeCheck(const YRuleCompiled* code, unsigned argCount, unsigned localCount) {
    return YPcodeCheckMap(code, argCount, localCount, nullptr);
}
