// Until the debugger link is merged: its DDE operations, the wait between connection tries
// and the end of a lost connection.
#include "file/error.h"
#include "rule/debug/debug.h"

YDebugDdeOps YDebugDde = {};
int YDebugDdeWaitSeconds = 5;

void YDebugStop() {
    YFatalExit(1, "Lost connection to debugger user interface !");
}
