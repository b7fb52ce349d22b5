// Showing a table of 10,000 x 8 cells and paging through it, until drawn: the engine (a loaded
// and filled table field, its dialog started until drawn, then 100 Page Down keys each until
// drawn) against a plain Win32 owner-drawn list box (LBS_OWNERDRAWFIXED | LBS_NODATA, 10,000
// rows, each row drawing the same eight cell texts and grid lines in the same sizes) shown and
// paged alike; then the same table with 100 rows shown alike. Alternated in one run; prints the
// medians and the ratios with their goals (the table within 1.5 times the list box, 10,000 rows
// within 1.2 times 100 rows), and, to tell where the time goes, the engine's window shown
// without the table and the median of the whole window painted again in both.
//
//   bench_tablepage [ROUNDS]    (default 9)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchwin.h"
#include "object/core/types.h"
#include "pk.h"

namespace {
constexpr int kRows = 10000, kSmallRows = 100, kCols = 8, kPages = 100, kRepaints = 20;
// Cell sizes in pixels without the grid line; every grid line is one pixel wide.
constexpr int kColWidth = 64, kRowHeight = 17, kLine = 1;
constexpr int kWidth = kCols * (kColWidth + kLine) + 24, kHeight = 400;
constexpr const char* kBigTitle = "Ten thousand rows";
constexpr const char* kSmallTitle = "One hundred rows";
constexpr const char* kEmptyTitle = "No rows";

// The text of cell [row,col] (1-based), in the table and in the list box alike.
std::string cellText(int row, int col) {
    char text[24];
    std::snprintf(text, sizeof text, "r%dc%d", row, col);
    return text;
}

// The cell texts of the list box, row-major.
std::vector<std::string> plainTexts;

// --- the engine's table -----------------------------------------------------------------------

struct EngineTable {
    const char* title;
    int rows;
    PK_ID dialog = 0, table = 0;
};
// The same window without a table (no rows): what showing the engine's window costs alone.
EngineTable bigTable{kBigTitle, kRows}, smallTable{kSmallTitle, kSmallRows},
    emptyWindow{kEmptyTitle, 0};

void writeDialog(const char* file, const EngineTable& t) {
    std::ofstream out(file, std::ios::binary);
    out << "dialog Bench\n{\n}\nwindow W\n{\n    .title \"" << t.title << "\";\n"
        << "    .xleft 10; .ytop 10; .width " << kWidth + 40 << "; .height " << kHeight + 60
        << ";\n";
    if (!t.rows) {
        out << "}\n";
        return;
    }
    out << "    tablefield T\n    {\n        .xleft 8; .ytop 8; .width " << kWidth << "; .height "
        << kHeight << "; .sizeraster false;\n"
        << "        .rowcount " << t.rows << "; .colcount " << kCols << ";\n"
        << "        .rowheight " << kRowHeight << "; .colwidth " << kColWidth << "; .rowlinewidth "
        << kLine << "; .collinewidth " << kLine << ";\n    }\n}\n";
}

PK_Value cellIndex(int row, int col) {
    PK_Value v{};
    v.type = DT_index;
    v.v.index = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
    return v;
}

// Fills the cells by content sets of at most 5,000 rows (a set takes at most 65,535 entries).
bool fill(const EngineTable& t) {
    constexpr int kChunk = 5000;
    std::vector<std::string> texts;
    std::vector<PK_ContentEntry> entries;
    for (int r0 = 1; r0 <= t.rows; r0 += kChunk) {
        const int r1 = std::min(t.rows, r0 + kChunk - 1);
        texts.clear();
        for (int r = r0; r <= r1; ++r)
            for (int c = 1; c <= kCols; ++c) texts.push_back(cellText(r, c));
        entries.assign(texts.size(), PK_ContentEntry{});
        for (size_t k = 0; k < texts.size(); ++k) {
            entries[k].string = texts[k].data();
            entries[k].flags = 0x2; // sensitive, not selected
            entries[k].type = DT_void;
        }
        PK_Value first = cellIndex(r0, 1), last = cellIndex(r1, kCols);
        if (!PK_SetContent(t.table, &first, &last, entries.data(), static_cast<int>(entries.size()),
                           0))
            return false;
    }
    return true;
}

bool engineLoad(EngineTable& t, const char* file) {
    writeDialog(file, t);
    t.dialog = PK_LoadDialog(file, 0);
    if (!t.rows) return t.dialog != 0;
    t.table = t.dialog ? PK_DialogPathToID(t.dialog, 0, "W.T") : 0;
    return t.table && fill(t);
}

int32_t firstRow(const EngineTable& t) {
    PK_Value v{};
    return PK_GetValue(t.table, YA_rowfirst, 0, &v, 0) ? v.v.i : 0;
}

// Starts the dialog with the first row at the top, until drawn; answers its top window and
// the time it took.
HWND engineShow(const EngineTable& t, double* shown) {
    PK_Value first{0, DT_integer, {}};
    first.v.i = 1;
    if (t.table) PK_SetValue(t.table, YA_rowfirst, 0, &first, 0);
    const double t0 = BenchNow();
    if (!PK_StartDialog(t.dialog, 0)) return nullptr;
    HWND top = FindWindowA(nullptr, t.title);
    if (!top) return nullptr;
    BenchDrawn(top);
    *shown = BenchNow() - t0;
    return top;
}

void engineStop(const EngineTable& t) {
    PK_StopDialog(t.dialog, 0);
    PK_EventLoop(0x801);
    BenchPump();
}

// One key to a window as the keyboard sends it, then drawn.
double pageDown(HWND window, HWND top) {
    const double t0 = BenchNow();
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0x00510001);
    SendMessageA(window, WM_KEYUP, VK_NEXT, static_cast<LPARAM>(0xC0510001u));
    BenchDrawn(top);
    return BenchNow() - t0;
}

