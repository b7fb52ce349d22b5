// The default entries of the rule interpreter, the function-call layer and the window
// system's input wait: rules run in the interpreter the call entries choose; until the other
// layers install theirs, no application function is bound and there is no input to wait for.
#include "file/error.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/evalcall.h"
#include "rule/event/event.h"
#include "rule/interp.h"

namespace {
int noFunctions(const YEventRecord*, YEventArgs*) {
    return 0;
}
int cannotCallContent(PK_ID, void*) {
    return 0;
}
int cannotCallBack(PK_ID, int*, void*) {
    return 0;
}
PK_ID noSimulation(PK_ID) {
    return 0;
}

void noInput(int) {}
} // namespace

const YRuleEntries YRuleEntryDefault = {YEvalCallRuleEntry, YEvalPreconditionEntry};
YRuleEntries YRuleEntry = YRuleEntryDefault;

const YFunctionEntries YFunctionEntryDefault = {noFunctions, cannotCallContent, cannotCallBack,
                                                noSimulation};
YFunctionEntries YFunctionEntry = YFunctionEntryDefault;

const YLoopEntries YLoopEntryDefault = {noInput, nullptr, nullptr, nullptr};
YLoopEntries YLoopEntry = YLoopEntryDefault;
