// The keyboard as the keys module sees it: the layout's key for a character and back, the
// key state, key names, and the two things a key message needs of its window (the object
// behind it, and sending a message). Win32 asks the system (wsimsw/core/ikeyboard.cpp); the
// headless side answers from a US layout (wsiheadless/ikeyboard.cpp).
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/imonitor.h"

// Virtual keys the module names.
enum : uint8_t {
    YI_VK_BACK = 0x08,
    YI_VK_TAB = 0x09,
    YI_VK_RETURN = 0x0D,
    YI_VK_SHIFT = 0x10,
    YI_VK_CONTROL = 0x11,
    YI_VK_MENU = 0x12, // Alt
    YI_VK_CAPITAL = 0x14,
    YI_VK_PRIOR = 0x21, // the first of page keys, End, Home and arrows
    YI_VK_NEXT = 0x22,
    YI_VK_END = 0x23,
    YI_VK_HOME = 0x24,
    YI_VK_LEFT = 0x25,
    YI_VK_UP = 0x26,
    YI_VK_RIGHT = 0x27,
    YI_VK_DOWN = 0x28, // the last of them
    YI_VK_INSERT = 0x2D,
    YI_VK_DELETE = 0x2E,
    YI_VK_NUMPAD0 = 0x60,
    YI_VK_NUMPAD9 = 0x69,
    YI_VK_MULTIPLY = 0x6A, // the first numeric-pad operator
    YI_VK_DIVIDE = 0x6F,   // the last
    YI_VK_F1 = 0x70,
};

// Bits of a key scan's shift state (the high byte of `keyScan`).
enum : uint8_t { YI_KS_SHIFT = 0x1, YI_KS_CTRL = 0x2, YI_KS_ALT = 0x4 };

struct YiKeyboardOps {
    // VkKeyScanA: the key in the low byte and its shift state in the high byte; -1 when the
    // layout has no key for the character.
    int16_t (*keyScan)(char ch);
    // MapVirtualKeyA: type 0 a key's scan code, type 2 the character of a key (0: none).
    unsigned (*mapKey)(unsigned code, unsigned type);
    // ToAscii with a whole keyboard state (256 bytes): the characters written (0..2).
    int (*toAscii)(unsigned key, unsigned scan, const uint8_t* state, char out[2]);
    // GetKeyState: bit 15 down, bit 0 toggled.
    int16_t (*keyState)(int key);
    // GetKeyNameTextA of a key message's lParam (scan code in bits 16-23, the extended-key
    // bit 24): the length written, at most `size - 1`.
    int (*keyName)(int32_t lParam, char* out, int size);
    // The object behind a window (YIM_GETOBJECTID), 0 for none.
    PK_ID (*objectOf)(uintptr_t window);
    // Sends the message a target filled in.
    intptr_t (*send)(const YiMsg* msg);
};
const YiKeyboardOps& YiKeyboard();
