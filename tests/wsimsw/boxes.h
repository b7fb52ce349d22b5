// Answering message boxes from outside: the tests show a box on one thread and close it here.
#pragma once

#include <windows.h>

#include <string>

// Waits for the box with the given title, takes its text and presses OK; "<no box>" when
// none came within 10 seconds.
inline std::string AnswerBox(const char* title) {
    for (int tries = 0; tries < 200; ++tries) {
        if (HWND box = FindWindowA("#32770", title)) {
            char text[256] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            return text;
        }
        Sleep(50);
    }
    return "<no box>";
}
