// Inside the rule records of binary dialog files: what file/bilerule*.cpp share. Nothing else
// includes this header.
#pragma once

#include <cstdint>

#include "object/rule.h"
#include "object/slot.h"
#include "pk.h"

namespace yrbile {

inline uint16_t load16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t load32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline void store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void store32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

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
