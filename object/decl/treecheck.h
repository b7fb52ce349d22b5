// Checking a statement tree that comes from outside (a binary dialog file) before anything
// uses it: the walks, the printer and the rule runner then rely on a sound tree.
#pragma once

#include <cstdint>

struct YRuleTree;
struct YRuleStrings;

// What a tree names outside itself, as the check finds it: an object constant (a counted
// reference, 4 bytes), a label (4 bytes), or a label whose use the tree gives back when the
// rule dies (4 bytes, or 2 for a user attribute's label number in the rule's module).
enum class YRuleTreeName : uint8_t { Object, Label, LabelUse };

struct YRuleTreeCheckArgs {
    uint16_t argCount;
    uint16_t localCount;
    bool named; // a named rule: no precondition
    // Called for each name the tree holds, with the field's bytes (little-endian, which the
    // caller may rewrite) and width; a false answer makes the tree unsound.
    bool (*name)(YRuleTreeName what, uint8_t* field, unsigned width, void* context);
    void* context;
};

enum : int { YRTC_NOMEMORY = -1, YRTC_DAMAGED = 0, YRTC_SOUND = 1 };

// Checks the tree and the string pool: the roots and every node reachable from them lie
// wholly inside the tree without overlapping, each of a known kind, reached once (no cycle,
// no shared node); declaration records form one chain that agrees with the argument and
// local counts, and variable nodes name records of it; constants hold no pointer, pending
// or deferred payload; operators and argument counts are in range; comment and string
// offsets lie inside the tree or pool before a NUL. YRTC_NOMEMORY leaves AllocFail stacked.
int YRuleTreeCheck(YRuleTree* tree, const YRuleStrings* strings, const YRuleTreeCheckArgs& args);
