// The map of checked code that the dispatcher's preparation reads: per word, whether an
// instruction starts there and whether anything jumps there.
#pragma once

#include <cstdint>
#include <vector>

#include "rule/pcode.h"

enum : uint8_t {
    YPM_START = 1,  // an instruction begins at the word
    YPM_TARGET = 2, // a jump, a block's end, a handler, an entry or a call's return lands there
};

// YPcodeCheck, with the map of the sound code in *marks (count + 1 entries); 1 sound.
int YPcodeCheckMap(const YRuleCompiled* code, unsigned argCount, unsigned localCount,
                   std::vector<uint8_t>* marks);
