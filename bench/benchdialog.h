// What the engine benchmarks share: a dialog read once from script text, its window "W" and
// that window's named rules.
#pragma once

#include <string_view>

#include "pk.h"

struct YIdVector;

struct BenchDialog {
    PK_ID dialog = 0; // 0 when the text was refused
    PK_ID window = 0; // 0 when the dialog has no window "W"
};
BenchDialog BenchReadDialog(std::string_view text);

// The named rules of an object, or null when it has none.
const YIdVector* BenchNamedRules(PK_ID object);
