// Headless keyboard: a US layout table stands in for the system's (key of a character, scan
// codes, characters of keys, key names); the key state comes from the configured modifier
// byte and the test's Caps Lock.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "wsi/core/ikeyboard.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/keyboard.h"

namespace {
// A key of the layout: its virtual key, scan code, and the characters it types unshifted and
// shifted (0: none).
struct Key {
    uint8_t vk, scan;
    char plain, shifted;
};
// Order matters: byKey and keyScan take the first matching row, so a virtual key or character
// listed twice answers with its earlier row.
constexpr Key kKeys[] = {
    {'A', 0x1E, 'a', 'A'},
    {'B', 0x30, 'b', 'B'},
    {'C', 0x2E, 'c', 'C'},
    {'D', 0x20, 'd', 'D'},
    {'E', 0x12, 'e', 'E'},
    {'F', 0x21, 'f', 'F'},
    {'G', 0x22, 'g', 'G'},
    {'H', 0x23, 'h', 'H'},
    {'I', 0x17, 'i', 'I'},
    {'J', 0x24, 'j', 'J'},
    {'K', 0x25, 'k', 'K'},
    {'L', 0x26, 'l', 'L'},
    {'M', 0x32, 'm', 'M'},
    {'N', 0x31, 'n', 'N'},
    {'O', 0x18, 'o', 'O'},
    {'P', 0x19, 'p', 'P'},
    {'Q', 0x10, 'q', 'Q'},
    {'R', 0x13, 'r', 'R'},
    {'S', 0x1F, 's', 'S'},
    {'T', 0x14, 't', 'T'},
    {'U', 0x16, 'u', 'U'},
    {'V', 0x2F, 'v', 'V'},
    {'W', 0x11, 'w', 'W'},
    {'X', 0x2D, 'x', 'X'},
    {'Y', 0x15, 'y', 'Y'},
    {'Z', 0x2C, 'z', 'Z'},
    {'0', 0x0B, '0', ')'},
    {'1', 0x02, '1', '!'},
    {'2', 0x03, '2', '@'},
    {'3', 0x04, '3', '#'},
    {'4', 0x05, '4', '$'},
    {'5', 0x06, '5', '%'},
    {'6', 0x07, '6', '^'},
    {'7', 0x08, '7', '&'},
    {'8', 0x09, '8', '*'},
    {'9', 0x0A, '9', '('},
    {0xBA, 0x27, ';', ':'},
    {0xBB, 0x0D, '=', '+'},
    {0xBC, 0x33, ',', '<'},
    {0xBD, 0x0C, '-', '_'},
    {0xBE, 0x34, '.', '>'},
    {0xBF, 0x35, '/', '?'},
    {0xC0, 0x29, '`', '~'},
    {0xDB, 0x1A, '[', '{'},
    {0xDC, 0x2B, '\\', '|'},
    {0xDD, 0x1B, ']', '}'},
    {0xDE, 0x28, '\'', '"'},
    {0x20, 0x39, ' ', ' '},
    {0x0D, 0x1C, '\r', '\r'},
    {0x09, 0x0F, '\t', '\t'},
    {0x08, 0x0E, '\b', '\b'},
    {0x1B, 0x01, 0x1B, 0x1B},
    // Keys without characters of their own; the numeric pad types its operators.
    {0x10, 0x2A, 0, 0},
    {0x11, 0x1D, 0, 0},
    {0x12, 0x38, 0, 0},
    {0x14, 0x3A, 0, 0},
    {0x21, 0x49, 0, 0},
    {0x22, 0x51, 0, 0},
    {0x23, 0x4F, 0, 0},
    {0x24, 0x47, 0, 0},
    {0x25, 0x4B, 0, 0},
    {0x26, 0x48, 0, 0},
    {0x27, 0x4D, 0, 0},
    {0x28, 0x50, 0, 0},
    {0x2D, 0x52, 0, 0},
    {0x2E, 0x53, 0, 0},
    {0x6A, 0x37, '*', '*'},
    {0x6B, 0x4E, '+', '+'},
    {0x6C, 0x00, 0, 0},
    {0x6D, 0x4A, '-', '-'},
    {0x6E, 0x53, '.', '.'},
    {0x6F, 0x35, '/', '/'},
    {0x70, 0x3B, 0, 0},
    {0x71, 0x3C, 0, 0},
    {0x72, 0x3D, 0, 0},
    {0x73, 0x3E, 0, 0},
    {0x74, 0x3F, 0, 0},
    {0x75, 0x40, 0, 0},
    {0x76, 0x41, 0, 0},
    {0x77, 0x42, 0, 0},
    {0x78, 0x43, 0, 0},
    {0x79, 0x44, 0, 0},
    {0x7A, 0x57, 0, 0},
    {0x7B, 0x58, 0, 0},
};
// The numeric pad is listed after the main keyboard: a character's key is its first row.
constexpr uint8_t kFirstPadKey = 0x6A, kLastPadKey = 0x6F;

// Linear scan; a virtual key not in the table gives null, which mapKey and toAscii answer with 0.
const Key* byKey(unsigned vk) {
    for (const Key& k : kKeys)
        if (k.vk == vk) return &k;
    return nullptr;
}

// The names of keys by scan code, extended or not.
struct Name {
    uint8_t scan;
    bool extended;
    const char* text;
};
// The same scan code may be listed twice, once extended and once not; keyName tells them apart by
// the extended flag.
constexpr Name kNames[] = {
    {0x2A, false, "Shift"}, {0x1D, false, "Ctrl"},     {0x38, false, "Alt"},
    {0x1C, false, "Enter"}, {0x01, false, "Esc"},      {0x0E, false, "Backspace"},
    {0x0F, false, "Tab"},   {0x39, false, "Space"},    {0x3A, false, "Caps Lock"},
    {0x3B, false, "F1"},    {0x3C, false, "F2"},       {0x3D, false, "F3"},
    {0x3E, false, "F4"},    {0x3F, false, "F5"},       {0x40, false, "F6"},
    {0x41, false, "F7"},    {0x42, false, "F8"},       {0x43, false, "F9"},
    {0x44, false, "F10"},   {0x57, false, "F11"},      {0x58, false, "F12"},
    {0x47, true, "Home"},   {0x48, true, "Up"},        {0x49, true, "Page Up"},
    {0x4B, true, "Left"},   {0x4D, true, "Right"},     {0x4F, true, "End"},
    {0x50, true, "Down"},   {0x51, true, "Page Down"}, {0x52, true, "Insert"},
    {0x53, true, "Delete"}, {0x47, false, "Num 7"},    {0x48, false, "Num 8"},
    {0x49, false, "Num 9"}, {0x4B, false, "Num 4"},    {0x4D, false, "Num 6"},
    {0x4F, false, "Num 1"}, {0x50, false, "Num 2"},    {0x51, false, "Num 3"},
    {0x52, false, "Num 0"}, {0x53, false, "Num Del"},
};

// Codes 1 to 26 are Ctrl with the letter's key in the low byte: 3 gives 0x200 | 'C'. Other
// characters take the first main-keyboard row typing them, with 0x100 added when typed shifted:
// '!' gives 0x100 | '1', 'A' gives 0x100 | 'A'; the zero tests keep character 0 from matching keys
// without characters, so it gives -1 like any character not found.
int16_t keyScan(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 1 && c <= 26) return static_cast<int16_t>(0x200 | ('A' + c - 1)); // Ctrl+letter
    for (const Key& k : kKeys) {
        if (k.vk >= kFirstPadKey && k.vk <= kLastPadKey) continue;
        if (k.plain && k.plain == ch) return k.vk;
        if (k.shifted && k.shifted == ch) return static_cast<int16_t>(0x100 | k.vk);
    }
    return -1;
}