// The whole window painted again now: the paint alone, without the input behind a page.
double repaint(HWND window) {
    const double t0 = BenchNow();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    GdiFlush();
    return BenchNow() - t0;
}

// The times of the rounds' pages and repaints.
struct Paged {
    std::vector<double> pages, repaints;
};

// A round of the big table: shown, paged kPages times, repainted kRepaints times.
double engineRound(Paged& paged) {
    double shown = 0;
    HWND top = engineShow(bigTable, &shown);
    const auto window = reinterpret_cast<HWND>(PK_GetToolkitData(bigTable.table, YA_WinHandle));
    if (!top || !window) {
        std::fprintf(stderr, "bench_tablepage: the engine's table is not on screen\n");
        std::exit(1);
    }
    SetFocus(window);
    BenchDrawn(top);
    for (int k = 0; k < kPages; ++k) paged.pages.push_back(pageDown(window, top));
    for (int k = 0; k < kRepaints; ++k) paged.repaints.push_back(repaint(window));
    if (firstRow(bigTable) <= 1) {
        std::fprintf(stderr, "bench_tablepage: Page Down did not scroll the engine's table\n");
        std::exit(1);
    }
    engineStop(bigTable);
    return shown;
}

// A round of a dialog shown until drawn and stopped.
double engineShowRound(const EngineTable& t) {
    double shown = 0;
    if (!engineShow(t, &shown)) {
        std::fprintf(stderr, "bench_tablepage: the window \"%s\" is not on screen\n", t.title);
        std::exit(1);
    }
    engineStop(t);
    return shown;
}

// --- the plain list box -----------------------------------------------------------------------

// One row of the list box: the eight cells as the table draws them, text at the left and
// centred vertically, a grid line below and right of each cell.
void drawRow(const DRAWITEMSTRUCT& d) {
    if (d.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (d.itemState & ODS_SELECTED) != 0;
    if (d.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        HDC dc = d.hDC;
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        const HBRUSH back = GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        const auto grid = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const size_t at = static_cast<size_t>(d.itemID) * kCols;
        RECT cell = d.rcItem;
        for (int c = 0; c < kCols; ++c) {
            cell.left = d.rcItem.left + c * (kColWidth + kLine);
            cell.right = cell.left + kColWidth;
            cell.bottom = d.rcItem.top + kRowHeight;
            FillRect(dc, &cell, back);
            const std::string& text = plainTexts[at + static_cast<size_t>(c)];
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &cell,
                      DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_LEFT);
            const RECT right{cell.right, cell.top, cell.right + kLine, cell.bottom + kLine};
            const RECT below{cell.left, cell.bottom, cell.right, cell.bottom + kLine};
            FillRect(dc, &right, grid);
            FillRect(dc, &below, grid);
        }
        RECT rest = d.rcItem;
        rest.left = d.rcItem.left + kCols * (kColWidth + kLine);
        if (rest.left < rest.right) FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
    }
    if (d.itemState & ODS_FOCUS) {
        RECT r = d.rcItem;
        DrawFocusRect(d.hDC, &r);
    }
}

LRESULT CALLBACK gridOwnerProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kRowHeight + kLine;
        return TRUE;
    case WM_DRAWITEM: drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    default: return DefWindowProcA(w, m, wp, lp);
    }
}

