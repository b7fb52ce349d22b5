// `print` and `eval`: an expression or a statement run in the selected frame.
#include "object/core/slot.h"
#include "object/core/util.h"
#include "rule/debug/debugcmd.h"

void YDebugCmdPrint(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc != 2) return YDebugUsage(self);
    YValue value;
    switch (YDebugRun(YDebug.frame, argv[1], &value, DT_anyvalue)) {
    case 0: break;
    case 1: return YDebugEmit(YDC_VALUE, "<Syntax error>\n");
    default: return YDebugEmit(YDC_VALUE, "<Error while evaluating expression>\n");
    }
    YDebugSay(YDC_VALUE, "$V\n", &value);
    // The run keeps an object result referenced for us.
    if (YTypeIsObject(value.type) && value.v.id) YObjectUnref(value.v.id);
    YValueClear(&value);
}

void YDebugCmdEval(int argc, char** argv, const YDebugCommandEntry* self) {
    if (argc != 2) return YDebugUsage(self);
    YValue value;
    switch (YDebugRun(YDebug.frame, argv[1], &value, DT_void)) {
    case 0: break;
    case 1: return YDebugEmit(YDC_VALUE, "<Syntax error>\n");
    default: return YDebugEmit(YDC_VALUE, "<Error while evaluating statement>\n");
    }
    YValueClear(&value);
}
