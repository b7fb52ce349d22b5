// The rule debugger's break handler. No debugger front end is linked into this build, so a
// stop point lets the rule go on as before.
#include "rule/debug/debug.h"

int YDebugBreak(YPcodeState*) {
    return 5;
}
