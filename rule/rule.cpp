// Rules. The compiler and its code come with the rule layer; until then a rule has no code
// to dump and no variables.
#include "rule/rule.h"

void YRuleDumpCode(YStream*, PK_ID) {}

int YRuleFindVar(PK_ID, PK_ID, PK_ID) {
    return 0;
}
