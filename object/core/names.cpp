// The method and builtin name tables: constant data indexed by number.
#include "object/core/names.h"

#include <iterator>

namespace {
// Row k names method k.
constexpr const char* kMethodNames[] = {
    nullptr,
#define YMETHOD(number, ident, name) name,
#include "object/core/methodtab.inc"
#undef YMETHOD
};

// Row k names builtin k.
constexpr const char* kBuiltinNames[] = {
    nullptr,
#define YBUILTIN(number, name) #name,
#include "object/core/builtintab.inc"
#undef YBUILTIN
};

// The rows of each table come in number order without gaps, so that the row is the number.
constexpr unsigned kMethodNumbers[] = {
#define YMETHOD(number, ident, name) number,
#include "object/core/methodtab.inc"
#undef YMETHOD
};
constexpr unsigned kBuiltinNumbers[] = {
#define YBUILTIN(number, name) number,
#include "object/core/builtintab.inc"
#undef YBUILTIN
};
template <unsigned N>
constexpr bool numberedFrom(const unsigned (&numbers)[N], unsigned first) {
    for (unsigned i = 0; i < N; ++i)
        if (numbers[i] != first + i) return false;
    return true;
}
static_assert(numberedFrom(kMethodNumbers, 1) && std::size(kMethodNames) == YMETHOD_ROWS);
static_assert(numberedFrom(kBuiltinNumbers, 1) && std::size(kBuiltinNames) == YBUILTIN_ROWS);
} // namespace

const char* YMethodName(unsigned method) {
    return method < YMETHOD_ROWS ? kMethodNames[method] : nullptr;
}

const char* YBuiltinName(unsigned builtin) {
    return builtin < YBUILTIN_ROWS ? kBuiltinNames[builtin] : nullptr;
}
