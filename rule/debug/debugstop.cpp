// Stopping: the interpreter's stop point decides whether to stop (a pending run-to, a
// breakpoint whose condition holds, or a stepping frame), runs the command loop, and sets
// the frames' states for the resume mode; the breakpoints and their stop words.
#include "file/alloc.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

namespace {
// Puts the interpreter and every frame back to running, then applies a resume mode. The
// interpreter's state is the mode of its outermost pseudo-frame, which the next rule run
// from outside starts with.
void debugstopResume(YPcodeState* st, int mode) {
    // Every frame goes back to mode 1. In YDebugBreak, a frame in mode 1 stops only at a
    // breakpoint or the run-to target, while a frame in any other mode stops unconditionally.
    for (unsigned k = 0; k <= st->level; ++k)
        if (st->frames[k]) st->frames[k]->mode = 1;
    const int depth = st->level;
    YPcodeFrame* const outside = st->frames[0];
    auto stopNext = [outside] {
        if (outside) outside->mode = 2;
    };
    switch (mode) {
    // Step stops the innermost frame. With no rule running, it stops the outside pseudo-frame, so
    // the next rule started from outside stops.
    case YDR_STEP:
        if (depth)
            st->frames[depth]->mode = 2;
        else
            stopNext();
        break;
    case YDR_NEXT:
        // Next marks the selected frame, provided it is a real frame within the current depth.
        if (depth && YDebug.frame >= 1 && YDebug.frame <= depth)
            st->frames[YDebug.frame]->mode = 3;
        else
            stopNext();
        break;
    case YDR_FINISH:
        // Finish marks the caller of the selected frame: with frame 3 selected, frames[2] gets
        // mode 3. A selected frame of 0 or 1 has no such caller, so the stop goes to the outside
        // instead.
        if (YDebug.frame < 2)
            stopNext();
        else
            st->frames[YDebug.frame - 1]->mode = 3;
        break;
    // Any other mode leaves every frame running.
    default: break;
    }
}

YDebugBreakpoint* debugstopFind(long id) {
    for (YDebugBreakpoint* b = YDebug.breakpoints; b; b = b->next)
        if (b->id == id) return b;
    return nullptr;
}
} // namespace

bool YDebugBreakpointHit(long rule, long line) {
    // A pending run-to target stops execution whatever the breakpoints say.
    if (YDebug.runToPending && YDebug.runToRule == rule && YDebug.runToLine == line) return true;
    for (YDebugBreakpoint* b = YDebug.breakpoints; b; b = b->next) {
        if (!b->enabled || b->rule != rule || b->line != line) continue;
        if (!b->conditionRule) return true;
        YValue v;
        // The condition is evaluated as a boolean in the selected frame.
        if (!YDebugEvalRule(b->conditionRule, YDebug.frame, &v, DT_boolean)) {
            YDebugSay(YDC_ERROR, "Disabled breakpoint %ld: error during evaluation of expression\n",
                      b->id);
            // A condition that fails to evaluate disables its breakpoint, and the search goes on
            // with the other breakpoints.
            YDebugSetEnabled(b->id, false);
            continue;
        }
        if (v.v.i) return true;
    }
    return false;
}

int YDebugBreak(YPcodeState* st) {
    // Returns 5 on every path. There is no stop without a state, with the debugger off, with a
    // connection other than 1, or while an expression is being evaluated, so condition evaluation
    // cannot re-enter.
    if (!st || !YDebugIsOn() || YDebug.connection != 1 || YDebugEvaluating) return 5;
    // The outer selection is saved and restored on every return, so a nested stop leaves the
    // enclosing one intact.
    YPcodeState* const outer = YDebug.interp;
    const int outerFrame = YDebug.frame;
    YDebug.interp = st;
    YDebug.frame = st->level;
    if (st->level) {
        const YPcodeFrame* f = st->frames[st->level];
        if (f->mode == 1) {
            const YDebugRuleEntry* e = YDebugEntryOf(f->rule);
            const long line = e ? YDebugLineAt(f->rule, f->pc) : 0;
            // A rule the registry cannot find never stops a running frame.
            if (!e || !YDebugBreakpointHit(e->number, line)) {
                YDebug.interp = outer;
                YDebug.frame = outerFrame;
                return 5;
            }
        }
    }
    if (YDebug.runToPending) {
        // A run-to target that was reached has its raised word lowered once and is then cleared.
        if (YDebug.runToWord.rule) YDebugLower(YDebug.runToWord);
        YDebug.runToPending = false;
        YDebug.runToWord = YDebugWordRef{};
    }
    // The command loop returns the resume mode, which resets and marks the frames.
    const int mode = YDebugPrompt();
    debugstopResume(st, mode);
    YDebug.interp = outer;
    YDebug.frame = outerFrame;
    return 5;
}

void YDebugBreakNow() {
    if (!YPcodeInterp.level) return;
    // Mode 2 makes YDebugBreak skip the breakpoint test and prompt at once.
    YPcodeInterp.frames[YPcodeInterp.level]->mode = 2;
    YDebugBreak(&YPcodeInterp);
}

YDebugBreakpoint* YDebugAddBreakpoint(long rule, long line, bool enabled, char* condition,
                                      PK_ID conditionRule) {
    YDebugWordRef word;
    YDebugBreakpoint* b = nullptr;
    // The line may be adjusted to the statement that is found. Only an enabled breakpoint raises
    // its word.
    if (YDebugFindStatement(rule, &line, &word) && (!enabled || YDebugRaise(word))) {
        b = YDebugNew<YDebugBreakpoint>();
        // If allocation fails after the raise, the raise is undone.
        if (!b && enabled) YDebugLower(word);
    }
    if (!b) {
        // On failure, the caller's condition text and condition rule are freed here, since they
        // were handed over.
        YMemFree(condition);
        YDebugDeleteRule(conditionRule);
        return nullptr;
    }
    b->id = ++YDebug.lastBreakpoint;
    b->rule = rule;
    b->line = line;
    b->enabled = enabled;
    b->word = word;
    b->condition = condition;
    b->conditionRule = conditionRule;
    // Breakpoints are appended at the end, so the list stays in id order.
    YDebugBreakpoint** link = &YDebug.breakpoints;
    while (*link) link = &(*link)->next;
    *link = b;
    return b;
}

int YDebugDeleteBreakpoint(long id) {
    YDebugBreakpoint** link = &YDebug.breakpoints;
    while (*link && (*link)->id != id) link = &(*link)->next;
    YDebugBreakpoint* b = *link;
    if (!b) return 0;
    // Only an enabled breakpoint holds a raise on its word, so only then is the word lowered.
    if (b->enabled) YDebugLower(b->word);
    *link = b->next;
    YMemFree(b->condition);
    YDebugDeleteRule(b->conditionRule);
    YMemFree(b);
    return 1;
}

int YDebugSetEnabled(long id, bool enabled) {
    YDebugBreakpoint* b = debugstopFind(id);
    if (!b) return 0;
    // Setting the current state changes nothing and counts as success.
    if (b->enabled == enabled) return 1;
    // If the raise fails, the breakpoint stays disabled and 0 is returned.
    if (enabled && !YDebugRaise(b->word)) return 0;
    if (!enabled) YDebugLower(b->word);
    b->enabled = enabled;
    return 1;
}
