// The window messages, hit-test codes and system commands the input gating reads, by their
// numbers: the portable decision and its tests need them without the system's headers (the
// Win32 side checks them against those).
#pragma once

#include <cstdint>

enum : uint32_t {
    kWmDestroy = 0x0002,
    kWmActivate = 0x0006,
    kWmSetFocus = 0x0007,
    kWmSetCursor = 0x0020,
    kWmCommand = 0x0111,
    kWmSysCommand = 0x0112,
    kWmLButtonDown = 0x0201,
    kWmLButtonDblClk = 0x0203,
    kWmRButtonDown = 0x0204,
    kWmRButtonDblClk = 0x0206,
    kWmMButtonDown = 0x0207,
    kWmMButtonDblClk = 0x0209,
};

// Hit-test codes of WM_SETCURSOR (the low word of lParam).
enum : unsigned {
    kHtCaption = 2,
    kHtMinButton = 8,
    kHtMaxButton = 9,
    kHtSizeFirst = 10, // the sizing borders: left, right, top, the corners, bottom
    kHtSizeLast = 18,  // and the plain border
};

// System commands (wParam of WM_SYSCOMMAND with its low 4 bits cleared).
enum : unsigned {
    kScMinimize = 0xF020,
    kScClose = 0xF060,
    kScVScroll = 0xF070,
    kScHScroll = 0xF080,
    kScMouseMenu = 0xF090,
    kScKeyMenu = 0xF100,
    kScRestore = 0xF120,
};

constexpr unsigned gate_loword(uintptr_t value) {
    return static_cast<unsigned>(value & 0xFFFF);
}
constexpr unsigned gate_hiword(uintptr_t value) {
    return static_cast<unsigned>((value >> 16) & 0xFFFF);
}
