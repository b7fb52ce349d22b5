// Inside the rule engine: what its walks over a rule's statement tree (rule/refwalk.cpp,
// rule/resolve.cpp) share with the tree's own files. Nothing else includes this header.
#pragma once

#include "object/decl/ruletree_int.h"
#include "rule/rule.h"
