// A table field driven end to end under a real window system: a started dialog with a table of
// 1,000 x 8 cells (a header row and column, filled by one content set, a column flush right, a
// sizeable column, a column with a numeric format) whose rules print the events they see.
// Real messages go to the table's window, its bars and its editor as the system sends them:
// keys move the focus cell and the view, the bars scroll (one of them clicked by the X
// server's own pointer), typing edits a cell in place through its format, clicks and Space
// select in the three styles, a grid line is dragged to a new width.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../startedfixture.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/setup.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablefield.h"
#include "tablewindow.h"
#include "wsi/core/ipump.h"
#include "wsi/items/itable.h"
#include "wsimsw/items/itable.h"

namespace tabledrive {

using Lines = std::vector<std::string>;

constexpr int kRows = 1000, kCols = 8;
// Rows 19 pixels high and columns 59 wide, each with a grid line of 1.
constexpr int kRowRoom = 20, kColRoom = 60;

// The dialog, with `more` attributes for the table.
std::string DriveDialog(const std::string& more) {
    return R"(dialog D
format Amount { 0: "=99-99"; }
window W
{
    .title "Table drive"; .xleft 40; .ytop 40; .width 480; .height 420;
    edittext E { .xleft 10; .ytop 350; .width 100; .height 24; }
    tablefield T
    {
        .xleft 10; .ytop 10; .width 420; .height 330; .sizeraster false;
        .rowcount 1000; .colcount 8; .rowheader 1; .colheader 1;
        .rowheight[0] 19; .colwidth[0] 59; .rowlinewidth[0] 1; .collinewidth[0] 1;
        .colalignment[3] -1; .colsizeable[4] true; .format[0,5] Amount;
        .edittext E; .editpos true; )" +
           more + R"(
        on focus { print "focus"; print thisevent.index; }
        on select { print "select"; print thisevent.index; }
        on activate { print "activate"; }
        on deactivate { print "deactivate"; }
        on dbselect { print "dbselect"; print thisevent.index; }
        on modified { print "modified"; print thisevent.index; }
        on resize { print "resize"; print thisevent.index; }
    }
}
)";
}

// The text of cell [r,c]: the header row "C<c>", the header column the row number, column 5
// (the numeric format's) the row number, the others "r<r>c<c>".
std::string CellText(int r, int c) {
    if (r == 1) return "C" + std::to_string(c);
    if (c == 1 || c == 5) return std::to_string(r);
    return "r" + std::to_string(r) + "c" + std::to_string(c);
}

class TableDriveTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        ASSERT_EQ(YiTableRegister(), 1);
        ASSERT_EQ(YiTableInit(), 1);
        YLoopEntry.wait = [](int block) { YiSystemMessageWait(block); };
    }
    void TearDown() override {
        Keys(false, false);
        if (engineObjects_) YEngineObjectsEnd();
        StartedWindowTest::TearDown();
        YLoopEntry = YLoopEntryDefault;
        YiTableExit();
    }
    // Starts the dialog, fills the table by one content set, gives the table the focus and
    // forgets what the rules printed so far.
    void Open(const std::string& more = "") {
        Start(DriveDialog(more).c_str());
        ASSERT_NE(dialog_, 0u);
        table_ = Find(Find(dialog_, "W"), "T");
        ASSERT_NE(table_, 0u);
        engineObjects_ = YEngineObjectsCreate(YIdModuleBits(dialog_)) != 0; // `thisevent`
        ASSERT_TRUE(engineObjects_);
        ASSERT_TRUE(Fill());
        ASSERT_NE(Table(), nullptr) << Log() << ErrWin();
        ShowWindow(GetAncestor(Table(), GA_ROOT), SW_SHOW);
        SetForegroundWindow(GetAncestor(Table(), GA_ROOT));
        SetFocus(Table());
        Settle();
        Printed();
    }
    bool Fill() {
        std::vector<std::string> texts;
        texts.reserve(kRows * kCols);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) texts.push_back(CellText(r, c));
        std::vector<PK_ContentEntry> entries(texts.size());
        for (size_t k = 0; k < texts.size(); ++k) {
            entries[k].string = texts[k].data();
            entries[k].flags = 0x2; // sensitive, not selected
            entries[k].type = DT_void;
        }
        YValue first = YValueInt(0, DT_index), last = YValueInt(0, DT_index);
        first.v.idx = {1, 1};
        last.v.idx = {kRows, kCols};
        return YObjectSetContent(table_, &first, &last, entries.data(), 0, 0,
                                 static_cast<int>(entries.size())) != 0;
    }

    HWND Table() const { return Peer(table_); }
    HWND Editor() const { return Peer(Find(Find(dialog_, "W"), "E")); }
    HWND Bar(int axis) const { return TableBar(Table(), axis); }
    // Messages dispatched, updates sent to the windows, queued events delivered to the rules.
    void Settle() {
        for (int k = 0; k < 10; ++k) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            YWsiFlush();
            YEventLoop(YEL_ONETURN);
        }
    }
    // The lines the rules printed since the last call.
    Lines Printed() {
        const std::string log = Log();
        Lines out;
        for (size_t at = logRead_; at < log.size();) {
            size_t end = log.find('\n', at);
            if (end == std::string::npos) end = log.size();
            out.push_back(log.substr(at, end - at));
            at = end + 1;
        }
        logRead_ = log.size();
        return out;
    }

    uint16_t Line(int axis, uint16_t YTableAxis::*field) const {
        YObjectLockGuard lock(table_);
        return YTablefieldPartOf(lock.object())->store.axis[axis].*field;
    }
    uint16_t First() const { return Line(YTA_ROWS, &YTableAxis::first); }
    std::string FocusCell() const {
        return std::to_string(Line(YTA_ROWS, &YTableAxis::focus)) + "," +
               std::to_string(Line(YTA_COLS, &YTableAxis::focus));
    }
    YiTableState State() const {
        YObjectLockGuard lock(table_);
        const YiTableState* s = YiTableStateOf(lock.object());
        return s ? *s : YiTableState{};
    }
    // The data rows that fit whole.
    int RowsFitting() const {
        const YiTableState s = State();
        return (s.data.bottom - s.data.top) / kRowRoom;
    }
    // The client rectangle of cell [row,col] as shown now.
    RECT Cell(int row, int col) const {
        YObjectLockGuard lock(table_);
        YiTableRect r{};
        EXPECT_TRUE(YiTableCellRect(lock.object(), YiTableStateOf(lock.object()),
                                    static_cast<uint16_t>(row), static_cast<uint16_t>(col), &r,
                                    nullptr, YI_TCR_QUIET))
            << "[" << row << "," << col << "] is not shown";
        return {r.left, r.top, r.right, r.bottom};
    }
    // Whether a cell shows anything besides its background: a text.
    bool Inked(const RECT& cell) const {
        HDC dc = GetDC(Table());
        const COLORREF back = GetPixel(dc, cell.left + 1, cell.top + 1);
        bool inked = false;
        for (int y = cell.top + 1; y < cell.bottom - 1 && !inked; ++y)
            for (int x = cell.left + 1; x < cell.right - 1 && !inked; ++x)
                inked = GetPixel(dc, x, y) != back;
        ReleaseDC(Table(), dc);
        return inked;
    }
    static LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }
    LPARAM Middle(int row, int col) const {
        const RECT r = Cell(row, col);
        return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    YValue Get(PK_Attribute attr, int row = -1, int col = -1) const {
        YValue index = YValueInt(0, DT_index);
        index.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
        YValue v{};
        EXPECT_EQ(YObjectGetValue(table_, attr, nullptr, row < 0 ? nullptr : &index, &v, 0), 1);
        return v;
    }
    std::string Content(int row, int col) const {
        const YValue v = Get(YA_content, row, col);
        return v.type == DT_string && v.v.s ? v.v.s : "";
    }
    bool Active(int row, int col) const { return Get(YA_active, row, col).v.i != 0; }
    bool ShownSelected(int row, int col) const {
        YObjectLockGuard lock(table_);
        return YiTableShownSelected(lock.object(), static_cast<uint16_t>(row),
                                    static_cast<uint16_t>(col));
    }

    // Ctrl and Shift held (or let go) for the keys and clicks that follow.
    static void Keys(bool ctrl, bool shift) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
    }
    // A key pressed and let go on the window that has the focus.
    void Key(UINT key) {
        HWND to = GetFocus();
        SendMessageA(to, WM_KEYDOWN, key, 1);
        SendMessageA(to, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        Settle();
    }
    // A character typed on the window that has the focus.
    void Char(char c) {
        SendMessageA(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 1);
        Settle();
    }
    void Click(LPARAM at, WPARAM keys = 0) {
        SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        SendMessageA(Table(), WM_LBUTTONUP, keys, at);
        Settle();
    }
    void Scroll(WORD code, WORD pos = 0) {
        SendMessageA(Table(), WM_VSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(Bar(0)));
        Settle();
    }

    void TypedAndLeft(const char* editType, const std::function<void()>& end);

    PK_ID table_ = 0;
    size_t logRead_ = 0;
    bool engineObjects_ = false;
};

