// What a rule needs of its compiled code until the compiler, the code dump and the label
// resolver exist: a rule has no compiled code, so compiling leaves it without, the code
// holds no references, and the tree's symbolic references stay as the parser wrote them.
#include "object/rule.h"
#include "rule/rule.h"

// The compiler will turn the statement tree into p-code here.
int YRuleCompile(PK_ID) {
    return 1;
}

// The label resolver will turn the tree's pending paths and label references into objects.
int YRuleResolve(PK_ID) {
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