// A round of the list box: made and shown until drawn, paged kPages times, repainted
// kRepaints times, destroyed.
double plainRound(Paged& paged) {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const double t0 = BenchNow();
    HWND top = CreateWindowExA(0, "BenchGridOwner", "Plain rows", WS_OVERLAPPEDWINDOW, 10, 10,
                               kWidth + 40, kHeight + 60, nullptr, nullptr, instance, nullptr);
    HWND list = CreateWindowExA(
        WS_EX_CLIENTEDGE, "LISTBOX", "",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOINTEGRALHEIGHT,
        8, 8, kWidth, kHeight, top, reinterpret_cast<HMENU>(1), instance, nullptr);
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SendMessageA(list, LB_SETCOUNT, kRows, 0);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowWindow(top, SW_SHOWNOACTIVATE);
    BenchDrawn(top);
    const double shown = BenchNow() - t0;
    if (SendMessageA(list, LB_GETCOUNT, 0, 0) != kRows) {
        std::fprintf(stderr, "bench_tablepage: the plain list box does not have every row\n");
        std::exit(1);
    }
    SetFocus(list);
    BenchDrawn(top);
    for (int k = 0; k < kPages; ++k) paged.pages.push_back(pageDown(list, top));
    for (int k = 0; k < kRepaints; ++k) paged.repaints.push_back(repaint(list));
    if (SendMessageA(list, LB_GETTOPINDEX, 0, 0) <= 0) {
        std::fprintf(stderr, "bench_tablepage: Page Down did not scroll the plain list box\n");
        std::exit(1);
    }
    DestroyWindow(top);
    BenchPump();
    return shown;
}

// Whether the engine shows its table with a window of its own (warms the start too).
bool engineShowsTable() {
    double time = 0;
    const bool shown =
        engineShow(bigTable, &time) && PK_GetToolkitData(bigTable.table, YA_WinHandle) != 0;
    engineStop(bigTable);
    return shown;
}

double ms(double seconds) {
    return seconds * 1e3;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "bench_tablepage: the engine did not start\n");
        return 1;
    }
    BenchRegisterClass("BenchGridOwner", gridOwnerProc);
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) plainTexts.push_back(cellText(r, c));
    if (!engineLoad(bigTable, "tablebig.dlg") || !engineLoad(smallTable, "tablesmall.dlg") ||
        !engineLoad(emptyWindow, "tablenone.dlg")) {
        std::fprintf(stderr, "bench_tablepage: the tables did not load and fill "
                             "(see bench-errors.txt)\n");
        return 1;
    }

    Paged engine, plain, warm;
    plainRound(warm); // every path once
    if (!engineShowsTable()) {
        // Without the table window, the list box's figures alone, and a failure.
        std::vector<double> shown;
        for (int r = 0; r < rounds; ++r) shown.push_back(plainRound(plain));
        std::printf("the engine's table is not on screen; the list box alone, medians of %d "
                    "rounds: shown %.2f ms, Page Down %.3f ms\n",
                    rounds, ms(BenchMedian(shown)), ms(BenchMedian(plain.pages)));
        return 1;
    }
    engineRound(warm);
    engineShowRound(smallTable);
    engineShowRound(emptyWindow);
    std::vector<double> bigShow, smallShow, emptyShow, plainShow;
    for (int r = 0; r < rounds; ++r) {
        bigShow.push_back(engineRound(engine));
        plainShow.push_back(plainRound(plain));
        smallShow.push_back(engineShowRound(smallTable));
        emptyShow.push_back(engineShowRound(emptyWindow));
    }

    const double es = BenchMedian(bigShow), ps = BenchMedian(plainShow);
    const double ep = BenchMedian(engine.pages), pp = BenchMedian(plain.pages);
    const double er = BenchMedian(engine.repaints), pr = BenchMedian(plain.repaints);
    const double ss = BenchMedian(smallShow);
    std::printf("medians of %d alternated rounds, %d x %d cells, until drawn:\n", rounds, kRows,
                kCols);
    std::printf("  shown: engine table %8.2f ms, owner-drawn list box %8.2f ms, ratio %5.2f "
                "(goal 1.5)\n",
                ms(es), ms(ps), es / ps);
    std::printf("  Page Down (median of %d): engine table %8.3f ms, list box %8.3f ms, ratio %5.2f "
                "(goal 1.5)\n",
                rounds * kPages, ms(ep), ms(pp), ep / pp);
    std::printf("  shown: %d rows %8.2f ms, %d rows %8.2f ms, ratio %5.2f (goal 1.2)\n", kRows,
                ms(es), kSmallRows, ms(ss), es / ss);
    std::printf("where showing goes: the engine's window without the table %.2f ms\n",
                ms(BenchMedian(emptyShow)));
    std::printf("where a page goes: the whole window painted again (median of %d): engine table "
                "%.3f ms, list box %.3f ms, ratio %.2f\n",
                rounds * kRepaints, ms(er), ms(pr), er / pr);
    return 0;
}