// Type 0 gives the scan code; type 2 the character, a letter's in upper case (its shifted column),
// any other key's unshifted; other types and unknown keys give 0.
unsigned mapKey(unsigned code, unsigned type) {
    const Key* k = byKey(code);
    if (!k) return 0;
    if (type == 0) return k->scan;
    if (type == 2)
        return static_cast<unsigned char>(k->vk >= 'A' && k->vk <= 'Z' ? k->shifted : k->plain);
    return 0;
}

// The high bit of state[0x10] is the shift and the low bit of state[0x14] the lock. Letters, and
// every key when shiftLock is set, come shifted when exactly one of the two is on (both on: the
// letter's row types 'a'); other keys follow the shift bit alone. The second argument is ignored;
// keys with no character, or a configured probe failure, answer 0.
int toAscii(unsigned vk, unsigned, const uint8_t* state, char out[2]) {
    const YiHeadlessKeyboardState& kb = YiHeadlessKeyboard();
    const Key* k = byKey(vk);
    if (kb.probeFails || !k || !k->plain) return 0;
    const bool shift = state[0x10] & 0x80, caps = state[0x14] & 1;
    const bool letter = k->vk >= 'A' && k->vk <= 'Z';
    const bool shifted = letter || kb.shiftLock ? shift != caps : shift;
    out[0] = shifted ? k->shifted : k->plain;
    out[1] = 0;
    return 1;
}

