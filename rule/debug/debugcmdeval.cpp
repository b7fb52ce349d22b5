// `print` and `eval`: an expression or a statement run in the selected frame.
#include "object/core/slot.h"
#include "object/core/util.h"
#include "rule/debug/debugcmd.h"

namespace {

// Runs the one word as `result`; true with the value, or the refusal sent.
bool debugcmdevalRun(int argc, char** argv, const YDebugCommandEntry* self, PK_Type result,
                     const char* failed, YValue* value) {
    if (argc != 2) {
        YDebugUsage(self);
        return false;
    }
    switch (YDebugRun(YDebug.frame, argv[1], value, result)) {
    case 0: return true;
    case 1: YDebugEmit(YDC_VALUE, "<Syntax error>\n"); return false;
    default: YDebugEmit(YDC_VALUE, failed); return false;
    }
}

} // namespace

void YDebugCmdPrint(int argc, char** argv, const YDebugCommandEntry* self) {
    YValue value;
    if (!debugcmdevalRun(argc, argv, self, DT_anyvalue, "<Error while evaluating expression>\n",
                         &value))
        return;
    YDebugSay(YDC_VALUE, "$V\n", &value);
    // The run keeps an object result referenced for us.
    if (YTypeIsObject(value.type) && value.v.id) YObjectUnref(value.v.id);
    YValueClear(&value);
}

void YDebugCmdEval(int argc, char** argv, const YDebugCommandEntry* self) {
    YValue value;
    if (debugcmdevalRun(argc, argv, self, DT_void, "<Error while evaluating statement>\n", &value))
        YValueClear(&value);
}
