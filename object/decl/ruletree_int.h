// Inside a rule's statement tree: what the tree's writers and check (object/decl/credel.cpp,
// creddecl.cpp, treecheck.cpp) share with the rule engine's walks over the tree
// (rule/rule_int.h). Nothing else includes this header.
#pragma once

#include <cstdint>
#include <cstring>

#include "file/error.h"
#include "file/value.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "object/decl/ruletree.h"

namespace yrule {

constexpr const char* kModule = "rule/credel";

// Locks a live rule; another object is an internal error.
inline YObjectLockGuard lockRule(PK_ID id) {
    YObjectLockGuard held(id);
    if (!YRuleOf(held.object())) YInternalError(kModule, __LINE__, "not a rule");
    return held;
}
inline YRulePart* rulePart(const YObjectLockGuard& rule) {
    return &rule.as<YRuleObject>()->rule;
}
inline YRuleTree* ruleTree(const YObjectLockGuard& rule) {
    return &rulePart(rule)->tree;
}

inline uint16_t get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> 8 * k);
}

// Datatypes whose payload is a pointer: they do not fit a tree constant.
inline bool pointerPayload(unsigned type) {
    return type == DT_string || type == DT_pointer || type == DT_deferred;
}

// The node of a kind at an offset when it lies wholly inside the tree, else null.
const uint8_t* nodeAt(const YRuleTree* tree, uint16_t offset);

// Visits every node and declaration record reachable from the three roots once (the
// visitor gets the node's bytes); false when the walk's stack could not grow.
using Visitor = void (*)(uint8_t* node, void* context);
bool walkTree(YRuleTree* tree, Visitor visit, void* context);

} // namespace yrule
