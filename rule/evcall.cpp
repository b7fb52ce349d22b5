// The default entries of the rule interpreter, the function-call layer and the window
// system's input wait, until those layers install theirs: no rule can run (a rule without
// a precondition is still selected), no application function is bound, and there is no
// input to wait for.
#include "file/error.h"
#include "object/rule.h"
#include "object/slot.h"
#include "rule/event.h"

namespace {
int callNothing(PK_ID rule, PK_ID*, int, YValue*, YValue*) {
    YReport('E', "rule %u cannot run: no rule evaluator", static_cast<unsigned>(rule));
    return 0;
}

// True for a rule without a precondition; a precondition cannot be evaluated yet.
int noPrecondition(PK_ID rule, PK_ID) {
    void* object = YObjectIsLive(rule) ? YObjectTryLock(rule) : nullptr;
    if (!object) return 0;
    YRuleObject* r = YRuleOf(object);
    bool none = r && r->rule.tree.pre == 0;
    YObjectUnlock(rule, object);
    return none;
}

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

const YRuleEntries YRuleEntryDefault = {callNothing, noPrecondition};
YRuleEntries YRuleEntry = YRuleEntryDefault;

const YFunctionEntries YFunctionEntryDefault = {noFunctions, cannotCallContent, cannotCallBack,
                                                noSimulation};
YFunctionEntries YFunctionEntry = YFunctionEntryDefault;

const YLoopEntries YLoopEntryDefault = {noInput, nullptr, nullptr, nullptr};
YLoopEntries YLoopEntry = YLoopEntryDefault;
