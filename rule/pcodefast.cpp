// Preparing checked code for the dispatcher: the entry of each instruction start names
// the instruction, or a combined instruction when a common sequence starts there and no
// jump lands inside it. Rule code spends most of its steps in a few such sequences
// (reading a local, an integer operand, an operator; a comparison and its branch; a
// statement's store and the end of its block; a whole statement of integer locals, whose
// block then opens only when part of it runs in full).
#include <vector>

#include "file/alloc.h"
#include "object/decl/ruletree.h"
#include "rule/interp_int.h"
#include "rule/pcodemap.h"

using namespace yinterp;

bool YPcodeCombining = true;

namespace {

struct Seq {
    const YRuleCompiled* code;
    const std::vector<uint8_t>& marks;

    // The opcode of the instruction at word `at`, 0xFF when none starts there or a jump
    // lands there (so that a sequence may not take it in).
    unsigned inner(unsigned at) const {
        if (at >= code->count || marks[at] != YPM_START) return 0xFF;
        return YPcodeOp(code->words[at]);
    }
    bool localAccess(unsigned at) const { return isLocalPlace(YPcodeOperand(code->words[at])); }
};

// The words of a checked instruction.
uint16_t instructionSize(const YRuleCompiled* code, unsigned pc) {
    const YPcodeWord w = code->words[pc];
    const unsigned op = YPcodeOp(w);
    if (op == YOP_INICALL || op == YOP_FINCALL) return 2;
    unsigned size = 1 + YPcodeOps[op].extra;
    if (YPcodeOps[op].show[0] == YPcodeShow::Access)
        size += YPcodeAccessKinds[YPcodeOperand(w)].extra;
    if (op == YOP_SQL) size += YPcodeOperand(w); // the host variables' table
    return static_cast<uint16_t>(size);
}

bool isBranch(unsigned op) {
    return op == YOP_JMP_F || op == YOP_JMP_T;
}

// Whether the statement whose block opens at `pc` stores an integer expression in a local
// (see XOP_LAZYPUSH): no jump lands inside it, and the block ends right after it.
bool integerStore(const Seq& s, unsigned pc) {
    unsigned depth = 0, at = pc + 2;
    for (;; ++at) {
        const unsigned op = s.inner(at),
                       operand = op == 0xFF ? 0 : YPcodeOperand(s.code->words[at]);
        if ((op == YOP_GET && s.localAccess(at)) || op == YOP_QINT_POS)
            ++depth;
        else if (op == YOP_ARITH && operand >= YOP_ADD && operand <= YOP_MOD && depth >= 2)
            --depth;
        else
            break;
    }
    return depth == 1 && s.inner(at) == YOP_SET && s.localAccess(at) &&
           s.inner(at + 1) == YOP_PP_POP && s.code->words[pc + 1] == at + 2;
}

// The comparison of a local that starts at `pc` with its branch: a local against a quick
// integer, or a local and a quick integer operand against a quick integer; 0 none.
uint8_t localCompareJump(const Seq& s, unsigned pc) {
    if (YPcodeOp(s.code->words[pc]) != YOP_GET || !s.localAccess(pc) ||
        s.inner(pc + 1) != YOP_QINT_POS)
        return 0;
    if (s.inner(pc + 2) == YOP_COMP && isBranch(s.inner(pc + 3))) return XOP_GQCOMPJ;
    if (s.inner(pc + 2) == YOP_ARITH && s.inner(pc + 3) == YOP_QINT_POS &&
        s.inner(pc + 4) == YOP_COMP && isBranch(s.inner(pc + 5)))
        return XOP_GQACOMPJ;
    return 0;
}

// The call that starts at `pc` (GET OBJVAL, INICALL n) when it is of the form of
// XOP_SELFCALL: its arguments integer expressions of locals, handed in order, then EXECALL n
// and FINCALL n, no jump landing in between. The word of its EXECALL, else 0.
unsigned bareCall(const Seq& s, unsigned pc) {
    const YPcodeWord ini = s.code->words[pc + 2];
    const unsigned n = YPcodeOperand(ini);
    if (YPcodeOperand(s.code->words[pc]) != YAK_OBJVAL || s.inner(pc + 2) != YOP_INICALL || n > 8)
        return 0;
    unsigned depth = 0, handed = 0, at = pc + 4; // values above the callee, arguments handed
    for (;; ++at) {
        const unsigned op = s.inner(at);
        const unsigned operand = op == 0xFF ? 0 : YPcodeOperand(s.code->words[at]);
        if ((op == YOP_GET && s.localAccess(at)) || op == YOP_QINT_POS)
            ++depth;
        else if (op == YOP_ARITH && operand >= YOP_ADD && operand <= YOP_MOD && depth >= handed + 2)
            --depth;
        else if (op == YOP_PAR_0 + handed && operand == YAK_SELF && depth == handed + 1)
            ++handed;
        else
            break;
    }
    // The FINCALL is where the call returns, so a jump target.
    const unsigned fin = at + 1;
    if (s.inner(at) != YOP_EXECALL || YPcodeOperand(s.code->words[at]) != n || handed != n ||
        depth != n || fin >= s.code->count || !(s.marks[fin] & YPM_START) ||
        s.code->words[fin] != YPcodeMake(YOP_FINCALL, n))
        return 0;
    return at;
}

// The combined instruction starting at `pc`, or its own opcode.
uint8_t choose(const Seq& s, unsigned pc) {
    const unsigned op = YPcodeOp(s.code->words[pc]);
    if (!YPcodeCombining) return static_cast<uint8_t>(op);
    switch (op) {
    case YOP_GET:
        if (YPcodeOperand(s.code->words[pc]) == YAK_OBJVAL && s.inner(pc + 2) == YOP_INICALL)
            return XOP_GETCALL;
        if (!s.localAccess(pc)) return YOP_GET;
        if (const uint8_t cond = localCompareJump(s, pc)) return cond;
        if (s.inner(pc + 1) == YOP_QINT_POS && s.inner(pc + 2) == YOP_ARITH) return XOP_GQARITH;
        if (s.inner(pc + 1) == YOP_ARITH) return XOP_GARITH;
        return XOP_GETL;
    case YOP_QINT_POS:
        if (s.inner(pc + 1) == YOP_ARITH && s.inner(pc + 2) == YOP_SET && s.localAccess(pc + 2) &&
            s.inner(pc + 3) == YOP_PP_POP)
            return XOP_QARITHSETPOP;
        if (s.inner(pc + 1) == YOP_ARITH) return XOP_QARITH;
        if (s.inner(pc + 1) == YOP_COMP && isBranch(s.inner(pc + 2))) return XOP_QCOMPJ;
        return YOP_QINT_POS;
    case YOP_ARITH:
        if (s.inner(pc + 1) == YOP_QINT_POS && s.inner(pc + 2) == YOP_ARITH &&
            s.inner(pc + 3) == YOP_SET && s.localAccess(pc + 3) && s.inner(pc + 4) == YOP_PP_POP)
            return XOP_ARITHQSETPOP;
        if (s.inner(pc + 1) == YOP_QINT_POS && s.inner(pc + 2) == YOP_ARITH) return XOP_ARITHQ;
        return YOP_ARITH;
    case YOP_COMP:
        if (isBranch(s.inner(pc + 1))) return XOP_COMPJ;
        return YOP_COMP;
    case YOP_SET:
        if (!s.localAccess(pc)) return YOP_SET;
        if (s.inner(pc + 1) == YOP_PP_POP) return XOP_SETPOP;
        return XOP_SETL;
    case YOP_SETFOR:
        if (s.localAccess(pc) && s.inner(pc + 1) == YOP_FOR_1) return XOP_FORL;
        return YOP_SETFOR;
    case YOP_PP_POP: // the GOTO may be the target of the block that ends here
        if (pc + 1 < s.code->count && (s.marks[pc + 1] & YPM_START) &&
            YPcodeOp(s.code->words[pc + 1]) == YOP_GOTO)
            return XOP_POPGOTO;
        return YOP_PP_POP;
    case YOP_PP_PUSH: {
        if (const uint8_t cond = s.inner(pc + 2) == YOP_GET ? localCompareJump(s, pc + 2) : 0)
            return cond == XOP_GQCOMPJ ? uint8_t{XOP_PUSHGQCOMPJ} : uint8_t{XOP_PUSHGQACOMPJ};
        const bool lazy = integerStore(s, pc);
        if (lazy && s.code->words[pc + 1] == pc + 7 && s.inner(pc + 3) == YOP_QINT_POS &&
            s.inner(pc + 4) == YOP_ARITH)
            return XOP_GQASTMT; // the whole statement
        if (s.inner(pc + 2) != YOP_GET || !s.localAccess(pc + 2))
            return lazy ? uint8_t{XOP_LAZYPUSH} : uint8_t{YOP_PP_PUSH};
        if (s.inner(pc + 3) == YOP_QINT_POS && s.inner(pc + 4) == YOP_ARITH)
            return lazy ? XOP_LAZYGQARITH : XOP_PUSHGQARITH;
        return lazy ? XOP_LAZYGETL : XOP_PUSHGETL;
    }
    default:
        if (op >= YOP_PAR_0 && op < YOP_PAR_0 + 8 && YPcodeOperand(s.code->words[pc]) == YAK_SELF &&
            s.inner(pc + 1) == YOP_EXECALL)
            return XOP_PAREXEC;
        return static_cast<uint8_t>(op);
    }
}

} // namespace

