// What the input files of table fields share: the window messages and mouse flags they read
// (the system's values), and the key half of the window procedure's input.
#pragma once

#include <cstdint>

#include "wsi/core/ikeyboard.h"
#include "wsi/items/itable.h"

namespace yitableinput {
enum : uint32_t {
    kWmDestroy = 0x0002,
    kWmSetFocus = 0x0007,
    kWmKillFocus = 0x0008,
    kWmCancelMode = 0x001F,
    kWmNcHitTest = 0x0084,
    kWmKeyDown = 0x0100,
    kWmKeyUp = 0x0101,
    kWmChar = 0x0102,
    kWmMouseMove = 0x0200,
    kWmLButtonDown = 0x0201,
    kWmLButtonUp = 0x0202,
    kWmLButtonDblClk = 0x0203,
    kWmCaptureChanged = 0x0215,
};
// The buttons and keys of a mouse message's wParam.
enum : uintptr_t {
    kMkLButton = 0x1,
    kMkRButton = 0x2,
    kMkShift = 0x4,
    kMkControl = 0x8,
};
constexpr intptr_t kHtError = -2;

// After a key scrolled `axis`: the focus cell brought among the lines shown, first along the
// scrolled axis, then along the other, and selected.
void focusAfterScroll(void* table, YiTableState* state, int axis);
// Takes the focus cell highlight off the screen when it is drawn.
void eraseFocusCell(void* table, YiTableState* state);
// The selection is no more on the screen as it was drawn.
void forgetSelectionDrawn(YiTableState* state);
// WM_KEYDOWN and WM_CHAR of the window procedure: true when handled.
bool keyMessage(void* table, YiTableState* state, const YiMsg& msg);
} // namespace yitableinput
