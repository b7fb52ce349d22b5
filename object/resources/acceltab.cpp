// The named keys of accelerators: key numbers 100..133, sorted by name in byte order, with
// their Windows virtual keys; the function keys F1..F99 are numbers 1..99.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "object/resources/accel.h"

namespace {
// One table row: the key name, and its virtual key or 0 when there is none.
struct NamedKey {
    const char* name;
    uint8_t vk; // 0: no virtual key
};

// Windows virtual-key codes.
enum : uint8_t {
    // Only the codes the table uses, plus VK_F1 as the base for the function keys.
    VK_CANCEL = 0x03,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_PAUSE = 0x13,
    VK_ESCAPE = 0x1B,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SELECT = 0x29,
    VK_EXECUTE = 0x2B,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};
// Function keys above 24 have no virtual key. F24 maps to 0x70 + 23 = 0x87, while F25 maps to 0.
constexpr unsigned kLastVkFunction = 24;

// Row k is key number 100 + k, so "Attr" is 100, "Home" is 115 and "Up" is 133. Rows must stay in
// byte order for the binary search, and adding a row means changing YACCEL_KEY_LAST.
constexpr NamedKey kAcceltabKeys[] = {
    {"Attr", 0},
    {"BackSpace", VK_BACK},
    {"Begin", 0},
    {"Break", VK_CANCEL},
    {"Cancel", 0},
    {"Clear", VK_CLEAR},
    {"Copy", 0},
    {"Delete", VK_DELETE},
    {"Down", VK_DOWN},
    {"End", VK_END},
    {"Env", 0},
    {"Escape", VK_ESCAPE},
    {"Execute", VK_EXECUTE},
    {"Find", 0},
    {"Fmt", 0},
    {"Home", VK_HOME},
    {"Insert", VK_INSERT},
    {"Left", VK_LEFT},
    {"Linefeed", 0},
    {"Move", 0},
    {"Next", VK_NEXT},
    {"Pause", VK_PAUSE},
    {"Pick", 0},
    {"Print", VK_SNAPSHOT},
    {"Prior", VK_PRIOR},
    {"Put", 0},
    {"Redo", 0},
    {"Return", VK_RETURN},
    {"Right", VK_RIGHT},
    {"Save", 0},
    {"Select", VK_SELECT},
    {"Tab", VK_TAB},
    {"Undo", 0},
    {"Up", VK_UP},
};
constexpr unsigned kKeyCount = sizeof kAcceltabKeys / sizeof kAcceltabKeys[0];
// Ties the table's length to the key number range, so the two cannot drift apart unnoticed.
static_assert(kKeyCount == YACCEL_KEY_LAST - YACCEL_KEY_FIRST + 1);

// Requires strictly increasing names, so a duplicate fails the check as well.
constexpr bool sorted() {
    for (unsigned k = 1; k < kKeyCount; ++k)
        if (!(std::string_view(kAcceltabKeys[k - 1].name) <
              std::string_view(kAcceltabKeys[k].name)))
            return false;
    return true;
}
static_assert(sorted(), "the binary search needs the names in byte order");

// The number of "F1".."F99" (one or two digits, not 0), else 0.
unsigned functionKey(const char* name) {
    // The prefix may be 'F' or 'f', unlike the case-sensitive table lookup.
    if (name[0] != 'F' && name[0] != 'f') return 0;
    size_t digits = std::strspn(name + 1, "0123456789");
    // Exactly one or two digits with nothing after them: "F07" gives 7, while "F100" and "F7x"
    // give 0.
    if (digits < 1 || digits > 2 || name[1 + digits]) return 0;
    unsigned number = static_cast<unsigned>(std::atoi(name + 1));
    // "F0" and "F00" give 0, which callers read as "not a function key".
    return number;
}

// The table row of a name (case-sensitive), or -1.
int acceltabRowOf(const char* name) {
    // A binary search with inclusive bounds over the sorted table.
    int low = 0, high = static_cast<int>(kKeyCount) - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int order = std::strcmp(name, kAcceltabKeys[mid].name);
        if (order == 0) return mid;
        if (order < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}
} // namespace

// Only YACCEL_NAME descriptors are changed. A function key is tried first, then the table, so
// "Home" becomes key 115. A name found in neither becomes YACCEL_STRING and keeps its pointer, so
// encoding later copies it as text.
void YAccelResolveName(YAccelDesc* desc) {
    if (desc->kind != YACCEL_NAME) return;
    const char* name = desc->name ? desc->name : "";
    unsigned number = functionKey(name);
    if (!number) {
        int row = acceltabRowOf(name);
        if (row >= 0) number = YACCEL_KEY_FIRST + static_cast<unsigned>(row);
    }
    desc->kind = number ? YACCEL_KEY : YACCEL_STRING;
    if (number) {
        desc->key = static_cast<uint8_t>(number);
        // A resolved key no longer needs its name.
        desc->name = nullptr;
    }
}

const char* YAccelKeyName(unsigned key) {
    // Each function-key call overwrites this buffer, so a returned "F" name is valid only until
    // the next such call. "F99" and its NUL fit in 4 of the 8 bytes.
    static char buffer[8];
    if (key >= 1 && key <= 99) {
        std::snprintf(buffer, sizeof buffer, "F%u", key);
        return buffer;
    }
    if (key >= YACCEL_KEY_FIRST && key <= YACCEL_KEY_LAST)
        return kAcceltabKeys[key - YACCEL_KEY_FIRST].name;
    return "<BadKey>";
}

// Key 5 gives 0x70 - 1 + 5 = 0x74. Keys 25..99 give 0, and table keys give their row's vk, which
// is 0 for rows without one.
unsigned YAccelKeyToVk(unsigned key) {
    if (key >= 1 && key <= kLastVkFunction) return VK_F1 - 1 + key;
    if (key >= YACCEL_KEY_FIRST && key <= YACCEL_KEY_LAST)
        return kAcceltabKeys[key - YACCEL_KEY_FIRST].vk;
    return 0;
}
