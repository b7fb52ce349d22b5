// The rule debugger as the interpreter sees it: the break handler that its stop points call.
#pragma once

#include "rule/interp.h"

// Called at a stop point with the interpreter's state: the mode for the current frame
// (1 run, 2 step), or 5 to go on as before.
int YDebugBreak(YPcodeState* st);
