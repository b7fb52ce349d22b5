// Inside the rule records of binary dialog files: what format/bile/bilerule*.cpp share. Nothing
// else includes this header.
#pragma once

#include <cstdint>

#include "file/lebytes.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "pk.h"

namespace yrbile {

// A label the rule names belongs to the rule's own module (its label table holds the names
// of the rule's tree and events).
inline bool inModuleOf(PK_ID rule, PK_ID label) {
    return YIdModuleBits(label) && YIdModuleBits(label) == YIdModuleBits(rule);
}

// The event list (bileruleev.cpp): whether a file can carry its arguments; its ',g' block
// and string records; reading them into the rule part (1, or 0 with the error raised).
bool eventsCarried(const YRuleEvents* list);
int writeEvents(const YRuleEvents* list);
int readEvents(PK_ID rule, YRulePart* part);

} // namespace yrbile
