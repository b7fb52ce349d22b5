// Test access to the headless keyboard: a US layout whose Caps Lock and Shift-Lock behaviour
// the test chooses, the object behind each made-up window and the messages the keys sent.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pk.h"
#include "wsi/imonitor.h"

struct YiHeadlessKeyboardState {
    bool shiftLock = false;  // Caps Lock shifts every key (else only letters)
    bool capsLock = false;   // Caps Lock is on
    bool probeFails = false; // ToAscii gives no character
    // The object behind a window; a window not listed answers the configured focus object.
    std::map<uintptr_t, PK_ID> objects;
    std::vector<YiMsg> sent; // messages sent for targets that took a key
};
YiHeadlessKeyboardState& YiHeadlessKeyboard();
void YiHeadlessKeyboardReset();
