// Stand-in for the debugger link while it is being built: a world of rules and frames that
// tests describe, behind the link's services.
#pragma once

#include <string>
#include <vector>

#include "rule/debug/debug_int.h"

struct YDebugPendingRule {
    long module = 1;
    std::string title;
    std::string text;             // script text, lines ended by '\n'
    std::vector<long> statements; // line of each statement (its stop word)
    std::vector<unsigned> counts; // the stop words' counts of reasons
};
struct YDebugPendingFrame {
    long rule;
    long line;
};
struct YDebugPendingWorld {
    std::vector<YDebugPendingRule> rules; // rule n is rules[n - 1], ID 1000 + n
    std::vector<YDebugPendingFrame> frames;
    long evalRules = 0; // evaluation rules alive
    long nextEval = 5000;
};
extern YDebugPendingWorld YDebugPending;
// Sets up the lists from the world, stops in its innermost frame (output to `out`).
void YDebugPendingStart(YStream* out);
// Frees the lists and forgets the world's rules and frames (not its count of evaluation
// rules, which is then 0 unless one leaked).
void YDebugPendingEnd();
// Runs the lines of pushed command files until none is left.
void YDebugPendingDrain();
