// The names of methods and builtin functions: two small constant tables (in methodtab.inc
// and builtintab.inc) shared by the script scanner, the rules and the printers. Event names
// are in evnames.h.
#pragma once

#include <cstdint>

constexpr unsigned YMETHOD_ROWS = 29;  // methods 1..28; row 0 has no name
constexpr unsigned YBUILTIN_ROWS = 40; // builtins 1..39; row 0 has no name

// YMETH_<name> is the number of the method ":<name>".
enum YMethod : uint32_t {
#define YMETHOD(number, ident, name) YMETH_##ident = number,
#include "object/core/methodtab.inc"
#undef YMETHOD
};

// YBI_<name> is the number of the builtin function <name>.
enum YBuiltin : uint32_t {
#define YBUILTIN(number, name) YBI_##name = number,
#include "object/core/builtintab.inc"
#undef YBUILTIN
};

// The signature of a builtin: whether its calls are traced, its fewest and most arguments
// and each argument's declared datatype (DT_void beyond the signature). Row 0 is all void.
struct YBuiltinInfo {
    uint32_t trace;
    uint16_t min;
    uint16_t max;
    uint8_t argType[8];
};
static_assert(sizeof(YBuiltinInfo) == 16);
extern const YBuiltinInfo YBuiltinInfoTable[YBUILTIN_ROWS];

// The name of a method (":insert") or a builtin ("length"); null when the number has none.
const char* YMethodName(unsigned method);
const char* YBuiltinName(unsigned builtin);
