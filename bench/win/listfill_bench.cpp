// Filling a list box with 10,000 items (or the count given), until drawn: the engine (one vector
// set of a started list box's `.content` and the flush that shows it) against a plain Win32 loop of
// LB_ADDSTRING into a list box of the same style, with redraw switched off and on around it
// as the engine's fill does. Alternated in one run; prints the median of each, their ratio
// and the engine's split into the set (the model) and the flush (the control and drawing).
// Then the same for a pop-up text of the always-open look (bench/win/popfill.cpp).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchwin.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "pk.h"
#include "popfill.h"

namespace {
constexpr int kDefaultItems = 10000;
constexpr int kMaxItems = 65535; // the most lines a list holds
int lineCount = kDefaultItems;   // lines of a round
constexpr int kWidth = 300, kHeight = 400;
constexpr const char* kDialogFile = "listfill.dlg";
constexpr const char* kTitle = "Lines of the fill";
// The list box style of a single-selection list: scroll bars always shown, keys to the owner,
// no integral height, notifications, a border.
constexpr DWORD kListStyle = WS_VSCROLL | WS_HSCROLL | LBS_DISABLENOSCROLL | LBS_WANTKEYBOARDINPUT |
                             LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_BORDER;

void writeDialog() {
    std::ofstream out(kDialogFile, std::ios::binary);
    out << "dialog Bench\n{\n}\nwindow W\n{\n    .title \"" << kTitle << "\";\n"
        << "    .xleft 10; .ytop 10; .width " << kWidth + 40 << "; .height " << kHeight + 60
        << ";\n    listbox L\n    {\n        .xleft 8; .ytop 8; .width " << kWidth << "; .height "
        << kHeight << ";\n    }\n}\n";
}

PK_ID list = 0;
HWND engineTop = nullptr;

bool engineStart() {
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) return false;
    list = PK_PathToID(0, "W.L");
    engineTop = FindWindowA(nullptr, kTitle);
    BenchDrawn(engineTop);
    return list && engineTop;
}

BenchSplit engineRound(BenchTexts& texts) {
    PK_VectorValue vec{DT_string, static_cast<uint32_t>(lineCount), texts.items.data()};
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = lineCount;
    const double t0 = BenchNow();
    if (!PK_SetVectorValue(list, YA_content, &first, &last, &vec, 0)) {
        std::fprintf(stderr, "listfill_bench: the engine refused the vector set\n");
        std::exit(1);
    }
    const double t1 = BenchNow();
    YWsiFlushUpdates();
    BenchDrawn(engineTop);
    const double t2 = BenchNow();
    const auto box = reinterpret_cast<HWND>(PK_GetToolkitData(list, YA_WinHandle));
    if (SendMessageA(box, LB_GETCOUNT, 0, 0) != lineCount) {
        std::fprintf(stderr, "listfill_bench: the engine's list box does not show every line\n");
        std::exit(1);
    }
    return {t1 - t0, t2 - t1};
}

HWND plainTop = nullptr, plainList = nullptr;

void plainStart() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    plainTop = CreateWindowExA(0, "BenchPlain", "Plain lines", WS_OVERLAPPEDWINDOW, 10, 10,
                               kWidth + 40, kHeight + 60, nullptr, nullptr, instance, nullptr);
    plainList =
        CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | kListStyle, 8, 8,
                        kWidth, kHeight, plainTop, reinterpret_cast<HMENU>(1), instance, nullptr);
    SendMessageA(plainList, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 0);
    ShowWindow(plainTop, SW_SHOWNOACTIVATE);
    BenchDrawn(plainTop);
}

double plainRound(const BenchTexts& texts) {
    const double t0 = BenchNow();
    SendMessageA(plainList, WM_SETREDRAW, FALSE, 0);
    SendMessageA(plainList, LB_RESETCONTENT, 0, 0);
    for (int k = 0; k < lineCount; ++k)
        if (SendMessageA(plainList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts.items[k])) !=
            k) {
            std::fprintf(stderr, "listfill_bench: the plain list box refused a line\n");
            std::exit(1);
        }
    SendMessageA(plainList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessageA(plainList, LB_SETTOPINDEX, 0, 0);
    SendMessageA(plainList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(plainList, nullptr, TRUE);
    BenchDrawn(plainTop);
    return BenchNow() - t0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    if (argc > 2) {
        char* end = nullptr;
        const long lines = std::strtol(argv[2], &end, 10);
        if (*end || lines < 1 || lines > kMaxItems) {
            std::fprintf(stderr, "listfill_bench: the line count must be 1 to %d, not \"%s\"\n",
                         kMaxItems, argv[2]);
            return 2;
        }
        lineCount = static_cast<int>(lines);
    }
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "listfill_bench: the engine did not start\n");
        return 1;
    }
    BenchRegisterPlain();
    writeDialog();
    if (!engineStart()) {
        std::fprintf(stderr, "listfill_bench: the engine's list box is not on screen\n");
        return 1;
    }
    plainStart();
    const BenchFillMedians m = BenchAlternate(rounds, lineCount, engineRound, plainRound);
    const double me = m.engine, mp = m.plain;
    std::printf("medians of %d alternated rounds, %d lines into a list box, until drawn:\n", rounds,
                lineCount);
    std::printf("  engine (vector set, flush)  %8.2f ms\n", me * 1e3);
    std::printf("  plain LB_ADDSTRING loop     %8.2f ms\n", mp * 1e3);
    std::printf("  ratio engine / plain        %8.2f\n", me / mp);
    std::printf("per line: engine %.3f us, plain %.3f us\n", me * 1e6 / lineCount,
                mp * 1e6 / lineCount);
    std::printf("engine split (medians): set %.2f ms, flush and draw %.2f ms\n", m.set * 1e3,
                m.flush * 1e3);
    return BenchPopFill(rounds, lineCount) ? 0 : 1;
}
