// Table windows under a real window system: the class and the cursors and pattern made at
// start-up, the two scroll bars made with the window and their ranges over the visible rows,
// painting (grid lines, texts, alignment, selected cells), the layout following WM_SIZE, the
// drag line taken away when its window goes, and a table of bad messages that must change
// nothing and break nothing.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"
#include "tablewindow.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itable.h"
#include "wsimsw/items/itable.h"

namespace {
constexpr const char* kTableDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 440; .height 300;\n"
    "    tablefield T { .xleft 10; .ytop 10; .width 400; .height 240;\n"
    "      .rowcount 100; .colcount 6; .rowheader 1; .colheader 1;\n"
    "      .content[1,2] \"Name\"; .content[1,3] \"Count\";\n"
    "      .content[2,2] \"Apples\"; .content[2,3] \"12\"; .content[3,2] \"Pears\";\n"
    "      .sizeraster false; .rowheight[0] 19; .colwidth[0] 59;\n"
    "      .colalignment[3] -1; .colsizeable[3] true; }\n"
    "  }\n"
    "}\n";

// Rows 19 pixels high and columns 59 wide, each with a grid line of 1; column 3 flush right
// and sizeable.
constexpr int kRowRoom = 20, kColRoom = 60;

class TableWindowTest : public TableInGroupTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenTable(kTableDialog, "tables"));
        Paint();
    }
    // The table's state, read under a lock of its own.
    YiTableState State() const {
        YObjectLockGuard lock(Kid("T"));
        const YiTableState* s = YiTableStateOf(lock.object());
        return s ? *s : YiTableState{};
    }
    uint16_t First(int axis) const {
        YObjectLockGuard lock(Kid("T"));
        return YTablefieldPartOf(lock.object())->store.axis[axis].first;
    }
    struct Range {
        int min, max, pos;
        bool operator==(const Range&) const = default;
    };
    Range BarRange(int axis) const {
        Range r{};
        GetScrollRange(Bar(axis), SB_CTL, &r.min, &r.max);
        r.pos = GetScrollPos(Bar(axis), SB_CTL);
        return r;
    }
    // The data rows that fit whole in the data region.
    int RowsFitting() const {
        const YiTableState s = State();
        return (s.data.bottom - s.data.top) / kRowRoom;
    }
    COLORREF Pixel(int x, int y) const {
        HDC dc = GetDC(Table());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(Table(), dc);
        return c;
    }
    // Whether any pixel of a rectangle of the table differs from `back`; the columns where they
    // do, leftmost and rightmost.
    bool Inked(const RECT& r, COLORREF back, int* left = nullptr, int* right = nullptr) const {
        HDC dc = GetDC(Table());
        int lo = r.right, hi = r.left - 1;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (GetPixel(dc, x, y) != back) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        ReleaseDC(Table(), dc);
        if (left) *left = lo;
        if (right) *right = hi;
        return hi >= lo;
    }
    // The rectangle of cell [row,col] without its grid lines, less `inset` on each side (the
    // sunken look's strips are 2 wide).
    RECT Cell(int row, int col, int inset = 3) const {
        YObjectLockGuard lock(Kid("T"));
        YiTableState* s = YiTableStateOf(lock.object());
        YiTableRect r{};
        EXPECT_TRUE(YiTableCellRect(lock.object(), s, static_cast<uint16_t>(row),
                                    static_cast<uint16_t>(col), &r, nullptr, YI_TCR_QUIET));
        return {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    }
    void Repaint() {
        InvalidateRect(Table(), nullptr, TRUE);
        UpdateWindow(Table());
    }
    std::vector<COLORREF> Pixels(const RECT& r) const {
        std::vector<COLORREF> out;
        HDC dc = GetDC(Table());
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(dc, x, y));
        ReleaseDC(Table(), dc);
        return out;
    }
    int32_t Width(int col) const {
        YObjectLockGuard lock(Kid("T"));
        return YiTableLines(lock.object(), YI_TCOLS).size(static_cast<uint16_t>(col));
    }
    // How many pixels of a rectangle differ between two readings.
    static size_t Changed(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
        size_t n = 0;
        for (size_t k = 0; k < a.size() && k < b.size(); ++k) n += a[k] != b[k];
        return n;
    }
    // The resize events queued for the table: [row, column] each.
    std::vector<std::pair<int, int>> Resizes() {
        std::vector<std::pair<int, int>> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.id == Kid("T") && (r.bits & 0x10)) out.emplace_back(r.i, r.j);
        return out;
    }
    // A point on the grid line right of column 3, in the data rows.
    POINT OnColumnLine() const {
        const RECT c = Cell(2, 3, 0);
        return {c.right, c.top + 5};
    }
};