TEST_F(TableDriveTest, TheFirstPageIsDrawnAndTheBarRangesOverTheVisibleRows) {
    Open();
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(Table(), &update, FALSE)) << "the first page is drawn";
    const int fit = RowsFitting();
    ASSERT_GT(fit, 5);
    int low = 0, high = 0;
    GetScrollRange(Bar(0), SB_CTL, &low, &high);
    EXPECT_EQ(low, 2) << "from the first row after the header";
    EXPECT_EQ(high, kRows - fit + 1) << "to the start of the last page";
    EXPECT_EQ(GetScrollPos(Bar(0), SB_CTL), 2);
    GetScrollRange(Bar(1), SB_CTL, &low, &high);
    EXPECT_EQ(low, 2);
    EXPECT_GT(high, low) << "the columns do not all fit";
    // Texts in the cells of the first page, none past the last row shown.
    EXPECT_TRUE(Inked(Cell(2, 2)));
    EXPECT_TRUE(Inked(Cell(1 + fit, 3)));
    EXPECT_TRUE(Inked(Cell(1, 4))) << "the header row";
}

// Each key moves the focus cell, the view follows, and the rules see the focus event with the
// cell (and, in the single style, the cell activated).
TEST_F(TableDriveTest, KeysMoveTheFocusCellAndTheView) {
    Open();
    EXPECT_EQ(FocusCell(), "2,2") << "the first cell shown took the focus";
    const int fit = RowsFitting();
    struct Step {
        const char* what;
        UINT key;
        bool ctrl;
        int row, col, first;
    };
    const Step steps[] = {
        {"Down", VK_DOWN, false, 3, 2, 2},
        {"Right", VK_RIGHT, false, 3, 3, 2},
        {"End", VK_END, false, 3, 8, 2},
        {"Home", VK_HOME, false, 3, 1, 2},
        {"Page Down", VK_NEXT, false, 2 + fit, 1, 2 + fit},
        {"Page Up", VK_PRIOR, false, 1 + fit, 1, 2},
        {"Ctrl+End", VK_END, true, kRows, kCols, kRows - fit + 1},
        {"Ctrl+Home to the corner, which is always shown", VK_HOME, true, 1, 1, kRows - fit + 1},
    };
    for (const Step& s : steps) {
        Keys(s.ctrl, false);
        Key(s.key);
        Keys(false, false);
        const std::string cell = std::to_string(s.row) + "," + std::to_string(s.col);
        EXPECT_EQ(FocusCell(), cell) << s.what;
        EXPECT_EQ(First(), s.first) << s.what;
        EXPECT_EQ(GetScrollPos(Bar(0), SB_CTL), s.first) << s.what;
        EXPECT_EQ(Printed(), (Lines{"\"focus\"", "[" + cell + "]", "\"activate\""})) << s.what;
    }
}

