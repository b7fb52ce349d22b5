// The rule debugger's command handlers and what they share: the usage reply, the current
// rule of the selected frame, and the breakpoint and display lists as `bplist` and `dplist`
// send them.
#pragma once

#include "rule/debug/debug_int.h"

void YDebugCmdBreak(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdBplist(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdContinue(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdDisable(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdDisplay(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdDelete(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdDown(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdDplist(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdEnable(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdExecute(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdEval(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdFinish(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdHelp(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdList(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdModules(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdNext(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdPrint(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdQuit(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdRules(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdStep(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdStack(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdState(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdUp(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdUndisplay(int argc, char** argv, const YDebugCommandEntry* self);
void YDebugCmdRunto(int argc, char** argv, const YDebugCommandEntry* self);

// "Usage: <name><usage>" in the usage category.
void YDebugUsage(const YDebugCommandEntry* self);
// The rule number of the selected frame's rule; 0 without a stopped frame or entry.
long YDebugCurrentRule();
// A rule number's title, "" when the rule has none or is gone.
const char* YDebugTitleText(long number);
// The lists as `bplist` and `dplist` send them.
void YDebugSendBreakpoints();
void YDebugSendDisplays();