TEST(TableClassTest, CursorsAndPatternAreMadeAtStartAndGoAtExit) {
    ASSERT_EQ(YiTableRegister(), 1);
    ASSERT_EQ(YiTableRegister(), 1) << "registering twice is no failure";
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), YI_TABLE_CLASS, &wc));
    EXPECT_EQ(wc.style & CS_DBLCLKS, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(wc.cbWndExtra, 8);
    EXPECT_EQ(wc.lpfnWndProc, YiTableProc);

    ASSERT_EQ(YiTableInit(), 1);
    for (int axis : {YI_TROWS, YI_TCOLS}) {
        HCURSOR c = YiTableResizeCursor(axis);
        ASSERT_NE(c, nullptr) << axis;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(c, &info)) << axis;
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, 15u);
        EXPECT_EQ(info.yHotspot, 15u);
        BITMAP mask{};
        GetObjectA(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, 32);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    EXPECT_NE(YiTableResizeCursor(YI_TROWS), YiTableResizeCursor(YI_TCOLS));
    EXPECT_EQ(YiTableResizeCursor(2), nullptr);
    BITMAP pattern{};
    ASSERT_EQ(GetObjectA(YiTableDragPattern(), sizeof pattern, &pattern),
              static_cast<int>(sizeof pattern));
    EXPECT_EQ(pattern.bmWidth, 8);
    EXPECT_EQ(pattern.bmHeight, 8);
    EXPECT_EQ(pattern.bmBitsPixel, 1);

    YiTableExit();
    EXPECT_EQ(YiTableResizeCursor(YI_TROWS), nullptr);
    EXPECT_EQ(YiTableDragPattern(), nullptr);
    YiTableExit(); // a second exit finds nothing to free
}

TEST_F(TableWindowTest, CreateMakesTwoBarsRangedOverTheVisibleRows) {
    char name[32] = "";
    GetClassNameA(Table(), name, sizeof name);
    EXPECT_STREQ(name, YI_TABLE_CLASS);
    EXPECT_TRUE(GetWindowLongA(Table(), GWL_STYLE) & WS_CLIPCHILDREN);
    const YiTableState s = State();
    EXPECT_EQ(s.window, reinterpret_cast<uintptr_t>(Table()));
    for (int axis : {YI_TROWS, YI_TCOLS}) {
        HWND bar = Bar(axis);
        ASSERT_NE(bar, nullptr) << axis;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(bar), s.bars[axis]);
        EXPECT_EQ(GetParent(bar), Table());
        EXPECT_EQ(GetDlgCtrlID(bar), YI_TABLE_BAR_ID);
        GetClassNameA(bar, name, sizeof name);
        EXPECT_STREQ(name, "ScrollBar");
        EXPECT_EQ((GetWindowLongA(bar, GWL_STYLE) & SBS_VERT) != 0, axis == YI_TROWS);
    }
    // 99 data rows from row 2: the last page starts where the rows that fit end at row 100.
    const int fit = RowsFitting();
    ASSERT_GT(fit, 2);
    EXPECT_EQ(BarRange(YI_TROWS), (Range{2, 100 - fit + 1, 2}));
    // The bar stands right of the data region, from its top to the frame's bottom.
    RECT bar{};
    GetWindowRect(Bar(YI_TROWS), &bar);
    MapWindowPoints(nullptr, Table(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.left, s.vbar.left);
    EXPECT_EQ(bar.top, s.vbar.top);
    EXPECT_EQ(bar.bottom, s.vbar.bottom);
}

