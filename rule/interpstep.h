// The dispatcher's shared steps: blocks, loop steps, the integer operations and local
// places of the combined instructions, and running one instruction in full.
#pragma once

#include "rule/interp_int.h"

namespace yinterp {

// An integer's whole payload (written at once, so that a later read of the whole payload
// need not wait for a part).
inline YPayload intPayload(int32_t i) {
    YPayload p;
    p.p = nullptr;
    p.i = i;
    return p;
}

// Loop step: continue when (step > 0 and cur < final) or (step < 0 and final < cur) or
// (step <> 0 and cur = final), advancing cur. A step past the integer range ends the loop
// at its next test instead of wrapping around into an endless loop; the flag slot above the
// loop values marks that.
inline bool forStep(YValue* vals, unsigned depth, bool stepped) {
    YValue& flag = vals[depth - 1];
    YValue& cur = vals[depth - 2];
    YValue& fin = vals[depth - 3];
    const int32_t step = stepped ? vals[depth - 4].v.i : 1;
    if (!flag.v.i) return false;
    const bool go = stepped ? (step > 0 && cur.v.i < fin.v.i) || (step < 0 && fin.v.i < cur.v.i) ||
                                  (step != 0 && cur.v.i == fin.v.i)
                            : !(fin.v.i < cur.v.i);
    if (!go) return false;
    const int64_t next = static_cast<int64_t>(cur.v.i) + step;
    if (next != static_cast<int32_t>(next)) flag.v.i = 0;
    cur.v = intPayload(wrap(static_cast<uint32_t>(cur.v.i) + static_cast<uint32_t>(step)));
    return true;
}

// Opens a block (kind 0) or a failure handler (kind 1) that ends at `target`.
inline int pushExec(YPcodeState* st, YPcodeFrame* f, unsigned target, uint32_t kind) {
    if (f->execDepth >= YPCODE_STACK) return YPcodeError(f, 0, "internal execution stack overflow");
    f->exec[f->execDepth++] =
        YPcodeExec{static_cast<uint16_t>(target), f->valueDepth, f->paramDepth, kind, st->arenaTop};
    return 0;
}

// Leaves a block: continues at its target, or ends the frame at its base.
inline void popExec(YPcodeState* st, YPcodeFrame* f) {
    const YPcodeExec& e = f->exec[--f->execDepth];
    if (f->execDepth > f->execBase) {
        f->pc = e.target;
        st->arenaTop = e.arenaMark;
    }
}

// An error: record it and unwind to the innermost block or failure handler. A handler
// whose restored stack has no room for its true value is an error in turn.
void unwind(YPcodeState* st, YPcodeFrame* f, int err);

// Runs the instruction at `pc` of the current frame in full, errors included; the frame's
// program counter then says where execution goes on. 1 when a call made another frame
// current, else 0.
int step(YPcodeState* st, YPcodeFrame* f, unsigned pc);

} // namespace yinterp
