// Enumeration constants: the numbers that values of datatype enum carry, and their script
// names (nobutton, single, type_text ...). The scanner, the formatter and the name/value
// conversions all read the one table in enumtab.inc.
#pragma once

#include <cstdint>

// Numbers 0..YENUM_ROWS-1; only some of them have a name.
constexpr unsigned YENUM_ROWS = 516;

// YEN_<name> is the number of the enumeration constant <name>.
enum YEnum : uint32_t {
#define YENUM(number, name) YEN_##name = number,
#include "object/core/enumtab.inc"
#undef YENUM
};

// The name of an enumeration number, or null when it has none.
const char* YEnumName(unsigned value);
// Looks a name up (exact match): 1 and its number in *value, or 0 when no constant has it.
int YEnumByName(const char* name, unsigned* value);