// WM_VSCROLL as the bar sends it: the arrow, the page, the thumb tracked and let go; then one
// click of the X server's pointer on the bar's down arrow.
TEST_F(TableDriveTest, TheBarScrollsTheRows) {
    Open();
    const int fit = RowsFitting();
    Scroll(SB_LINEDOWN);
    EXPECT_EQ(First(), 3);
    Scroll(SB_PAGEDOWN);
    EXPECT_EQ(First(), 3 + fit);
    Scroll(SB_LINEUP);
    EXPECT_EQ(First(), 2 + fit);
    Scroll(SB_THUMBTRACK, 500);
    EXPECT_EQ(First(), 500) << "thumb tracking repaints at once";
    Scroll(SB_THUMBPOSITION, 600);
    Scroll(SB_ENDSCROLL);
    EXPECT_EQ(First(), 600);
    EXPECT_EQ(GetScrollPos(Bar(0), SB_CTL), 600);
    Scroll(SB_BOTTOM);
    EXPECT_EQ(First(), kRows - fit + 1);
    Scroll(SB_PAGEDOWN);
    EXPECT_EQ(First(), kRows - fit + 1) << "held at the last page";
    Scroll(SB_TOP);
    EXPECT_EQ(First(), 2);
    EXPECT_EQ(Printed(), Lines{}) << "scrolling is no event";

    RECT bar{};
    GetWindowRect(Bar(0), &bar);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The program at a Unix path is started through start.exe: started straight from here it
    // would take this program's standard output with it.
    char command[160];
    std::snprintf(command, sizeof command,
                  "cmd.exe /c start /wait /unix /usr/bin/xdotool mousemove %ld %ld click 1",
                  (bar.left + bar.right) / 2, bar.bottom - arrow / 2);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process))
        << "xdotool: " << GetLastError();
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    for (int k = 0; k < 20 && First() == 2; ++k) {
        Sleep(50);
        Settle();
    }
    EXPECT_GT(First(), 2) << "the click on the down arrow scrolled";
    EXPECT_EQ(GetScrollPos(Bar(0), SB_CTL), First());
}

// A digit typed on a focus cell opens the editor with the caret after the cell's text; Enter
// stores what the format made of the text and moves on; the cell reads back, and the rules
// see the cell modified.
TEST_F(TableDriveTest, TypingEditsTheCellThroughItsFormat) {
    Open();
    Keys(false, false);
    SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, Middle(12, 5));
    SendMessageA(Table(), WM_LBUTTONUP, 0, Middle(12, 5));
    Settle();
    ASSERT_EQ(FocusCell(), "12,5");
    Printed();
    Char('3');
    ASSERT_EQ(GetFocus(), Editor()) << "the editor took the focus";
    RECT over{}, cell = Cell(12, 5);
    GetWindowRect(Editor(), &over);
    MapWindowPoints(nullptr, Table(), reinterpret_cast<POINT*>(&over), 2);
    EXPECT_TRUE(IsWindowVisible(Editor()));
    EXPECT_LT(std::abs(over.left - cell.left) + std::abs(over.top - cell.top), 8)
        << "the editor shows over the cell";
    char text[32] = "";
    GetWindowTextA(Editor(), text, sizeof text);
    EXPECT_STREQ(text, "12-3") << "the cell's text and the digit, as the format shows them";
    DWORD start = 0, end = 0;
    SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u) << "the caret after the text";
    EXPECT_EQ(end, 4u);
    Key(VK_RETURN);
    EXPECT_EQ(Content(12, 5), "123") << "the format's digits stored";
    EXPECT_EQ(FocusCell(), "12,6") << "Enter moves on along the row";
    const Lines seen = Printed();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "\"modified\""), seen.end()) << seen.size();
    const auto modified = std::find(seen.begin(), seen.end(), "\"modified\"");
    ASSERT_NE(modified, seen.end());
    ASSERT_NE(modified + 1, seen.end());
    EXPECT_EQ(*(modified + 1), "[12,5]");
    EXPECT_TRUE(Inked(Cell(12, 5)));
}