int YPcodePrepare(YRuleCompiled* code, unsigned argCount, unsigned localCount) {
    std::vector<uint8_t> marks;
    code->checked = 2;
    if (!YPcodeCheckMap(code, argCount, localCount, &marks)) return 0;
    auto* steps = static_cast<YPcodeStep*>(YMemAlloc((code->count + 1u) * sizeof(YPcodeStep)));
    if (!steps) {
        code->checked = 0; // sound, but not prepared: asked again on the next run
        return 0;
    }
    const Seq s{code, marks};
    for (unsigned pc = 0; pc < code->count; ++pc)
        steps[pc] =
            marks[pc] & YPM_START
                ? YPcodeStep{choose(s, pc), static_cast<uint8_t>(YPcodeOperand(code->words[pc])),
                             instructionSize(code, pc)}
                : YPcodeStep{YOP_ERROR, 0, 1};
    for (unsigned pc = 0; pc < code->count; ++pc) {
        const unsigned exec = steps[pc].op == XOP_GETCALL ? bareCall(s, pc) : 0;
        if (!exec) continue;
        steps[pc].op = XOP_SELFCALL;
        for (unsigned at = pc + 4; at < exec; ++at)
            if (YPcodeOp(code->words[at]) >= YOP_PAR_0 && YPcodeOp(code->words[at]) < YOP_PAR_0 + 8)
                steps[at].op = XOP_BAREPAR;
        steps[exec].op = XOP_BAREEXEC;
        steps[exec + 1].op = XOP_BAREFIN;
    }
    steps[code->count] = YPcodeStep{XOP_END, 0, 0};
    YMemFree(code->steps);
    code->steps = steps;
    code->checked = 1;
    return 1;
}
