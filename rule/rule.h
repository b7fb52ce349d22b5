// Rules as the object store sees them: the dump of a rule's compiled code and the lookup
// of its variables.
#pragma once

#include "pk.h"

struct YStream;

// Writes the compiled code of a rule object on the stream.
void YRuleDumpCode(YStream* s, PK_ID rule);
// The position of the rule's parameter or local variable bound to a label when the rule
// belongs to the module, else 0.
int YRuleFindVar(PK_ID rule, PK_ID module, PK_ID label);