// Keys 0x10, 0x11 and 0x12 read bits 0x04, 0x02 and 0x01 of the configured modifier byte and
// answer the high bit when down; key 0x14 answers its toggle bit from the test's capsLock; every
// other key is up.
int16_t keyState(int key) {
    const uint8_t m = YiHeadlessConfig().keyModifiers;
    constexpr auto kDown = static_cast<int16_t>(0x8000);
    switch (key) {
    case 0x10: return m & 0x04 ? kDown : 0;
    case 0x11: return m & 0x02 ? kDown : 0;
    case 0x12: return m & 0x01 ? kDown : 0;
    case 0x14: return YiHeadlessKeyboard().capsLock ? 1 : 0;
    default: return 0;
    }
}

// The scan code sits in bits 16 to 23 of lParam and the extended flag in bit 24. Without a listed
// name, a non-extended scan code of a letter or digit key is named by that single character. The
// name is cut to size - 1 characters: "Shift" in a buffer of 3 gives "Sh" and answers 2; no name
// answers 0 with an empty string.
int keyName(int32_t lParam, char* out, int size) {
    if (size <= 0) return 0;
    out[0] = '\0';
    const auto scan = static_cast<uint8_t>(lParam >> 16);
    const bool extended = lParam & 0x1000000;
    const char* text = nullptr;
    char one[2] = {};
    for (const Name& n : kNames)
        if (n.scan == scan && n.extended == extended) text = n.text;
    if (!text && !extended) {
        for (const Key& k : kKeys)
            if (k.scan == scan && ((k.vk >= 'A' && k.vk <= 'Z') || (k.vk >= '0' && k.vk <= '9')))
                one[0] = static_cast<char>(k.vk);
        if (one[0]) text = one;
    }
    if (!text) return 0;
    const int n = std::min(static_cast<int>(std::strlen(text)), size - 1);
    std::memcpy(out, text, static_cast<size_t>(n));
    out[n] = '\0';
    return n;
}

// Window 0 has no object; a window the test mapped answers its object, any other the configured
// focus object.
PK_ID objectOf(uintptr_t window) {
    if (!window) return 0;
    const auto& objects = YiHeadlessKeyboard().objects;
    const auto at = objects.find(window);
    return at != objects.end() ? at->second : YiHeadlessConfig().focusObject;
}

// The message is copied into `sent` and answered with 0.
intptr_t ikeyboardSend(const YiMsg* msg) {
    YiHeadlessKeyboard().sent.push_back(*msg);
    return 0;
}

constexpr YiKeyboardOps kIkeyboardOps = {keyScan, mapKey,   toAscii,      keyState,
                                         keyName, objectOf, ikeyboardSend};
} // namespace

const YiKeyboardOps& YiKeyboard() {
    return kIkeyboardOps;
}

YiHeadlessKeyboardState& YiHeadlessKeyboard() {
    static YiHeadlessKeyboardState state;
    return state;
}

// Replaces the whole state with a fresh one, so the mapped objects, the sent messages and the lock
// and failure settings all go back to their defaults together.
void YiHeadlessKeyboardReset() {
    YiHeadlessKeyboard() = YiHeadlessKeyboardState{};
}
