// The rule engine's view of a rule's code: the operator texts of the tree's nodes, the walks
// that keep the object references of a rule's tree and compiled code right when objects are
// renumbered, released, rebased or destroyed, and the compiled code's walk. The tree
// itself and its writers are in object/decl/ruletree.h; what the rule class of the object
// store calls of the engine is declared in object/core/rulecode.h.
#pragma once

#include <cstdint>

#include "object/decl/ruletree.h"
#include "pk.h"

// The text of an operator number of unary and binary nodes ("?" for another number).
const char* YRuleOperatorText(unsigned op);

// --- reference walks -------------------------------------------------------------------------

enum YRuleWalkMode : int {
    YRW_REMAP = 8,    // old ID -> new ID
    YRW_RELEASE = 10, // drop every reference
    YRW_REBASE = 14,  // stored IDs take the rule's module bits
};

// --- the compiled code (rule/compile*.cpp, rule/codewalk.cpp, rule/pcodedump.cpp) ---------

// The walk over the compiled constants and code; the number of changes.
uint32_t YRuleCodeWalk(void* object, YRuleWalkMode mode, PK_ID oldId, PK_ID newId, int clearDying);
