// The names of methods and builtin functions: two small constant tables (in methodtab.inc
// and builtintab.inc) shared by the script scanner, the rules and the printers. Event names
// are the rule layer's (YEventName, rule/rule.h).
#pragma once

#include <cstdint>

constexpr unsigned YMETHOD_ROWS = 29;  // methods 1..28; row 0 has no name
constexpr unsigned YBUILTIN_ROWS = 40; // builtins 1..39; row 0 has no name

// YMETH_<name> is the number of the method ":<name>".
enum YMethod : uint32_t {
#define YMETHOD(number, ident, name) YMETH_##ident = number,
#include "object/methodtab.inc"
#undef YMETHOD
};

// YBI_<name> is the number of the builtin function <name>.
enum YBuiltin : uint32_t {
#define YBUILTIN(number, name) YBI_##name = number,
#include "object/builtintab.inc"
#undef YBUILTIN
};

// The name of a method (":insert") or a builtin ("length"); null when the number has none.
const char* YMethodName(unsigned method);
const char* YBuiltinName(unsigned builtin);