// Esc in an offline table and the focus lost in a locking one leave the cell as it was: a
// digit typed on cell [10,5] and the edit ended by `end`.
void TableDriveTest::TypedAndLeft(const char* editType, const std::function<void()>& end) {
    Open(std::string(".edittype ") + editType + ";");
    Click(Middle(10, 5));
    ASSERT_EQ(FocusCell(), "10,5");
    Printed();
    Char('7');
    ASSERT_EQ(GetFocus(), Editor());
    char text[32] = "";
    GetWindowTextA(Editor(), text, sizeof text);
    EXPECT_STREQ(text, "10-7") << "typed, not stored";
    end();
    Settle();
    EXPECT_EQ(Content(10, 5), "10");
    EXPECT_FALSE(IsWindowVisible(Editor())) << "the edit is closed";
    for (const std::string& line : Printed()) EXPECT_NE(line, "\"modified\"");
}

TEST_F(TableDriveTest, EscInAnOfflineTableStoresNothing) {
    TypedAndLeft("edit_offline", [this] { Key(VK_ESCAPE); });
}

TEST_F(TableDriveTest, TheFocusLostInALockingTableStoresNothing) {
    TypedAndLeft("edit_locking", [this] { SetFocus(GetAncestor(Table(), GA_ROOT)); });
}

// A double click opens the editor on the cell with its text selected.
TEST_F(TableDriveTest, ADoubleClickOpensTheEditorWithTheTextSelected) {
    Open();
    const LPARAM at = Middle(4, 3);
    SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(Table(), WM_LBUTTONUP, 0, at);
    SendMessageA(Table(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(Table(), WM_LBUTTONUP, 0, at);
    Settle();
    const Lines seen = Printed();
    const auto db = std::find(seen.begin(), seen.end(), "\"dbselect\"");
    ASSERT_NE(db, seen.end());
    ASSERT_NE(db + 1, seen.end());
    EXPECT_EQ(*(db + 1), "[4,3]");
    ASSERT_EQ(GetFocus(), Editor());
    char text[32] = "";
    GetWindowTextA(Editor(), text, sizeof text);
    EXPECT_STREQ(text, "r4c3");
    DWORD start = 9, end = 0;
    SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
}

// Selection in each style as clicks and Space make it, with the events the rules see.
TEST_F(TableDriveTest, ASingleClickActivatesTheCell) {
    Open();
    Click(Middle(5, 3));
    EXPECT_EQ(Printed(), (Lines{"\"focus\"", "[5,3]", "\"select\"", "[5,3]", "\"activate\""}));
    const YValue item = Get(YA_activeitem);
    EXPECT_EQ(item.type, DT_index);
    EXPECT_EQ(item.v.idx.first, 5);
    EXPECT_EQ(item.v.idx.second, 3);
    EXPECT_TRUE(Active(5, 3));
}

TEST_F(TableDriveTest, SpaceTogglesACellInTheMultipleStyle) {
    Open(".selstyle multiple;");
    Click(Middle(6, 4));
    Printed();
    const bool was = Active(6, 4);
    Char(' ');
    EXPECT_NE(Active(6, 4), was);
    Lines seen = Printed();
    EXPECT_EQ(seen, (Lines{"\"select\"", "[6,4]", was ? "\"deactivate\"" : "\"activate\""}));
    Char(' ');
    EXPECT_EQ(Active(6, 4), was);
    seen = Printed();
    EXPECT_EQ(seen, (Lines{"\"select\"", "[6,4]", was ? "\"activate\"" : "\"deactivate\""}));
}

TEST_F(TableDriveTest, ShiftAndCtrlClicksInTheExtendedStyle) {
    Open(".selstyle extended;");
    Click(Middle(3, 2));
    Printed();
    Keys(false, true);
    Click(Middle(5, 3), MK_SHIFT);
    Keys(false, false);
    for (int r = 3; r <= 5; ++r)
        for (int c = 2; c <= 3; ++c) EXPECT_TRUE(Active(r, c)) << r << "," << c;
    EXPECT_FALSE(Active(6, 3));
    Lines seen = Printed();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "\"activate\""), seen.end());
    Keys(true, false);
    Click(Middle(8, 4), MK_CONTROL);
    Keys(false, false);
    EXPECT_TRUE(Active(8, 4)) << "a Ctrl click adds the cell";
    EXPECT_TRUE(Active(3, 2)) << "and keeps the block";
    seen = Printed();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "[8,4]"), seen.end());
}

