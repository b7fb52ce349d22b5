// Going on and moving about the stack: `continue`, `step`, `next`, `finish` set the resume
// mode that ends the command loop; `stack`, `up` and `down` show and select frames
// (1 the outermost, the depth the innermost).
#include "rule/debug/debugcmd.h"

namespace {

void debugcmdrunResume(int argc, const YDebugCommandEntry* self, int mode) {
    if (argc != 1) return YDebugUsage(self);
    YDebug.resume = mode;
}

} // namespace

void YDebugCmdContinue(int argc, char**, const YDebugCommandEntry* self) {
    debugcmdrunResume(argc, self, YDR_CONTINUE);
}

void YDebugCmdStep(int argc, char**, const YDebugCommandEntry* self) {
    debugcmdrunResume(argc, self, YDR_STEP);
}

void YDebugCmdNext(int argc, char**, const YDebugCommandEntry* self) {
    debugcmdrunResume(argc, self, YDR_NEXT);
}

void YDebugCmdFinish(int argc, char**, const YDebugCommandEntry* self) {
    debugcmdrunResume(argc, self, YDR_FINISH);
}

void YDebugCmdStack(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    YDebugEmit(YDC_STACK, "");
    int depth = YDebugDepth();
    for (int k = 1; k <= depth; ++k) {
        const YDebugRuleEntry* entry = YDebugEntryOf(YDebugFrameRule(k));
        YDebugSay(YDC_MORE, "%3ld: %30s %4ld\n", static_cast<long>(k),
                  entry && entry->title ? entry->title : "", YDebugFrameLine(k));
    }
}

void YDebugCmdUp(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    if (YDebug.frame <= 1) return YDebugEmit(YDC_ERROR, "Cannot go up: already at top\n");
    --YDebug.frame;
    YDebug.showLocation = true;
}

void YDebugCmdDown(int argc, char**, const YDebugCommandEntry* self) {
    if (argc != 1) return YDebugUsage(self);
    long depth = YDebugDepth();
    if (YDebug.frame >= depth)
        return YDebugSay(YDC_ERROR, "Cannot go down: stack depth is %ld\n", depth);
    ++YDebug.frame;
    YDebug.showLocation = true;
}
