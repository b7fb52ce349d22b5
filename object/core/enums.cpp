// The enumeration name table: constant data built at compile time from enumtab.inc, with
// lookups by number and by name.
#include "object/core/enums.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {
struct EnumRow {
    unsigned number;
    const char* name;
};

constexpr EnumRow kEnumsRows[] = {
#define YENUM(number, name) {number, #name},
#include "object/core/enumtab.inc"
#undef YENUM
};
constexpr size_t kNamed = sizeof kEnumsRows / sizeof kEnumsRows[0];

// Rows in strictly ascending order of number, every number below the row count: no number
// carries two names.
constexpr bool enumsRowsOrdered() {
    for (size_t i = 0; i < kNamed; ++i) {
        if (kEnumsRows[i].number >= YENUM_ROWS) return false;
        if (i > 0 && kEnumsRows[i].number <= kEnumsRows[i - 1].number) return false;
    }
    return true;
}
static_assert(enumsRowsOrdered(), "enumtab.inc: numbers out of range, out of order or repeated");

// No name belongs to two numbers.
constexpr bool namesUnique() {
    for (size_t i = 0; i < kNamed; ++i)
        for (size_t j = i + 1; j < kNamed; ++j)
            if (std::string_view(kEnumsRows[i].name) == kEnumsRows[j].name) return false;
    return true;
}
static_assert(namesUnique(), "enumtab.inc: a name is given twice");

// The table by number: YENUM_ROWS rows, null where a number has no name.
constexpr std::array<const char*, YENUM_ROWS> byNumber() {
    std::array<const char*, YENUM_ROWS> t{};
    for (const EnumRow& row : kEnumsRows) t[row.number] = row.name;
    return t;
}
constexpr std::array<const char*, YENUM_ROWS> kEnumsNames = byNumber();
} // namespace

const char* YEnumName(unsigned value) {
    return value < YENUM_ROWS ? kEnumsNames[value] : nullptr;
}

int YEnumByName(const char* name, unsigned* value) {
    if (!name) return 0;
    for (const EnumRow& row : kEnumsRows) {
        if (std::strcmp(row.name, name) != 0) continue;
        if (value) *value = row.number;
        return 1;
    }
    return 0;
}