TEST_F(TableWindowTest, PaintDrawsGridTextsAlignmentAndSelection) {
    Repaint();
    const RECT apples = Cell(2, 2), count = Cell(2, 3), empty = Cell(5, 4);
    const RECT whole = Cell(2, 2, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // The grid line below and right of a cell, in black.
    EXPECT_EQ(Pixel(whole.left + 3, whole.bottom), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(whole.right, whole.top + 3), RGB(0, 0, 0));
    // Texts in cells that have one; none elsewhere.
    EXPECT_TRUE(Inked(apples, face));
    EXPECT_FALSE(Inked(empty, face));
    // "Apples" starts at the left of its cell, "12" ends at the right of its own.
    int left = 0, right = 0;
    ASSERT_TRUE(Inked(apples, face, &left, &right));
    EXPECT_LT(left - apples.left, 3);
    ASSERT_TRUE(Inked(count, face, &left, &right));
    EXPECT_LT(count.right - 1 - right, 3);
    EXPECT_GT(left - count.left, 20);

    // A selected cell: the highlight behind the text.
    {
        YObjectLockGuard lock(Kid("T"));
        YTablefieldPart& p = *YTablefieldPartOf(lock.object());
        p.store.axis[YTA_ROWS].single = 3;
        p.store.axis[YTA_COLS].single = 2;
    }
    Repaint();
    const RECT pears = Cell(3, 2);
    EXPECT_EQ(Pixel(pears.right - 2, pears.bottom - 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(Inked(pears, GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(Pixel(apples.right - 2, apples.bottom - 2), face);
}

TEST_F(TableWindowTest, SizeLaysOutAgainAndMovesTheBars) {
    const int before = RowsFitting();
    SetWindowPos(Table(), nullptr, 0, 0, 400, 240 + 5 * kRowRoom, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(RowsFitting(), before + 5);
    EXPECT_EQ(BarRange(YI_TROWS), (Range{2, 100 - (before + 5) + 1, 2}));
    RECT bar{};
    GetWindowRect(Bar(YI_TROWS), &bar);
    MapWindowPoints(nullptr, Table(), reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_EQ(bar.bottom, State().vbar.bottom);
    // Minimized: nothing is laid out.
    const YiTableState s = State();
    SendMessageA(Table(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(State().data.bottom, s.data.bottom);
}

TEST_F(TableWindowTest, AColumnLineDraggedSizesItsColumn) {
    Repaint();
    const POINT at = OnColumnLine();
    POINT screen = at;
    ClientToScreen(Table(), &screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageA(Table(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Table()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), YiTableResizeCursor(YI_TCOLS)) << "over the line";
    SetCursorPos(screen.x - 20, screen.y);
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    SendMessageA(Table(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Table()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_NE(GetCursor(), YiTableResizeCursor(YI_TCOLS)) << "inside a cell";

    TakeQueue();
    SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_NE(YiTableDragBrush(Table()), nullptr);
    EXPECT_EQ(GetCapture(), Table());
    SendMessageA(Table(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 25, at.y));
    SendMessageA(Table(), WM_LBUTTONUP, 0, MAKELPARAM(at.x + 25, at.y));
    EXPECT_EQ(YiTableDragBrush(Table()), nullptr);
    EXPECT_NE(GetCapture(), Table());
    EXPECT_EQ(Width(3), kColRoom - 1 + 25);
    EXPECT_EQ(Resizes(), (std::vector<std::pair<int, int>>{{0, 3}}));
}

TEST_F(TableWindowTest, ACaptureLostMidDragTakesTheLineAwayAndSetsNothing) {
    Repaint();
    const POINT at = OnColumnLine();
    const RECT strip{at.x + 20, at.y, at.x + 36, at.y + 8};
    const std::vector<COLORREF> before = Pixels(strip);
    TakeQueue();
    SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(Table(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 25, at.y));
    HBRUSH brush = YiTableDragBrush(Table());
    ASSERT_NE(brush, nullptr);
    EXPECT_GT(Changed(Pixels(strip), before), 0u) << "the line is drawn where the mouse went";
    SendMessageA(Table(), WM_CAPTURECHANGED, 0, 0);
    EXPECT_EQ(Changed(Pixels(strip), before), 0u) << "the line is taken away";
    EXPECT_EQ(YiTableDragBrush(Table()), nullptr);
    EXPECT_EQ(GetObjectType(brush), 0u) << "the brush is deleted";
    // The button coming up after is a click without a press.
    SendMessageA(Table(), WM_LBUTTONUP, 0, MAKELPARAM(at.x + 25, at.y));
    ReleaseCapture();
    EXPECT_EQ(Width(3), kColRoom - 1);
    EXPECT_TRUE(Resizes().empty());
}

TEST_F(TableWindowTest, TheFocusCellHighlightFollowsTheFocusCell) {
    {
        YObjectLockGuard lock(Kid("T"));
        YTablefieldPartOf(lock.object())->selstyle = YEN_multiple; // moving selects nothing
    }
    Repaint();
    const RECT first = Cell(2, 2, 0), second = Cell(3, 2, 0);
    const std::vector<COLORREF> plain[2] = {Pixels(first), Pixels(second)};
    SetFocus(Table());
    Pump(50);
    {
        YObjectLockGuard lock(Kid("T"));
        const YTablefieldPart& p = *YTablefieldPartOf(lock.object());
        ASSERT_EQ(p.store.axis[YTA_ROWS].focus, 2);
        ASSERT_EQ(p.store.axis[YTA_COLS].focus, 2);
    }
    EXPECT_GT(Changed(Pixels(first), plain[0]), 0u) << "the focus cell is marked";
    SendMessageA(Table(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(Table(), WM_KEYUP, VK_DOWN, 0);
    Pump(50);
    {
        YObjectLockGuard lock(Kid("T"));
        ASSERT_EQ(YTablefieldPartOf(lock.object())->store.axis[YTA_ROWS].focus, 3);
    }
    EXPECT_EQ(Changed(Pixels(first), plain[0]), 0u) << "the mark left the cell";
    EXPECT_GT(Changed(Pixels(second), plain[1]), 0u) << "and went to the next";
    // A paint over the marked cell leaves it marked once.
    const std::vector<COLORREF> marked = Pixels(second);
    Repaint();
    EXPECT_EQ(Changed(Pixels(second), marked), 0u);
    SetFocus(parent_);
    Pump(50);
    EXPECT_EQ(Changed(Pixels(second), plain[1]), 0u) << "losing the focus takes the mark away";
}

TEST_F(TableWindowTest, TheDragLineGoesWithItsWindow) {
    HWND w = Table();
    const YiTableRect line{100, 10, 102, 200};
    // The pattern inverts every other pixel: one of two neighbours changes.
    const auto pair = [this] { return std::make_pair(Pixel(100, 50), Pixel(101, 50)); };
    const auto before = pair();
    YiTableSide().dragLine(reinterpret_cast<uintptr_t>(w), line, false);
    HBRUSH brush = YiTableDragBrush(w);
    ASSERT_NE(brush, nullptr);
    EXPECT_NE(pair(), before) << "the line is drawn";
    // Moved: drawn at the new place, taken away at the old one, one brush throughout.
    YiTableSide().dragLine(reinterpret_cast<uintptr_t>(w), {150, 10, 152, 200}, false);
    EXPECT_EQ(pair(), before);
    EXPECT_EQ(YiTableDragBrush(w), brush);

    YiDestroyById(Kid("T"));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(YiTableDragBrush(w), nullptr);
    EXPECT_EQ(GetObjectType(brush), 0u) << "the brush is deleted";
}

TEST_F(TableWindowTest, AMessageForAnotherWindowIsReportedAndIgnored) {
    {
        YObjectLockGuard lock(Kid("T"));
        YiTableStateOf(lock.object())->window = reinterpret_cast<uintptr_t>(parent_);
    }
    const YiTableState s = State();
    SendMessageA(Table(), WM_SIZE, 0, MAKELPARAM(100, 100));
    EXPECT_EQ(State().data.bottom, s.data.bottom);
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itable\" line"), std::string::npos) << Log();
    {
        YObjectLockGuard lock(Kid("T"));
        YiTableStateOf(lock.object())->window = reinterpret_cast<uintptr_t>(Table());
    }
}

// Messages a table may get from anyone: each leaves the first visible lines within the counts
// and the bars' ranges ordered, and breaks nothing.
TEST_F(TableWindowTest, BadMessagesChangeNothingAndBreakNothing) {
    HWND w = Table();
    struct Bad {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Bad> bad;
    for (WPARAM code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 4321u, 0xFFFFu})
        for (WPARAM pos : {0u, 1u, 99u, 100u, 0x7FFFu, 0xFFFFu}) {
            bad.push_back({WM_VSCROLL, code | pos << 16, 0});
            bad.push_back({WM_HSCROLL, code | pos << 16, reinterpret_cast<LPARAM>(Bar(YI_TCOLS))});
            bad.push_back({WM_VSCROLL, code | pos << 16, reinterpret_cast<LPARAM>(parent_)});
        }
    for (int key :
         {VK_DOWN, VK_NEXT, VK_END, VK_HOME, VK_BACK, VK_DELETE, VK_RETURN, VK_SPACE, 0, 0xFF})
        for (LPARAM data : {LPARAM{0}, LPARAM{-1}, LPARAM{0x7FFFFFFF}, LPARAM{0x40000001}}) {
            for (UINT message : {WM_KEYDOWN, WM_KEYUP, WM_CHAR})
                bad.push_back({message, static_cast<WPARAM>(key), data});
        }
    for (LPARAM at : {MAKELPARAM(5, 5), MAKELPARAM(0xFFFF, 0xFFFF), MAKELPARAM(200, 100)}) {
        bad.push_back({WM_LBUTTONUP, 0, at});
        bad.push_back({WM_MOUSEMOVE, MK_LBUTTON, at});
        bad.push_back({WM_CAPTURECHANGED, 0, 0});
        bad.push_back({WM_CANCELMODE, 0, 0});
        bad.push_back({WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, 0)});
        bad.push_back({WM_NCHITTEST, 0, at});
    }
    bad.push_back({WM_SIZE, 0, MAKELPARAM(0, 0)});
    bad.push_back({WM_SIZE, 0, MAKELPARAM(32767, 240)});
    bad.push_back({WM_SIZE, 0, MAKELPARAM(32767, 32767)});
    bad.push_back({WM_SIZE, 0, MAKELPARAM(0xFFFF, 0xFFFF)});
    for (const Bad& b : bad) {
        SendMessageA(w, b.message, b.wParam, b.lParam);
        SCOPED_TRACE(testing::Message() << std::hex << "message 0x" << b.message << " 0x"
                                        << b.wParam << " 0x" << b.lParam);
        for (int axis : {YI_TROWS, YI_TCOLS}) {
            const uint16_t count = axis == YI_TROWS ? 100 : 6;
            EXPECT_GE(First(axis), 2);
            EXPECT_LE(First(axis), count);
            const Range r = BarRange(axis);
            EXPECT_LE(r.min, r.max);
        }
    }
    Pump(50);
    SetWindowPos(w, nullptr, 0, 0, 400, 240, SWP_NOMOVE | SWP_NOZORDER);
    Repaint();

    // After the table is gone, its old window answers nothing of it.
    YiDestroyById(Kid("T"));
    for (const Bad& b : bad)
        EXPECT_EQ(YiTableProc(w, b.message, b.wParam, b.lParam),
                  DefWindowProcA(w, b.message, b.wParam, b.lParam));
    EXPECT_EQ(Log().find("ASSERTION"), std::string::npos) << Log();
}

} // namespace
