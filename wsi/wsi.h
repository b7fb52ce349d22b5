// The engine's window-system seam. Everything the engine needs of a window system goes
// through these calls; wsimsw/ implements them for Win32, wsiheadless/ without a screen.
#pragma once

enum YiBoxKind : int {
    YIBOX_WARNING = 1, // title "Warning", warning icon
    YIBOX_PANIC = 2,   // title "PANIC", error icon
};

// A task-modal message box after a beep; returns when the user closed it.
int YiMessageBox(const char* text, const char* title, YiBoxKind kind);