// With `sel_row` (and not `sel_single`) a click selects the whole row of the cell: the row is
// the active item and every cell of it is drawn selected.
TEST_F(TableDriveTest, AClickSelectsTheWholeRowWithSelRow) {
    Open(".selection[sel_row] true; .selection[sel_single] false;");
    Click(Middle(7, 3));
    EXPECT_EQ(Printed(), (Lines{"\"focus\"", "[7,3]", "\"select\"", "[7,3]", "\"activate\""}));
    YValue item = Get(YA_activeitem);
    EXPECT_EQ(item.type, DT_index);
    EXPECT_EQ(item.v.idx.first, 7);
    EXPECT_EQ(item.v.idx.second, 0) << "the whole row";
    for (int c = 1; c <= kCols; ++c) EXPECT_TRUE(ShownSelected(7, c)) << c;
    EXPECT_FALSE(ShownSelected(8, 3));
    EXPECT_FALSE(ShownSelected(6, 3));
    Click(Middle(9, 4));
    item = Get(YA_activeitem);
    EXPECT_EQ(item.v.idx.first, 9);
    EXPECT_EQ(item.v.idx.second, 0);
    EXPECT_FALSE(ShownSelected(7, 4)) << "the row before is given up";
}

// A column line dragged: down on its zone, moves, up; the width follows, the rules see resize
// [0,c]; over the zone the cursor is the column resize cursor.
TEST_F(TableDriveTest, AColumnLineDraggedGivesTheColumnItsWidth) {
    Open();
    const YiTableState state = State();
    const YiTableZone* zone = nullptr;
    for (const YiTableZone& z : state.zones[YI_TCOLS])
        if (z.index == 4) zone = &z;
    ASSERT_NE(zone, nullptr) << "the sizeable column has a resize zone";
    const int x = zone->rect.left, y = (state.data.top + state.data.bottom) / 2;

    POINT screen{x, y};
    ClientToScreen(Table(), &screen);
    SetCursorPos(screen.x, screen.y);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    SendMessageA(Table(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Table()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), YiTableResizeCursor(YI_TCOLS));

    SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    EXPECT_EQ(GetCapture(), Table());
    SendMessageA(Table(), WM_MOUSEMOVE, MK_LBUTTON, Point(x + 10, y));
    SendMessageA(Table(), WM_MOUSEMOVE, MK_LBUTTON, Point(x + 25, y + 3));
    SendMessageA(Table(), WM_LBUTTONUP, 0, Point(x + 25, y + 3));
    Settle();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Get(YA_colwidth, -1, -1).type, DT_integer);
    YValue index = YValueInt(4);
    YValue width{};
    ASSERT_EQ(YObjectGetValue(table_, YA_colwidth, nullptr, &index, &width, 0), 1);
    EXPECT_EQ(width.v.i, 59 + 25);
    EXPECT_EQ(Printed(), (Lines{"\"resize\"", "[0,4]"}));
    const RECT moved = Cell(2, 5);
    EXPECT_EQ(moved.left, Cell(2, 4).right + 1) << "column 5 moved along";
}

} // namespace tabledrive
