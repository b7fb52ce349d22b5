// Filling a pop-up text of the always-open look with as many entries as the list box case (at
// most as many as a pop-up text holds), until drawn: the engine (one content set of a started
// pop-up text and the flush that shows it) against a plain Win32 loop of CB_ADDSTRING into a
// combobox of the engine's own window style, redraw switched off and on around it. Alternated in
// one run, as the list box case is.
#include "popfill.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "benchwin.h"
#include "object/controls/poptext.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/popitems.h"
#include "pk.h"

namespace {
int entryCount = 0; // as many as the list box case fills
constexpr int kWidth = 300, kHeight = 400;
constexpr const char* kDialogFile = "popfill.dlg";
constexpr const char* kTitle = "Entries of the fill";

void writeDialog() {
    std::ofstream out(kDialogFile, std::ios::binary);
    out << "dialog Bench\n{\n}\nwindow W\n{\n    .title \"" << kTitle << "\";\n"
        << "    .xleft 10; .ytop 10; .width " << kWidth + 40 << "; .height " << kHeight + 60
        << ";\n    poptext P\n    {\n        .xleft 8; .ytop 8; .width " << kWidth << "; .height "
        << kHeight << ";\n    }\n}\n";
}

PK_ID pop = 0;
HWND engineTop = nullptr, engineBox = nullptr;

// The dialog loaded, its pop-up text given the always-open look, then started and drawn.
bool engineStart() {
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    pop = dialog ? PK_PathToID(0, "W.P") : 0;
    PK_Value look{0, DT_class, {}};
    look.v.i = YPT_STYLE_LB;
    if (!pop || !PK_SetValue(pop, YA_style, 0, &look, 0) || !PK_StartDialog(dialog, 0))
        return false;
    engineTop = FindWindowA(nullptr, kTitle);
    engineBox = reinterpret_cast<HWND>(PK_GetToolkitData(pop, YA_WinHandle));
    BenchDrawn(engineTop);
    return engineTop && engineBox;
}

BenchSplit engineRound(BenchTexts& texts) {
    std::vector<PK_ContentEntry> entries(entryCount);
    for (int k = 0; k < entryCount; ++k) {
        entries[k].string = texts.items[k];
        entries[k].flags = 0x2; // sensitive, not active
        entries[k].type = DT_void;
    }
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = entryCount;
    const double t0 = BenchNow();
    if (!PK_SetContent(pop, &first, &last, entries.data(), entryCount, 0)) {
        std::fprintf(stderr, "popfill: the engine refused the content set\n");
        std::exit(1);
    }
    const double t1 = BenchNow();
    YWsiFlushUpdates();
    BenchDrawn(engineTop);
    const double t2 = BenchNow();
    if (SendMessageA(engineBox, CB_GETCOUNT, 0, 0) != entryCount) {
        std::fprintf(stderr, "popfill: the engine's pop-up text does not show every entry\n");
        std::exit(1);
    }
    return {t1 - t0, t2 - t1};
}

HWND plainTop = nullptr, plainBox = nullptr;

// A combobox of the engine's style and size, in a plain window of the same size.
void plainStart() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const auto style = static_cast<DWORD>(GetWindowLongA(engineBox, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(engineBox, GWL_EXSTYLE));
    RECT r{};
    GetWindowRect(engineBox, &r);
    plainTop = CreateWindowExA(0, "BenchPlain", "Plain entries", WS_OVERLAPPEDWINDOW, 10, 10,
                               kWidth + 40, kHeight + 60, nullptr, nullptr, instance, nullptr);
    plainBox =
        CreateWindowExA(exStyle, "COMBOBOX", "", (style & ~WS_DISABLED) | WS_CHILD | WS_VISIBLE, 8,
                        8, r.right - r.left, r.bottom - r.top, plainTop, reinterpret_cast<HMENU>(1),
                        instance, nullptr);
    SendMessageA(plainBox, WM_SETFONT, SendMessageA(engineBox, WM_GETFONT, 0, 0), 0);
    ShowWindow(plainTop, SW_SHOWNOACTIVATE);
    BenchDrawn(plainTop);
}

double plainRound(const BenchTexts& texts) {
    const double t0 = BenchNow();
    SendMessageA(plainBox, WM_SETREDRAW, FALSE, 0);
    SendMessageA(plainBox, CB_RESETCONTENT, 0, 0);
    for (int k = 0; k < entryCount; ++k)
        if (SendMessageA(plainBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts.items[k])) !=
            k) {
            std::fprintf(stderr, "popfill: the plain combobox refused an entry\n");
            std::exit(1);
        }
    SendMessageA(plainBox, CB_SETCURSEL, 0, 0);
    SendMessageA(plainBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(plainBox, nullptr, TRUE);
    BenchDrawn(plainTop);
    return BenchNow() - t0;
}

} // namespace

bool BenchPopFill(int rounds, int count) {
    entryCount = std::min(count, static_cast<int>(YPOPTEXT_MAXCOUNT));
    writeDialog();
    if (!engineStart()) {
        std::fprintf(stderr, "popfill: the engine's pop-up text is not on screen\n");
        return false;
    }
    plainStart();
    const BenchFillMedians m = BenchAlternate(rounds, entryCount, engineRound, plainRound);
    std::printf("medians of %d alternated rounds, %d entries into a pop-up text (list look), "
                "until drawn:\n",
                rounds, entryCount);
    std::printf("  engine (content set, flush) %8.2f ms\n", m.engine * 1e3);
    std::printf("  plain CB_ADDSTRING loop     %8.2f ms\n", m.plain * 1e3);
    std::printf("  ratio engine / plain        %8.2f\n", m.engine / m.plain);
    std::printf("engine split (medians): set %.2f ms, flush and draw %.2f ms\n", m.set * 1e3,
                m.flush * 1e3);
    return true;
}
