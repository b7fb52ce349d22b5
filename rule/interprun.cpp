// The dispatch loop: runs the current frame's code instruction by instruction until the
// frame ends; rule calls open frames that run in the same loop. The code was checked and
// prepared when it was compiled or first run (YPcodePrepare): damaged code never gets here,
// so instructions are not bounds-checked again, and the prepared steps name combined
// instructions that run common sequences on integers and locals in one step.
//
// The loop itself runs the common instructions while their operands allow (integers,
// locals that hold no string, room on the stacks); anything else, and whatever must be
// reported, goes to `step`, which runs one instruction in full. Each combined instruction
// asks for the stack room that its sequence would take, so the limits hold as they do
// instruction by instruction.
#include "rule/interpstep.h"

using namespace yinterp;

namespace {

// The slot of a local place (ARG_n, VAR_n) of the frame; null when the call has no such
// argument or the frame no such local.
inline YValue* localSlot(YPcodeFrame* f, unsigned kind) {
    if (kind < YAK_VAR_0) {
        const unsigned n = kind - YAK_ARG_0;
        return n < f->argc ? &f->args[n] : nullptr;
    }
    const unsigned n = kind - YAK_VAR_0;
    return n < f->localCount ? &f->locals[n] : nullptr;
}

// A local place that takes `value` as it is (its declared datatype) and where no string is
// involved: the slot, else null (the assignment is then left to the full path).
inline YValue* plainStore(YPcodeFrame* f, const YRulePart* r, unsigned kind, const YValue& value) {
    YValue* s = localSlot(f, kind);
    const uint8_t* flags = kind < YAK_VAR_0 ? r->argFlags : r->localFlags;
    if (!s || !flags || s->type == DT_string || value.type == DT_string) return nullptr;
    const unsigned n = kind < YAK_VAR_0 ? kind - YAK_ARG_0 : kind - YAK_VAR_0;
    return value.type == (flags[n] & 0x3F) ? s : nullptr;
}

// Values move field by field, and integers are written with their whole payload: a value
// read right after a part of it was written would otherwise wait for that write (a small
// store does not forward into a larger load).
inline void interprunMove(YValue& to, const YValue& from) {
    to.flags = from.flags;
    to.type = from.type;
    to.v = from.v;
}
inline void setInt(YValue& to, uint32_t flags, int32_t i, PK_Type type = DT_integer) {
    to.flags = flags;
    to.type = type;
    to.v = intPayload(i);
}

// PP_POP at `pc`: leaves the block and goes on at its target; when that ends the frame, the
// program counter stays at the PP_POP for the frame's end.
inline unsigned interprunEndBlock(YPcodeState* st, YPcodeFrame* f, unsigned pc) {
    popExec(st, f);
    if (f->execDepth > f->execBase) return f->pc;
    f->pc = static_cast<uint16_t>(pc);
    return pc + 1;
}

// The entries of a call of the running rule by itself with n arguments, as INICALL makes
// them, the first `handed` arguments handed by PAR_n SELF.
inline void interprunOpenCall(YPcodeFrame* f, const YRulePart* r, unsigned n, unsigned handed) {
    YPcodeParam* head = &f->params[f->paramDepth];
    head->callee = f->rule;
    head->type = 0;
    head->count = static_cast<uint16_t>(n);
    head->previous = f->callHead;
    f->callHead = static_cast<uint16_t>(f->paramDepth + 1);
    for (unsigned k = 0; k < n; ++k) {
        YPcodeParam& p = head[1 + k];
        p.callee = f->rule;
        p.type = r->argFlags[k] & 0x3F;
        p.direction = static_cast<uint8_t>(r->argFlags[k] >> 6);
        p.length = 0;
        p.kind = YAK_SELF;
        if (k < handed) p.word = p.word2 = 0;
    }
    f->paramDepth = static_cast<uint16_t>(f->paramDepth + n + 1);
}

// The condition of XOP_GQCOMPJ, or with `arith` of XOP_GQACOMPJ, whose words start at `c`:
// whether its branch jumps; false when it must run in full.
inline bool interprunLocalTest(YPcodeFrame* f, const YPcodeWord* c, bool arith, unsigned sp,
                               bool* jumps) {
    const YValue* s = localSlot(f, YPcodeOperand(c[0]));
    if (!s || s->type != DT_integer || sp + 2 > YPCODE_STACK) return false;
    int32_t a = s->v.i;
    if (arith) {
        if (!intArith(YPcodeOperand(c[2]), a, static_cast<int32_t>(YPcodeOperand(c[1])), &a))
            return false;
        c += 2;
    }
    bool hit;
    if (!intCompare(YPcodeOperand(c[2]), a, static_cast<int32_t>(YPcodeOperand(c[1])), &hit))
        return false;
    *jumps = hit == (YPcodeOp(c[3]) == YOP_JMP_T);
    return true;
}

} // namespace

