// Answering message boxes from outside: the tests show a box on one thread and close it here.
#pragma once

#include <windows.h>

#include <string>

// The box with the given title once it shows, or null. A box exists before it shows, while
// its buttons, texts and default button are still being set.
inline HWND ShownBox(const char* title) {
    HWND box = FindWindowA("#32770", title);
    return box && IsWindowVisible(box) ? box : nullptr;
}

// Waits for the box with the given title to show, at most 10 seconds; null when none came.
inline HWND FindShownBox(const char* title) {
    for (int tries = 0; tries < 200; ++tries) {
        if (HWND box = ShownBox(title)) return box;
        Sleep(50);
    }
    return nullptr;
}

// Waits for the box with the given title, takes its text and presses OK; "<no box>" when
// none came within 10 seconds.
inline std::string AnswerBox(const char* title) {
    HWND box = FindShownBox(title);
    if (!box) return "<no box>";
    char text[256] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    return text;
}
