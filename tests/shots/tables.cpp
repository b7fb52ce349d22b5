// The "tables" scene: a window with a table field of 40 rows by 6 columns, a header row of
// titles and a header column of row numbers, a column flush right, a block of four cells
// selected in the extended style by a click and a click with Shift, and the last of them being
// edited in place after a double click, with a new text typed. It is photographed once; the
// checks: the table's own window with its two bars ranged over the data rows, the selected
// cells in the highlight colour, the editor over the cell with the typed text.
#include <windows.h>

#include <string>

#include "object/core/slot.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"
#include "wsi/items/itable.h"

namespace {

constexpr const char* kDialog = R"(dialog Tables
{
}
window W
{
    .title "Tables";
    .xleft 40; .ytop 40; .width 520; .height 330;
    .closeable false; .sizeable true; .iconifyable false;
    .options[opt_auto_close] false;
    tablefield T { .xleft 10; .ytop 10; .width 490; .height 270;
        .rowcount 40; .colcount 6; .rowheader 1; .colheader 1; .selstyle extended;
        .editpos true;
        .edittext E;
        .rowheight[0] 18; .colwidth[0] 76; .colwidth[1] 30; .colalignment[4] -1;
        .content[1,2] "Fruit"; .content[1,3] "Colour"; .content[1,4] "Count";
        .content[1,5] "Origin"; .content[1,6] "Note";
        .content[2,1] "1"; .content[3,1] "2"; .content[4,1] "3"; .content[5,1] "4";
        .content[6,1] "5"; .content[7,1] "6"; .content[8,1] "7"; .content[9,1] "8";
        .content[2,2] "Apples"; .content[2,3] "red"; .content[2,4] "12"; .content[2,5] "Kent";
        .content[3,2] "Pears"; .content[3,3] "green"; .content[3,4] "7"; .content[3,5] "Anjou";
        .content[4,2] "Plums"; .content[4,3] "purple"; .content[4,4] "130";
        .content[4,5] "Agen"; .content[5,2] "Quinces"; .content[5,3] "yellow";
        .content[5,4] "3"; .content[5,5] "Lisbon"; .content[6,2] "Figs"; .content[6,4] "45";
    }
    edittext E { }
}
)";

// A click with the left button, the release waiting when the press comes.
void click(HWND table, POINT at, WPARAM keys) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageA(table, WM_LBUTTONUP, keys, where);
    SendMessageA(table, WM_LBUTTONDOWN, keys | MK_LBUTTON, where);
    ShotStage::run(100);
}
} // namespace

int sceneTables(int, char** argv) {
    ShotStage s;
    const HWND w = s.start(argv[0], "tables", kDialog, "Tables");
    if (!w) return 1;
    const HWND table = ShotStage::ofClass(w, "TPK_Table");
    s.expect(table != nullptr, "the window holds a table window");
    if (!table) return 1;
    const auto bar = [table](int word) {
        return static_cast<HWND>(LongToHandle(GetWindowLongA(table, word)));
    };
    s.expect(bar(0) && (GetWindowLongA(bar(0), GWL_STYLE) & SBS_VERT),
             "the table has its vertical bar");
    s.expect(bar(4) != nullptr, "the table has its horizontal bar");
    int low = 0, high = 0;
    GetScrollRange(bar(0), SB_CTL, &low, &high);
    s.expect(low == 2 && high > low && high < 40, "the vertical bar ranges over the data rows");
    const PK_ID t = s.at("W.T");
    click(table, ShotStage::cellMiddle(t, 4, 2), 0);
    click(table, ShotStage::cellMiddle(t, 5, 3), MK_SHIFT);
    const POINT in = ShotStage::cellMiddle(t, 5, 2), out = ShotStage::cellMiddle(t, 6, 2);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    s.expect(ShotStage::pixel(table, in.x + 20, in.y + 4) == highlight,
             "a cell of the block a Shift click made is selected");
    s.expect(ShotStage::pixel(table, out.x + 20, out.y + 4) != highlight, "a cell below it is not");
    s.expect(ShotStage::colours(table, 6) >= 6, "the table shows its grid, texts and selection");

    const POINT edited = ShotStage::cellMiddle(t, 5, 3);
    SendMessageA(table, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(edited.x, edited.y));
    ShotStage::run(100);
    char name[32] = "";
    GetClassNameA(GetFocus(), name, sizeof name);
    s.expect(lstrcmpiA(name, "Edit") == 0, "a double click opens the cell's editor");
    std::string typed;
    for (const char c : std::string("gold")) typed = ShotStage::key(WM_CHAR, c);
    s.expect(typed == "gold", "the editor takes the text typed over its selected text");
    RECT box{};
    GetWindowRect(GetFocus(), &box);
    MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&box), 2);
    s.expect(PtInRect(&box, edited) != 0, "the editor stands over the edited cell");
    ShotPause("table");
    return s.ok ? 0 : 1;
}
