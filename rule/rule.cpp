// Rules. The compiler and its code come with the rule layer; until then a rule has no code
// to dump.
#include "rule/rule.h"

void YRuleDumpCode(YStream*, PK_ID) {}
