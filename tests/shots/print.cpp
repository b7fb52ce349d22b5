// The "print" scene: the cancel window of a print job while it runs. A text of forty lines is
// laid out on a slow device that dispatches the waiting messages as the printer's abort
// procedure would; halfway the window is checked (its button "Cancel" at 100,110, 100x40) and
// photographed, then its button is clicked, which must end the job before its last line.
#include <windows.h>

#include <cstdio>
#include <string>

#include "file/stream.h"
#include "shots.h"
#include "stage.h"
#include "wsimsw/core/iprint.h"

namespace {
constexpr const char* kTitle = "Printing shots.txt";
constexpr int kPauseAt = 12;

struct SlowPrinter {
    ShotStage* stage;
    int lines = 0;
    bool shown = false;
};

void pump(int times) {
    for (int k = 0; k < times; ++k) {
        YPrintAbortProc(nullptr, 0);
        Sleep(10);
    }
}

// Checks and photographs the cancel window, then clicks its button.
void atHalfway(SlowPrinter& p) {
    ShotStage& s = *p.stage;
    const HWND w = YiPrintCancelWindow();
    s.expect(w && IsWindowVisible(w), "the cancel window shows");
    if (!w) return;
    const HWND button = GetDlgItem(w, 1);
    char text[32] = {};
    if (button) GetWindowTextA(button, text, sizeof text);
    s.expect(std::string(text) == "Cancel", "the button says Cancel, not " + std::string(text));
    RECT r{};
    GetWindowRect(button, &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    s.expect(r.left == 100 && r.top == 110 && r.right - r.left == 100 && r.bottom - r.top == 40,
             "the button is at 100,110, 100x40");
    pump(50);
    ShotPause("printing");
    SendMessageA(button, BM_CLICK, 0, 0);
    p.shown = true;
}

YiPrintDevice slowDevice(SlowPrinter& printer) {
    YiPrintDevice d{};
    d.ctx = &printer;
    d.selectFont = [](void*, int, const char*, int, char*, size_t) { return 0; };
    d.dropFont = [](void*) {};
    d.lineHeight = [](void*) { return 10; };
    d.printableHeight = [](void*) { return 110; }; // ten lines a page
    d.startDoc = [](void*, const char*) { return 1; };
    d.startPage = [](void*) { return 1; };
    d.endPage = [](void*) {
        pump(1);
        return 1;
    };
    d.endDoc = [](void*) { return 1; };
    d.text = [](void* c, int, const char*, int) {
        SlowPrinter& p = *static_cast<SlowPrinter*>(c);
        pump(2);
        if (++p.lines == kPauseAt) atHalfway(p);
    };
    return d;
}
} // namespace

int scenePrint(int, char** argv) {
    if (!ShotBoot(argv[0], "print.log")) {
        std::fprintf(stderr, "print: the engine did not start\n");
        return 1;
    }
    ShotStage s;
    std::string text;
    for (int k = 1; k <= 40; ++k) text += "line " + std::to_string(k) + "\n";
    YStream* in = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    SlowPrinter printer{&s};
    YiPrintJob(in, kTitle, slowDevice(printer));
    YStreamClose(in);
    s.expect(printer.shown, "the job ran to its halfway line");
    s.expect(printer.lines < 40,
             "the click ended the job after " + std::to_string(printer.lines) + " lines");
    s.expect(!YiPrintCancelWindow() && !FindWindowA(nullptr, kTitle), "the cancel window is gone");
    PK_ShutDown();
    return s.ok ? 0 : 1;
}
