// What a rule needs of its compiled code until the compiler and the code dump exist: a rule
// has no compiled code, so compiling leaves it without and the code holds no references.
#include "object/rule.h"
#include "rule/rule.h"

// The compiler will turn the statement tree into p-code here.
int YRuleCompile(PK_ID) {
    return 1;
}

// The walk over the compiled constants and the label words of the code's operands.
uint32_t YRuleCodeWalk(void*, YRuleWalkMode, PK_ID, PK_ID, int) {
    return 0;
}

void YRuleCodeFree(void* object) {
    if (YRuleObject* r = YRuleOf(object)) r->rule.code = nullptr;
}

size_t YRuleCodeBytes(const void*) {
    return 0;
}

void YRuleDumpCode(YStream*, PK_ID) {}