// The loop is threaded: each instruction ends by jumping straight to the code of the next
// one (through a table of label addresses, a compiler extension that every compiler used
// here has), which predicts far better than one shared switch.
int YPcodeRun(YPcodeState* st) {
    // The jump tables, filled on the first run (label addresses stay the same): the fast one,
    // and the full one that runs every instruction in full, as the tests compare.
    static void* fast[XOP_COUNT];
    static void* plain[XOP_COUNT];
    if (!fast[XOP_END]) {
        for (unsigned k = 0; k < XOP_COUNT; ++k) fast[k] = plain[k] = &&full;
        fast[XOP_GETL] = &&getl;
        fast[XOP_SETL] = &&setl;
        fast[XOP_SETPOP] = &&setpop;
        fast[XOP_GQARITH] = &&gqarith;
        fast[XOP_GARITH] = &&garith;
        fast[XOP_QARITH] = &&qarith;
        fast[XOP_QCOMPJ] = &&qcompj;
        fast[XOP_COMPJ] = &&compj;
        fast[XOP_FORL] = &&forl;
        fast[XOP_POPGOTO] = &&popgoto;
        fast[XOP_PUSHGETL] = &&pushgetlret;
        fast[XOP_PUSHGQARITH] = &&pushgqarith;
        fast[XOP_LAZYPUSH] = &&lazypush;
        fast[XOP_LAZYGETL] = &&pushgetl;
        fast[XOP_LAZYGQARITH] = &&pushgqarith;
        fast[XOP_GQCOMPJ] = &&gqcompj;
        fast[XOP_GQACOMPJ] = &&gqacompj;
        fast[XOP_PUSHGQCOMPJ] = &&pushcompj;
        fast[XOP_PUSHGQACOMPJ] = &&pushcompj;
        fast[XOP_GQASTMT] = &&gqastmt;
        fast[XOP_ARITHQSETPOP] = &&arithqsetpop;
        fast[XOP_ARITHQ] = &&arithq;
        fast[XOP_QARITHSETPOP] = &&qarithsetpop;
        fast[YOP_QINT_POS] = &&qint;
        fast[YOP_ARITH] = &&arith;
        fast[YOP_COMP] = &&comp;
        fast[YOP_JMP_T] = &&jmp;
        fast[YOP_JMP_F] = &&jmp;
        fast[YOP_PP_PUSH] = &&pppush;
        fast[YOP_PP_POP] = &&pppop;
        fast[YOP_GOTO] = &&jump;
        fast[YOP_NOP] = &&nop;
        fast[YOP_BREAK] = &&brk;
        fast[YOP_RETURN] = &&ret;
        fast[YOP_GET] = &&get;
        fast[XOP_GETCALL] = &&get;
        fast[XOP_PAREXEC] = &&par;
        fast[YOP_FINCALL] = &&fincall;
        fast[YOP_INICALL] = &&inicall;
        fast[YOP_EXECALL] = &&execall;
        fast[XOP_SELFCALL] = &&selfcall;
        fast[XOP_BAREPAR] = &&barepar;
        fast[XOP_BAREEXEC] = &&bareexec;
        fast[XOP_BAREFIN] = &&barefin;
        for (unsigned n = 0; n < 8; ++n) fast[YOP_PAR_0 + n] = &&par;
        fast[XOP_END] = plain[XOP_END] = &&end;
    }
    void* const* const table = YPcodeCombining ? fast : plain;

    const uint16_t start = st->level;
    YPcodeFrame* f;
    const YRulePart* rule;
    const YPcodeWord* words;
    const YPcodeStep* steps;
    const YPcodeWord* w;
    YValue* vals;
    unsigned pc;
    unsigned sp; // the frame's value-stack depth, in the frame only outside the fast cases
    // A statement storing an integer expression in a local (XOP_LAZYPUSH) runs without its
    // block while it runs in the fast cases: `lazy` holds the word after its PP_PUSH (0 when
    // none is open so) and `lazySp` the stack depth there. Before any of its instructions
    // runs in full, the block opens as the PP_PUSH would have opened it; at the statement's
    // end (SET and PP_POP, run together) nothing is left to close. Nothing else can happen
    // in between: the statement has no jumps, calls or handlers, and its errors and limits
    // are all reported in full.
    unsigned lazy = 0, lazySp = 0;
    // A call of the running rule by itself (XOP_SELFCALL) runs without its parameter
    // entries while its arguments run in the fast cases: `bare` holds the arguments handed
    // so far, -1 when no call is open so. Before any instruction runs in full, the entries
    // are made as INICALL and PAR would have made them; the call then goes on as any other.
    int bare = -1;
    // The running frame and its code are kept in locals: the code stays put while the
    // frame runs (the frame holds its rule locked) and is fetched again, from the frame,
    // when another frame runs. The frame's program counter is set where it is read: by
    // `step`, at an error and at the frame's end.
#define PK_ENTER()                                                                                 \
    do {                                                                                           \
        f = st->current;                                                                           \
        rule = &f->locked->rule;                                                                   \
        words = f->words;                                                                          \
        steps = f->steps;                                                                          \
        vals = f->values;                                                                          \
        pc = f->pc;                                                                                \
        sp = f->valueDepth;                                                                        \
    } while (0)
#define PK_NEXT(at)                                                                                \
    do {                                                                                           \
        pc = (at);                                                                                 \
        w = words + pc;                                                                            \
        goto* table[steps[pc].op];                                                                 \
    } while (0)
// On to the instruction at `at`, whose code is known: a direct jump.
#define PK_GOTO(at, label)                                                                         \
    do {                                                                                           \
        pc = (at);                                                                                 \
        w = words + pc;                                                                            \
        goto label;                                                                                \
    } while (0)
// After a block's end: the frame may have ended.
#define PK_CHECK(at)                                                                               \
    do {                                                                                           \
        pc = (at);                                                                                 \
        goto check;                                                                                \
    } while (0)
#define PK_OPERAND(k) YPcodeOperand(w[k])
// A statement's block: opened now, or noted to be opened later when the step is the lazy form.
#define PK_OPEN_BLOCK(lazyOp)                                                                      \
    if (steps[pc].op == (lazyOp)) {                                                                \
        lazy = pc + 1;                                                                             \
        lazySp = sp;                                                                               \
    } else {                                                                                       \
        f->valueDepth = static_cast<uint16_t>(sp); /* the block restores it on an error */         \
        pushExec(st, f, w[1], 0);                                                                  \
    }

    PK_ENTER();
check:
    if (f->execDepth <= f->execBase) {
        f->valueDepth = static_cast<uint16_t>(sp);
        // An SQL host variable's sub-block ends its run here; its frame goes on.
        if (f->sqlMode != YPCODE_NO_SQL && st->level == start) return 0;
        const int err = table == fast && endPlainFrame(st, f) ? 0 : YPcodePopFrame(st, f->error);
        if (st->level < start) return err;
        PK_ENTER();
        if (err) {
            unwind(st, f, err);
            pc = f->pc;
            sp = f->valueDepth;
        }
        goto check;
    }
    PK_NEXT(pc);

full: // anything else, and what the fast cases leave: one instruction in full
    if (bare >= 0) {
        interprunOpenCall(f, rule, rule->argCount, static_cast<unsigned>(bare));
        bare = -1;
    }
    if (lazy) {
        f->valueDepth = static_cast<uint16_t>(lazySp);
        pushExec(st, f, words[lazy], 0);
        lazy = 0;
    }
    f->valueDepth = static_cast<uint16_t>(sp);
    if (step(st, f, pc)) {
        PK_ENTER(); // a rule call opened a frame
    }
    sp = f->valueDepth;
    PK_CHECK(f->pc);
end: // ran off the end of the code
    f->pc = static_cast<uint16_t>(pc);
    f->valueDepth = static_cast<uint16_t>(sp);
    unwind(st, f, YPcodeError(f, 0, "internal eval error"));
    sp = f->valueDepth;
    PK_CHECK(f->pc);

getl : {
    const YValue* s = localSlot(f, PK_OPERAND(0));
    const unsigned depth = sp;
    if (!s || s->type == DT_string || depth >= YPCODE_STACK) goto full;
    interprunMove(vals[depth], *s);
    sp = depth + 1;
    PK_NEXT(pc + 1);
}
setl:
setpop : {
    const unsigned depth = sp;
    if (depth < 1) goto full;
    YValue* s = plainStore(f, rule, PK_OPERAND(0), vals[depth - 1]);
    if (!s) goto full;
    interprunMove(*s, vals[depth - 1]);
    sp = depth - 1;
    if (steps[pc].op == XOP_SETL) PK_NEXT(pc + 1);
    if (lazy) {
        lazy = 0;
        PK_NEXT(pc + 2); // the statement's block ends right after its PP_POP
    }
    PK_CHECK(interprunEndBlock(st, f, pc + 1));
}
gqarith : {
    const YValue* s = localSlot(f, PK_OPERAND(0));
    const unsigned depth = sp;
    int32_t out;
    if (!s || s->type != DT_integer || depth + 2 > YPCODE_STACK ||
        !intArith(PK_OPERAND(2), s->v.i, static_cast<int32_t>(PK_OPERAND(1)), &out))
        goto full;
    YValue& v = vals[depth];
    setInt(v, s->flags, out);
    sp = depth + 1;
    PK_NEXT(pc + 3);
}
garith : {
    const YValue* s = localSlot(f, PK_OPERAND(0));
    const unsigned depth = sp;
    if (!s || s->type != DT_integer || depth < 1 || depth >= YPCODE_STACK) goto full;
    YValue& v = vals[depth - 1];
    int32_t out;
    if (v.type != DT_integer || !intArith(PK_OPERAND(1), v.v.i, s->v.i, &out)) goto full;
    v.v = intPayload(out);
    PK_NEXT(pc + 2);
}
qarith : {
    const unsigned depth = sp;
    if (depth < 1 || depth >= YPCODE_STACK) goto full;
    YValue& v = vals[depth - 1];
    int32_t out;
    if (v.type != DT_integer ||
        !intArith(PK_OPERAND(1), v.v.i, static_cast<int32_t>(PK_OPERAND(0)), &out))
        goto full;
    v.v = intPayload(out);
    PK_NEXT(pc + 2);
}
gqcompj : { // a local against a quick integer
    bool jumps;
    if (!interprunLocalTest(f, w, false, sp, &jumps)) goto full;
    PK_NEXT(jumps ? w[4] : pc + 5);
}
gqacompj : { // (a local op k) against m
    bool jumps;
    if (!interprunLocalTest(f, w, true, sp, &jumps)) goto full;
    PK_NEXT(jumps ? w[6] : pc + 7);
}
gqastmt : { // a whole statement `local := local op k`: nothing of it can fail, so no block
    const YValue* s = localSlot(f, PK_OPERAND(2));
    int32_t out;
    if (f->execDepth >= YPCODE_STACK || !s || s->type != DT_integer || sp + 2 > YPCODE_STACK ||
        !intArith(PK_OPERAND(4), s->v.i, static_cast<int32_t>(PK_OPERAND(3)), &out))
        goto full;
    YValue v;
    setInt(v, s->flags, out);
    YValue* to = plainStore(f, rule, PK_OPERAND(5), v);
    if (!to) goto full;
    interprunMove(*to, v);
    PK_NEXT(pc + 7);
}
pushcompj : { // the block opens as PP_PUSH opens it, and its condition follows
    const bool arith = steps[pc].op == XOP_PUSHGQACOMPJ;
    const unsigned branch = pc + (arith ? 7 : 5); // the condition's branch
    bool jumps;
    if (f->execDepth >= YPCODE_STACK || !interprunLocalTest(f, w + 2, arith, sp, &jumps)) goto full;
    const unsigned next = jumps ? words[branch + 1] : branch + 2;
    // A branch to the PP_POP that ends the block leaves it with nothing run inside: the
    // block need not open (its end restores nothing that changed).
    if (jumps && (steps[next].op == YOP_PP_POP || steps[next].op == XOP_POPGOTO)) PK_NEXT(w[1]);
    f->valueDepth = static_cast<uint16_t>(sp); // the block restores it on an error
    pushExec(st, f, w[1], 0);
    PK_NEXT(next);
}
qcompj : { // the right operand is the quick integer
    const unsigned depth = sp;
    bool hit;
    if (depth < 1 || depth >= YPCODE_STACK || vals[depth - 1].type != DT_integer ||
        !intCompare(PK_OPERAND(1), vals[depth - 1].v.i, static_cast<int32_t>(PK_OPERAND(0)), &hit))
        goto full;
    sp = depth - 1;
    PK_NEXT(hit == (YPcodeOp(w[2]) == YOP_JMP_T) ? w[3] : pc + 4);
}
compj : {
    const unsigned depth = sp;
    bool hit;
    if (depth < 2 || vals[depth - 2].type != DT_integer || vals[depth - 1].type != DT_integer ||
        !intCompare(PK_OPERAND(0), vals[depth - 2].v.i, vals[depth - 1].v.i, &hit))
        goto full;
    sp = depth - 2;
    PK_NEXT(hit == (YPcodeOp(w[1]) == YOP_JMP_T) ? w[2] : pc + 3);
}
forl : {
    const unsigned depth = sp;
    if (depth < 3) goto full;
    YValue* s = plainStore(f, rule, PK_OPERAND(0), vals[depth - 2]);
    if (!s) goto full;
    interprunMove(*s, vals[depth - 2]);
    if (forStep(vals, depth, false)) PK_NEXT(pc + 3);
    sp = depth - 3;
    PK_NEXT(w[2]);
}
popgoto : { // a block that ends where its GOTO stands goes on at the GOTO's target at once
    const unsigned next = interprunEndBlock(st, f, pc);
    if (next != pc + 1 || f->execDepth <= f->execBase) PK_CHECK(next == pc + 1 ? w[2] : next);
    if (steps[w[2]].op == XOP_FORL) PK_GOTO(w[2], forl); // a for loop's next step
    PK_NEXT(w[2]);
}
pushgetlret : { // `return local;` ends the frame, and its block with it: no block to open
    if (steps[pc + 3].op != YOP_RETURN) goto pushgetl;
    const YValue* s = localSlot(f, PK_OPERAND(2));
    if (f->execDepth >= YPCODE_STACK || !s || s->type == DT_string || sp >= YPCODE_STACK) goto full;
    interprunMove(vals[sp++], *s);
    PK_GOTO(pc + 3, ret);
}
pushgetl : {
    const YValue* s = localSlot(f, PK_OPERAND(2));
    const unsigned depth = sp;
    if (f->execDepth >= YPCODE_STACK || !s || s->type == DT_string || depth >= YPCODE_STACK)
        goto full;
    PK_OPEN_BLOCK(XOP_LAZYGETL)
    interprunMove(vals[depth], *s);
    sp = depth + 1;
    PK_NEXT(pc + 3);
}
pushgqarith : { // a statement that starts with a local and a quick integer operand
    const YValue* s = localSlot(f, PK_OPERAND(2));
    const unsigned depth = sp;
    int32_t out;
    if (f->execDepth >= YPCODE_STACK || !s || s->type != DT_integer || depth + 2 > YPCODE_STACK ||
        !intArith(PK_OPERAND(4), s->v.i, static_cast<int32_t>(PK_OPERAND(3)), &out))
        goto full;
    PK_OPEN_BLOCK(XOP_LAZYGQARITH)
    YValue& v = vals[depth];
    setInt(v, s->flags, out);
    sp = depth + 1;
    PK_NEXT(pc + 5);
}
arithq : { // (a op b) op k
    const unsigned depth = sp;
    if (depth < 2) goto full;
    YValue& a = vals[depth - 2];
    const YValue& b = vals[depth - 1];
    int32_t first, out;
    if (a.type != DT_integer || b.type != DT_integer ||
        !intArith(PK_OPERAND(0), a.v.i, b.v.i, &first) ||
        !intArith(PK_OPERAND(2), first, static_cast<int32_t>(PK_OPERAND(1)), &out))
        goto full;
    a.v = intPayload(out);
    sp = depth - 1;
    PK_NEXT(pc + 3);
}
qarithsetpop : { // a statement's last step: top op k into a local, and the block's end
    const unsigned depth = sp;
    if (depth < 1 || depth >= YPCODE_STACK) goto full;
    YValue& v = vals[depth - 1];
    int32_t out;
    if (v.type != DT_integer ||
        !intArith(PK_OPERAND(1), v.v.i, static_cast<int32_t>(PK_OPERAND(0)), &out))
        goto full;
    YValue* s = plainStore(f, rule, PK_OPERAND(2), v);
    if (!s) goto full;
    setInt(*s, v.flags, out);
    sp = depth - 1;
    if (lazy) {
        lazy = 0;
        PK_NEXT(pc + 4);
    }
    PK_CHECK(interprunEndBlock(st, f, pc + 3));
}
arithqsetpop : { // a statement's end: (a op b) op k into a local, and the block's end
    const unsigned depth = sp;
    if (depth < 2) goto full;
    const YValue& a = vals[depth - 2];
    const YValue& b = vals[depth - 1];
    int32_t first, out;
    if (a.type != DT_integer || b.type != DT_integer ||
        !intArith(PK_OPERAND(0), a.v.i, b.v.i, &first) ||
        !intArith(PK_OPERAND(2), first, static_cast<int32_t>(PK_OPERAND(1)), &out))
        goto full;
    YValue v;
    setInt(v, a.flags, out);
    YValue* s = plainStore(f, rule, PK_OPERAND(3), v);
    if (!s) goto full;
    interprunMove(*s, v);
    sp = depth - 2;
    if (lazy) {
        lazy = 0;
        PK_NEXT(pc + 5);
    }
    PK_CHECK(interprunEndBlock(st, f, pc + 4));
}
qint : {
    const unsigned depth = sp;
    if (depth >= YPCODE_STACK) goto full;
    YValue& v = vals[depth];
    setInt(v, 0, static_cast<int32_t>(PK_OPERAND(0)));
    sp = depth + 1;
    PK_NEXT(pc + 1);
}
arith:
comp : {
    const unsigned depth = sp;
    if (depth < 2) goto full;
    YValue& a = vals[depth - 2];
    const YValue& b = vals[depth - 1];
    if (a.type != DT_integer || b.type != DT_integer) goto full;
    if (steps[pc].op == YOP_ARITH) {
        int32_t out;
        if (!intArith(PK_OPERAND(0), a.v.i, b.v.i, &out)) goto full;
        a.v = intPayload(out);
    } else {
        bool hit;
        if (!intCompare(PK_OPERAND(0), a.v.i, b.v.i, &hit)) goto full;
        setInt(a, 0, hit, DT_boolean);
    }
    sp = depth - 1;
    PK_NEXT(pc + 1);
}
jmp : {
    const unsigned depth = sp;
    if (depth < 1 || vals[depth - 1].type != DT_boolean) goto full;
    sp = depth - 1;
    PK_NEXT((vals[depth - 1].v.i != 0) == (steps[pc].op == YOP_JMP_T) ? w[1] : pc + 2);
}
ret: // the result and the frame's end
    if (sp < 1) goto full;
    if (f->result) interprunMove(*f->result, vals[sp - 1]);
    f->resultSet = true;
    f->execDepth = f->execBase;
    goto check;
get : { // a pool constant that is no string, or the running rule (a recursive call)
    const unsigned depth = sp, kind = PK_OPERAND(0);
    if (depth >= YPCODE_STACK || (kind != YAK_CONST && kind != YAK_OBJVAL)) goto full;
    const YValue& c = rule->code->constants[w[1]];
    if (c.type == DT_string || (kind == YAK_OBJVAL && (c.v.id != f->rule || !c.v.id))) goto full;
    interprunMove(vals[depth], c);
    sp = depth + 1;
    if (steps[pc].op == XOP_GETCALL) PK_GOTO(pc + 2, inicall); // the call's start follows
    PK_NEXT(pc + 2);
}
par : { // an argument value (or a local's, pushed) that its parameter takes as it is
    const unsigned n = YPcodeOp(w[0]) - YOP_PAR_0, kind = PK_OPERAND(0);
    if (!f->callHead || n >= f->params[f->callHead - 1].count) goto full;
    YPcodeParam& p = f->params[f->callHead + n];
    const YValue* s = nullptr; // the local that the parameter reads, for a place
    if (kind != YAK_SELF) {
        s = isLocalPlace(kind) ? localSlot(f, kind) : nullptr;
        if (!s || s->type == DT_string || sp >= YPCODE_STACK) goto full;
    } else if (sp < 1) {
        goto full;
    }
    const PK_Type type = s ? s->type : vals[sp - 1].type;
    if (p.direction != 2 && type != p.type && p.type != DT_anyvalue) goto full;
    if (s) interprunMove(vals[sp++], *s);
    p.kind = static_cast<uint8_t>(kind);
    p.word = p.word2 = 0;
    if (steps[pc].op == XOP_PAREXEC) PK_GOTO(pc + 1, execall); // the call follows
    PK_NEXT(pc + 1);
}
inicall : { // a call of the running rule: its parameters as the frame holds them
    const unsigned n = PK_OPERAND(0);
    if (n > 8 || sp < 1 || vals[sp - 1].type != YDT_RULE || vals[sp - 1].v.id != f->rule ||
        n != rule->argCount || (n && !rule->argFlags) || f->paramDepth + n + 1 > YPCODE_STACK)
        goto full;
    interprunOpenCall(f, rule, n, 0);
    PK_NEXT(pc + 2);
}
execall : { // as the full step does it, without decoding the instruction again
    const unsigned n = PK_OPERAND(0);
    f->valueDepth = static_cast<uint16_t>(sp);
    f->pc = static_cast<uint16_t>(pc + 1);
    if (sp > n && vals[sp - n - 1].type == YDT_RULE && vals[sp - n - 1].v.id == f->rule) {
        if (YPcodeFrame* callee = enterOwnRule(st, f, n, &vals[sp - n - 1])) {
            f = callee; // the running rule calls itself: the same code
            vals = f->values;
            sp = 0;
            PK_NEXT(f->pc);
        }
    }
    const int err = YPcodeExeCall(st, f, n);
    if (err == 1) { // the callee's frame runs next
        PK_ENTER();
        goto check;
    }
    if (err) unwind(st, f, err);
    sp = f->valueDepth;
    PK_CHECK(f->pc);
}
selfcall : { // the running rule calls itself: no parameter entries
    const unsigned n = rule->argCount;
    const YValue& c = rule->code->constants[w[1]];
    if (sp >= YPCODE_STACK || c.type != YDT_RULE || c.v.id != f->rule || !c.v.id ||
        YPcodeOperand(w[2]) != n || (n && !rule->argFlags) || f->paramDepth + n + 1 > YPCODE_STACK)
        goto get; // the full call says what is wrong
    interprunMove(vals[sp++], c);
    bare = 0;
    PK_NEXT(pc + 4);
}
barepar : { // its argument, when the parameter takes it as it is
    if (bare < 0) goto par;
    const unsigned flags = rule->argFlags[bare];
    const unsigned type = flags & 0x3F;
    if (sp < 1 || ((flags >> 6) != 2 && vals[sp - 1].type != type && type != DT_anyvalue))
        goto full;
    ++bare;
    if (steps[pc + 1].op == XOP_BAREEXEC) PK_GOTO(pc + 1, bareexec);
    PK_NEXT(pc + 1);
}
bareexec: // its call, made as any other: the frame's FINCALL then has no entries to close
    if (bare >= 0) {
        bare = -1;
        f->bareCall = true;
    }
    goto execall;
barefin:
    if (!f->bareCall) goto fincall;
    f->bareCall = false;
    sp -= PK_OPERAND(0);
    PK_NEXT(pc + 2);
fincall : { // a call without output arguments to write back
    const unsigned n = PK_OPERAND(0) & 0x7F, head = f->callHead;
    if (!head || f->params[head - 1].count != n || sp < n) goto full;
    for (unsigned k = 0; k < n; ++k)
        if (f->params[head + k].direction & 2) goto full;
    f->callHead = f->params[head - 1].previous;
    f->paramDepth = static_cast<uint16_t>(head - 1);
    sp = sp - n;
    PK_NEXT(pc + 2);
}
lazypush:
    if (f->execDepth >= YPCODE_STACK) goto full;
    lazy = pc + 1;
    lazySp = sp;
    PK_NEXT(pc + 2);
pppush:
    if (f->execDepth >= YPCODE_STACK) goto full;
    f->valueDepth = static_cast<uint16_t>(sp); // the block restores it on an error
    pushExec(st, f, w[1], 0);
    PK_NEXT(pc + 2);
pppop:
    PK_CHECK(interprunEndBlock(st, f, pc));
jump:
    PK_NEXT(w[1]);
nop:
    PK_NEXT(pc + 1);
brk: // a stop word that counts no reason, in a frame that does not step: nothing to ask
    if (PK_OPERAND(0) == 0 && f->mode != 2 && f->mode != 3 && !YPcodeBreakRequest) PK_NEXT(pc + 1);
    goto full;
#undef PK_ENTER
#undef PK_NEXT
#undef PK_CHECK
#undef PK_GOTO
#undef PK_OPERAND
#undef PK_OPEN_BLOCK
#undef sp
}
