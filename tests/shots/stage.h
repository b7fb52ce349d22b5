// What a staged scene drives its dialog with: the engine started with its messages in a file
// and its rules' lines in a log, the engine's loop run for a while, the rules' lines read
// back and checked, attributes set as a host would, and controls found and keyed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "object/core/types.h"
#include "pk.h"

// Starts the engine with its error messages written to "errors.txt", not shown in boxes, and
// its log (where the rules print) in `logFile`.
bool ShotBoot(char* program, const char* logFile);

struct ShotStage {
    PK_ID dialog = 0;
    std::string log; // the log file the rules print to
    size_t logRead = 0;
    bool ok = true;

    // Writes `text` as NAME.dlg, starts the engine with its log in NAME.log, runs `prepare`
    // (when given: files the dialog needs that only the running engine can write), loads and
    // starts the dialog and waits for its window titled `title`, whose events so far are
    // taken. Null (with the reason on standard error) when any of it fails.
    HWND start(char* program, const std::string& name, const char* text, const char* title,
               bool (*prepare)() = nullptr);
    PK_ID at(const char* path) const { return PK_DialogPathToID(dialog, 0, path); }
    // Runs the engine's loop for `ms` milliseconds without waiting in it.
    static void run(int ms);
    // Runs the loop until `w`'s rectangle has stayed the same for `still` milliseconds (the
    // window manager has answered every move), or at most `most` milliseconds.
    static void runUntilStill(HWND w, int still = 300, int most = 3000);
    // The quoted lines the rules printed since the last call.
    std::vector<std::string> events();
    // Reports a check on standard error; a failed one spoils the verdict.
    void expect(bool cond, const std::string& what);
    // The events printed since the last call are `want`; lines in `ignored` are left out of
    // the comparison (they are shown all the same).
    void expectEvents(const std::vector<std::string>& want, const std::string& what,
                      const std::vector<std::string>& ignored = {});
    // Sets a boolean or integer attribute, as a host would, and lets the engine apply it.
    bool set(const char* path, YAttr attribute, int value);

    static HWND windowTitled(const char* title) { return FindWindowA(nullptr, title); }
    // The control showing `text` anywhere inside `top`.
    static HWND control(HWND top, const char* text);
    // The `nth` (from 0) control of a window class anywhere inside `top`.
    static HWND ofClass(HWND top, const char* cls, int nth = 0);
    // The middle of a table's cell [row,col] in its window's client area ({-1,-1} when none).
    static POINT cellMiddle(PK_ID table, uint16_t row, uint16_t col);
    // The colour on screen at a point of a window's client area.
    static COLORREF pixel(HWND w, int x, int y);
    // How many colours a window shows in its client area (at most `enough` are counted).
    static int colours(HWND w, int enough = 4);
    // A key pressed on the control that has the focus, with Shift held when asked; the text
    // of the control that has the focus afterwards.
    static std::string key(UINT message, WPARAM code, bool shift = false);
};
