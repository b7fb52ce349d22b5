// Rules as the object store sees them: the dump of a rule's compiled code.
#pragma once

#include "pk.h"

struct YStream;

// Writes the compiled code of a rule object on the stream.
void YRuleDumpCode(YStream* s, PK_ID rule);
