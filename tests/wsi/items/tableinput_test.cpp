// Table input without a screen: focus movement over shown, hidden and insensitive cells,
// scroll positions and the scroll repaint, selection in the three styles with its events, the
// sizes of dragged grid lines, and the events of clicks, double clicks, keys and drags as the
// window procedure and the class filter hand them over, bad messages included.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "rule/event/evqueue.h"
#include "table_fixture.h"
#include "wsi/core/ikeys.h"

namespace {
// Events queued: "bits" or "bits[i,j]", in hexadecimal.
std::vector<std::string> tinQueued;

// Replaces the queue's add service for the whole fixture, so each event the table queues is kept
// as text in the order it arrives and a test can check the whole sequence as one string. A record
// with the pair flag also gets its row and column, for example "40000[3,3]", and one without it
// gets the bits alone. It returns 1 for every record.
int tinRecord(int, const YEventRecord* record, int flags, const uint16_t*) {
    // snprintf truncates to the 48 bytes rather than writing past them.
    char text[48];
    if (flags & YEVQ_PAIR)
        std::snprintf(text, sizeof text, "%x[%d,%d]", record->bits, record->i, record->j);
    else
        std::snprintf(text, sizeof text, "%x", record->bits);
    tinQueued.emplace_back(text);
    return 1;
}

// Window messages, keys and mouse flags as the system numbers them.
enum : uint32_t {
    kDestroy = 0x2,
    kSetFocus = 0x7,
    kKillFocus = 0x8,
    kCancelMode = 0x1F,
    kNcHitTest = 0x84,
    kKeyDown = 0x100,
    kKeyUp = 0x101,
    kChar = 0x102,
    kMouseMove = 0x200,
    kLDown = 0x201,
    kLUp = 0x202,
    kLDouble = 0x203,
    // Tests send this, like kCancelMode and kDestroy, to end a grid line drag part way.
    kCaptureChanged = 0x215,
};
// kNext is the key sent as Page Down in the keyboard paging test.
enum : uintptr_t { kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kNext = 0x22 };
// These are wParam flags of mouse messages. A press with kMkR set along with kMkL is one the table
// ignores.
enum : uintptr_t { kMkL = 0x1, kMkR = 0x2, kMkShift = 0x4, kMkCtrl = 0x8 };

// A table of 100 x 8 lines (one header line each) in a client that shows ten data rows and
// four data columns whole: data cell [r,c] starts at x 53 + 50 (c - first column),
// y 23 + 20 (r - first row). Sensitive, every cell focusable by its own flag, the test's
// state record hung on the table.
class TableInputTest : public TableWindowTest {
  protected:
    // Opens the table, then makes its cells take the focus. Clearing the field-focusable flag
    // leaves each cell's own flag to decide, and the cells get that flag from the global cell
    // record.
    void Open(int rows = 100, int cols = 8) {
        TableWindowTest::Open(rows, cols);
        // An ASSERT in a helper returns only from the helper, so a failure here leaves the test
        // body to run on.
        ASSERT_NE(YTableMarksOf(T()), nullptr);
        // The input code finds the state record through the table's marks. The last test clears
        // this pointer to see how the code behaves without it.
        YTableMarksOf(T())->state = &state_;
        Base().flags |= YOB_SENSITIVE_VALUE | YOB_REAL_SENSITIVE;
        Part().flags &= ~uint32_t{YTF_FIELDFOCUSABLE_VALUE};
        Part().store.global.flags |= YTC_SENSITIVE;
        // Must come after the global flag is set so that the cells take it on. The largest-table
        // test repeats the same pair of steps when it turns the flag off.
        YTableApplyDefaults(&Part().store);
        Part().borderwidth = 3; // the least a sensitive table has
        Layout(Width(4) + 18, Height(10) + 18);
        // The bars are set after the layout, so they are set for the region laid out just before.
        YiTableSetBar(T(), &state_, YI_TROWS);
        YiTableSetBar(T(), &state_, YI_TCOLS);
        // The queue is set up before the add service is replaced. TearDown undoes both: it
        // restores the default services, then frees the queue.
        ASSERT_TRUE(YEvQueueInit());
        YEventServices.add = tinRecord;
        // Drops the events and headless calls made while opening, so each test sees only the ones
        // it causes.
        Clear();
    }
    void TearDown() override {
        // Detaches the test's state record from the table, when lock_ is set, before the base
        // teardown runs.
        if (lock_) YTableMarksOf(T())->state = nullptr;
        YEventServices = YEventServicesDefault;
        YEvQueueFree();
        TableWindowTest::TearDown();
    }
    // Call between steps of a test to check the events and calls of one step alone.
    void Clear() {
        tinQueued.clear();
        YiHeadlessTableCalls().clear();
    }
    // Cell [row,col] refuses the focus.
    void Insensitive(int row, int col) {
        YTableRow* r = YTableAddRow(&Part().store, static_cast<uint16_t>(row), false);
        ASSERT_NE(r, nullptr);
        YTableCell* c = YTableAddCell(&Part().store, r, static_cast<uint16_t>(col));
        ASSERT_NE(c, nullptr);
        c->flags &= ~uint32_t{YTC_SENSITIVE | YTC_INH_SENSITIVE | YTC_FOL_SENSITIVE};
    }
    // Reads the active flag that the selection styles set and clear on a cell.
    bool Active(int row, int col) {
        YTableCursor c{};
        YTableLookupCell(&Part().store, static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
        return (c.cell->flags & YTC_ACTIVE) != 0;
    }
    // Sets the focus position directly, with no event, scrolling or repaint, unlike
    // YiTableGotoCell.
    void Focus(int row, int col) {
        Axis(YTA_ROWS).focus = static_cast<uint16_t>(row);
        Axis(YTA_COLS).focus = static_cast<uint16_t>(col);
    }
    std::string FocusCell() {
        return std::to_string(Axis(YTA_ROWS).focus) + "," + std::to_string(Axis(YTA_COLS).focus);
    }
    // A point inside data cell [row,col] as the lines are scrolled now.
    int32_t X(int col) { return 53 + 50 * (col - Axis(YTA_COLS).first) + 10; }
    // With row 2 shown first, row 3 gives 23 + 20 + 5 = 48. A row past the last data row still
    // gives a point, in the empty part of the region.
    int32_t Y(int row) { return 23 + 20 * (row - Axis(YTA_ROWS).first) + 5; }
    // Packs the point the way a mouse lParam carries it: x in the low 16 bits and y in the high
    // 16. A negative value keeps only its low 16 bits, so -5 becomes 0xFFFB.
    static intptr_t At(int32_t x, int32_t y) {
        return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) |
                                     static_cast<uint32_t>(x & 0xFFFF));
    }
    // Sends the message through the window procedure path and returns whether it was handled. The
    // result is copied out whether or not the message was handled.
    bool Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0,
              intptr_t* answer = nullptr) {
        intptr_t result = 0;
        const bool handled = YiTableInput(T(), YiTableStateOf(T()),
                                          YiMsg{state_.window, message, wParam, lParam}, &result);
        if (answer) *answer = result;
        return handled;
    }
    // The press carries the left button along with any modifier flags. The release carries only
    // the modifiers, because the left button is up by then.
    void Click(int row, int col, uintptr_t keys = 0) {
        Send(kLDown, kMkL | keys, At(X(col), Y(row)));
        Send(kLUp, keys, At(X(col), Y(row)));
    }
    // Sends the message through the class filter path instead. The flags the filter leaves in args
    // are what the focus tests check.
    uint32_t Filter(uint32_t message, uintptr_t wParam = 0) {
        YiMsg m{state_.window, message, wParam, 0};
        YiFilterArgs args{&m, 0, 0};
        YiTablefieldFilter(T(), &args);
        return args.flags;
    }
    // Sets the modifier state the headless layer reports while a key is handled. It stays set
    // until changed, across cases and messages.
    void Keys(uint8_t modifiers) { YiHeadlessConfig().keyModifiers = modifiers; }
    std::string Events() {
        std::string out;
        for (const std::string& e : tinQueued) out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

// Each case sets the first column shown and whether the header columns are visible, because moves
// into or out of the header part depend on both. A result of 0 means no cell was found.
TEST_F(TableInputTest, TheSearchesForTheNextFocusableCell) {
    Open(6, 6);
    Hide(YTA_COLS, 4, 4);
    Hide(YTA_ROWS, 4, 4);
    Insensitive(3, 5);
    struct Case {
        char move; // R right, L left, D down, U up
        // For R and D, arg is passed as a flag. For L and U it is passed as a number, and the case
        // with arg 3 finds nothing past it.
        int row, col, arg, colFirst;
        bool headHidden;
        int expect;
    } const cases[] = {
        {'R', 3, 2, 1, 2, false, 3},
        {'R', 3, 3, 1, 2, false, 6}, // column 4 hidden, [3,5] insensitive
        {'R', 3, 6, 1, 2, false, 0}, // the last column: no wrap
        {'R', 3, 1, 1, 3, false, 3}, // from a header column to the first data column shown
        {'R', 3, 1, 0, 3, false, 2}, // ... or to the next one
        {'R', 3, 0, 0, 3, true, 3},  // a hidden header part: the first data column shown
        {'R', 4, 2, 1, 2, false, 0}, // a hidden row has no cell to go to
        {'L', 3, 6, 0, 2, false, 3},
        {'L', 3, 2, 0, 2, false, 1}, // into the header column
        {'L', 3, 2, 0, 2, true, 0},  // ... not when it is hidden
        {'L', 3, 6, 3, 2, false, 0}, // nothing after the bound
        {'D', 3, 3, 1, 2, false, 5}, // row 4 hidden
        {'D', 6, 3, 1, 2, false, 0},
        {'U', 5, 3, 0, 2, false, 3},
        {'U', 5, 5, 0, 2, false, 2}, // [3,5] insensitive
        {'L', 3, 0, 0, 2, false, 0}, // nothing before the first column
        {'U', 0, 3, 0, 2, false, 0},
        {'L', 3, 65535, 0, 2, false, 6},
        {'R', 65535, 2, 1, 2, false, 0},
    };
    for (const Case& c : cases) {
        Axis(YTA_COLS).first = static_cast<uint16_t>(c.colFirst);
        uint32_t& head = Axis(YTA_COLS).flags;
        head = c.headHidden ? head & ~uint32_t{YTAF_HEADVISIBLE} : head | YTAF_HEADVISIBLE;
        const auto r = static_cast<uint16_t>(c.row), col = static_cast<uint16_t>(c.col);
        const auto arg = static_cast<uint16_t>(c.arg);
        // -1 marks that no search ran, so it is never mistaken for 0, the answer for no cell.
        int found = -1;
        switch (c.move) {
        case 'R': found = YiTableCellRight(T(), r, col, arg != 0, false); break;
        case 'L': found = YiTableCellLeft(T(), r, col, arg, false); break;
        case 'D': found = YiTableCellDown(T(), r, col, arg != 0, false); break;
        default: found = YiTableCellUp(T(), r, col, arg, false); break;
        }
        EXPECT_EQ(found, c.expect) << c.move << " from [" << c.row << "," << c.col << "] arg "
                                   << c.arg << " first " << c.colFirst;
    }
}

TEST_F(TableInputTest, WhoTakesTheFocus) {
    Open(6, 6);
    Insensitive(3, 5);
    // Rows and columns run from 1 to 6 here, so rows 0 and 7 lie outside the table.
    EXPECT_TRUE(YiTableFocusable(T(), 3, 4));
    EXPECT_FALSE(YiTableFocusable(T(), 3, 5));
    EXPECT_FALSE(YiTableFocusable(T(), 0, 4));
    EXPECT_FALSE(YiTableFocusable(T(), 7, 4));
    Base().flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    EXPECT_FALSE(YiTableFocusable(T(), 3, 4)) << "a table that takes no input";
    // With the field-focusable flag set, cell [3,5] takes the focus even though the table's input
    // flag is still cleared.
    Part().flags |= YTF_FIELDFOCUSABLE_VALUE;
    EXPECT_TRUE(YiTableFocusable(T(), 3, 5)) << "every cell, whatever its flag";
}

// The cases run in order, and each starts from the focus and scroll that the one before it left.
// For example, End along column 8 from [1,8] stops at [29,8] and scrolls the rows so that 29 is
// the last of the ten shown: 29 - 9 = 20.
TEST_F(TableInputTest, TheEdgesHomeAndEndGoTo) {
    Open(30, 8);
    Insensitive(2, 2);
    Insensitive(30, 8);
    Insensitive(5, 1);
    Focus(5, 4);
    struct Case {
        int edge, direction;
        const char* focus;
        int firstRow;
    } const cases[] = {
        {0, 1, "5,2", 2},   // Home along the row: the header column [5,1] is insensitive
        {1, 1, "5,8", 2},   // End along the row, the columns scrolled to show it
        {0, 2, "1,8", 2},   // Home along column 8: the header row
        {1, 2, "29,8", 20}, // End along the column: [30,8] is insensitive
        {2, 1, "1,1", 20},  // Ctrl+Home, row by row: header lines need no scrolling
        {3, 1, "30,7", 21}, // Ctrl+End, row by row
        {3, 2, "29,8", 21}, // Ctrl+End, column by column
        {4, 1, "21,5", 21}, // the first focusable cell shown
    };
    for (const Case& c : cases) {
        Part().store.direction = static_cast<uint8_t>(c.direction);
        // In the last case, after Ctrl+End column by column has scrolled the columns to show
        // column 8, the first row shown is 21 and the first data column shown is 5, which gives
        // "21,5".
        EXPECT_TRUE(YiTableGotoEdge(T(), c.edge)) << c.edge << " dir " << c.direction;
        EXPECT_EQ(FocusCell(), c.focus) << c.edge << " dir " << c.direction;
        EXPECT_EQ(Axis(YTA_ROWS).first, c.firstRow) << c.edge << " dir " << c.direction;
    }
    // An edge code outside 0 to 4 is refused.
    EXPECT_FALSE(YiTableGotoEdge(T(), 9));
    Base().flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    EXPECT_FALSE(YiTableGotoEdge(T(), 4)) << "nothing takes the focus";
}

// Every cell of the largest table refuses the focus but one: the edges are found without
// asking each cell.
TEST_F(TableInputTest, TheEdgesOfTheLargestTable) {
    // Both axes hold 65535 lines. Only one cell record is made sensitive, so the search has to
    // reach [65000,64000] without asking each of the other cells.
    Open(65535, 65535);
    Part().store.global.flags &= ~uint32_t{YTC_SENSITIVE};
    YTableApplyDefaults(&Part().store);
    YTableRow* r = YTableAddRow(&Part().store, 65000, false);
    ASSERT_NE(r, nullptr);
    YTableCell* c = YTableAddCell(&Part().store, r, 64000);
    ASSERT_NE(c, nullptr);
    c->flags |= YTC_SENSITIVE;
    c->flags &= ~uint32_t{YTC_INH_SENSITIVE | YTC_FOL_SENSITIVE};
    // Both Ctrl+Home and Ctrl+End, row by row and column by column, start from [0,0] and end on
    // the one focusable cell.
    for (int direction : {1, 2})
        for (int edge : {2, 3}) {
            Part().store.direction = static_cast<uint8_t>(direction);
            Focus(0, 0);
            EXPECT_TRUE(YiTableGotoEdge(T(), edge)) << edge;
            EXPECT_EQ(FocusCell(), "65000,64000") << edge << " dir " << direction;
        }
    EXPECT_TRUE(YiTableGotoEdge(T(), 4)) << "the cell is shown";
    // Scrolling to the top takes row 65000 out of view, so no focusable cell is shown.
    YiTableScroll(T(), YI_TSB_TOP, 0, YI_TROWS, false);
    EXPECT_FALSE(YiTableGotoEdge(T(), 4)) << "none of the cells shown";
}

// Row 30 lies below the ten rows shown, so it becomes the last row shown: 30 - 9 = 21. Without
// YITS_FOCUS only the selection event "2" is queued. With it, a focus event carrying the cell
// comes before the selection.
TEST_F(TableInputTest, GoingToACellScrollsItIntoViewAndQueuesTheFocusEvent) {
    Open();
    YiTableGotoCell(T(), 30, 2);
    EXPECT_EQ(FocusCell(), "30,2");
    EXPECT_EQ(Axis(YTA_ROWS).first, 21) << "the cell is the last one shown";
    EXPECT_EQ(Events(), "2") << "selected; the table has no keyboard focus";
    state_.flags |= YITS_FOCUS;
    // Row 25 is already in 21 to 30, so only the columns move: column 7 becomes the last of four
    // shown, 7 - 3 = 4.
    YiTableGotoCell(T(), 25, 7);
    EXPECT_EQ(Axis(YTA_ROWS).first, 21);
    EXPECT_EQ(Axis(YTA_COLS).first, 4);
    // Moving back up and left makes the cell the first row and the first column shown.
    YiTableGotoCell(T(), 5, 3);
    EXPECT_EQ(Axis(YTA_ROWS).first, 5);
    EXPECT_EQ(Axis(YTA_COLS).first, 3);
    YiTableGotoCell(T(), 5, 3);
    EXPECT_EQ(Events(), "2 40000[25,7] 2 40000[5,3] 2") << "the same cell again queues nothing";
}

// The focus frame's top is 23 + 20 * (3 - 2) = 43.
TEST_F(TableInputTest, TheHighlightMovesWithTheFocusCell) {
    Open();
    Focus(3, 3);
    state_.flags |= YITS_FOCUS;
    YiTableToggleFocus(T(), &state_); // the frame and the highlight
    EXPECT_EQ(state_.focusRect.top, 43);
    Clear();
    YiTableGotoCell(T(), 4, 3);
    YiTableScroll(T(), YI_TSB_LINEDOWN, 0, YI_TROWS, false);
    std::string marks;
    for (const YiHeadlessTableCall& c : Calls("toggleFocus"))
        marks += std::string(c.a ? "F" : "") + (c.b ? "C" : "") + " ";
    // After Clear, no call sets the frame flag. Each call toggles only the cell highlight: off and
    // on when the cell changes, then off and on around the scroll.
    EXPECT_EQ(marks, "C C C C ") << "off the old cell, on the new; off and on around a scroll";
    // With the first row now 3, row 4 starts at 23 + 20 = 43.
    EXPECT_EQ(state_.focusRect.top, 43) << "row 4 one row up";
    EXPECT_TRUE(state_.flags & YITS_CELLDRAWN);
}

// Row 1 is the header, so 2 is the lowest first row. The bottom is 100 - 10 + 1 = 91. The thumb
// codes take the position as a row number and clamp it to 2..91. The end-scroll code and the
// unknown code 99 leave the position alone. Both the first row and the bar position are checked
// after each step, because they are equal while no row is hidden.
TEST_F(TableInputTest, ScrollPositions) {
    Open();
    struct Step {
        int code, pos;
        int first;
    } const steps[] = {
        {YI_TSB_LINEDOWN, 0, 3},
        {YI_TSB_PAGEDOWN, 0, 13},
        {YI_TSB_PAGEUP, 0, 3},
        {YI_TSB_LINEUP, 0, 2},
        {YI_TSB_LINEUP, 0, 2},
        {YI_TSB_BOTTOM, 0, 91}, // 100 rows, 10 shown
        {YI_TSB_LINEDOWN, 0, 91},
        {YI_TSB_TOP, 0, 2},
        {YI_TSB_THUMBTRACK, 50, 50},
        {YI_TSB_THUMBPOSITION, 60, 60},
        {YI_TSB_THUMBPOSITION, 1000, 91},
        {YI_TSB_BY, -5, 86},
        {YI_TSB_ENDSCROLL, 77, 86},
        {99, 3, 86},
        {YI_TSB_THUMBTRACK, -7, 2},
        {YI_TSB_BY, INT_MAX, 91},
    };
    for (const Step& s : steps) {
        YiTableScroll(T(), s.code, s.pos, YI_TROWS, false);
        EXPECT_EQ(Axis(YTA_ROWS).first, s.first) << s.code << " " << s.pos;
        EXPECT_EQ(state_.barPos[YI_TROWS], s.first) << s.code << " " << s.pos;
    }
    // Hidden rows are skipped and the bar counts the rows shown.
    Hide(YTA_ROWS, 5, 9);
    YiTableScroll(T(), YI_TSB_TOP, 0, YI_TROWS, false);
    YiTableScroll(T(), YI_TSB_BY, 3, YI_TROWS, false);
    EXPECT_EQ(Axis(YTA_ROWS).first, 10);
    EXPECT_EQ(state_.barPos[YI_TROWS], 5);
    // A thumb being tracked moves only the thumb; the other codes set the whole bar.
    Clear();
    // Exactly one bar position call and no whole-bar call are expected.
    YiTableScroll(T(), YI_TSB_THUMBTRACK, 20, YI_TROWS, false);
    EXPECT_EQ(Calls("setBarPos").size(), 1u);
    EXPECT_TRUE(Calls("setBar").empty());
}

// Rows 2 to 10 are each 500 pixels tall, more than the whole data region. A page down still moves
// one row and a page up moves back one, so a page is never a move of zero.
TEST_F(TableInputTest, APageUpOverALineTallerThanTheRegionStillMoves) {
    Open(10, 4);
    for (int k = 2; k <= 10; ++k) Line(YTA_ROWS, k).size = 500;
    state_.flags &= ~uint16_t{YITS_LINEMARKS};
    YiTableScroll(T(), YI_TSB_PAGEDOWN, 0, YI_TROWS, false);
    EXPECT_EQ(Axis(YTA_ROWS).first, 3);
    YiTableScroll(T(), YI_TSB_PAGEUP, 0, YI_TROWS, false);
    EXPECT_EQ(Axis(YTA_ROWS).first, 2);
}

// While a locking editor has the focus, each of the four codes beeps once and the first row stays
// 2. With an offline editor the same scroll goes through.
TEST_F(TableInputTest, ALockingEditorWithTheFocusRefusesEveryScroll) {
    Open();
    Part().edittype = YEN_edit_locking;
    state_.flags |= YITS_EDITFOCUS;
    for (int code : {YI_TSB_LINEDOWN, YI_TSB_PAGEDOWN, YI_TSB_BOTTOM, YI_TSB_BY})
        YiTableScroll(T(), code, 5, YI_TROWS, false);
    EXPECT_EQ(Axis(YTA_ROWS).first, 2);
    EXPECT_EQ(Calls("beep").size(), 4u);
    Part().edittype = YEN_edit_offline;
    YiTableScroll(T(), YI_TSB_LINEDOWN, 0, YI_TROWS, false);
    EXPECT_EQ(Axis(YTA_ROWS).first, 3);
}

// One line down moves the pixels 20 up. The moved rectangle starts at x 3, so the header column
// moves with the data rows. The pattern offset is kept in 0..7: -20 + 24 = 4.
TEST_F(TableInputTest, TheRepaintMovesWhatItCanAndKeepsPatternsAligned) {
    Open();
    YiTableScroll(T(), YI_TSB_LINEDOWN, 0, YI_TROWS, false);
    auto moved = Calls("scroll");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].b, -20);
    EXPECT_EQ(moved[0].rect[0], 3) << "the fixed column moves along";
    EXPECT_EQ(moved[0].rect[1], 23);
    EXPECT_EQ(state_.brushY, 4) << "-20 modulo 8";
    EXPECT_EQ(state_.drawnFirst[YI_TROWS], 3);
    Clear();
    // Ten rows are 200 pixels, exactly the region, which is still moved as one scroll.
    YiTableScroll(T(), YI_TSB_BY, 10, YI_TROWS, false); // 200 pixels: the whole region
    ASSERT_EQ(Calls("scroll").size(), 1u);
    EXPECT_EQ(Calls("scroll")[0].b, -200);
    Clear();
    // Eleven rows are 220 pixels, more than the region holds, so the region is invalidated and
    // nothing is moved.
    YiTableScroll(T(), YI_TSB_BY, -11, YI_TROWS, false); // more than the region
    EXPECT_TRUE(Calls("scroll").empty());
    ASSERT_EQ(Calls("invalidate").size(), 1u);
    Clear();
    // For columns, one line is 50 pixels and the moved rectangle starts at y 3 so that the header
    // row moves along. The brush offset is -50 + 56 = 6.
    YiTableScroll(T(), YI_TSB_LINEDOWN, 0, YI_TCOLS, false);
    moved = Calls("scroll");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].a, -50);
    EXPECT_EQ(moved[0].rect[1], 3) << "the header row moves along";
    EXPECT_EQ(state_.brushX, 6) << "-50 modulo 8";
}

// Page Down from the filter scrolls ten rows, 2 to 12, and moves the focus to the first row shown.
TEST_F(TableInputTest, PageDownFromTheKeyboardTakesTheFocusAlong) {
    Open();
    Focus(3, 3);
    state_.flags |= YITS_FOCUS;
    Filter(kKeyDown, kNext);
    Filter(kKeyUp, kNext);
    EXPECT_EQ(Axis(YTA_ROWS).first, 12);
    EXPECT_EQ(FocusCell(), "12,3") << "the first row shown";
    // Cell [12,3] is made insensitive, and the focus is placed off screen at [30,3].
    Insensitive(12, 3);
    Focus(30, 3);
    Filter(kKeyDown, kUp + 0); // plain Up moves the focus, it does not scroll
    // The focus goes to [29,3], and the rows scroll so that it is the last row shown: 29 - 9 = 20.
    EXPECT_EQ(Axis(YTA_ROWS).first, 20);
    Keys(YI_MOD_CTRL);
    Filter(kKeyDown, kDown);
    EXPECT_EQ(Axis(YTA_ROWS).first, 21);
    EXPECT_EQ(FocusCell(), "29,3") << "still shown";
    // The columns are still at 2, the lowest data column, so the scroll to the left leaves them
    // there.
    Filter(kKeyDown, kLeft); // Ctrl+Left scrolls the columns
    EXPECT_EQ(Axis(YTA_COLS).first, 2);
    // Ctrl+Down leaves the focus on [29,3], so it adds no event.
    EXPECT_EQ(Events(), "40000[12,3] 2 40000[29,3] 2") << "each a focus event and a selection";
}

// The cases run in order, and each starts from the focus the one before it left. The modifier
// value of a case stays set for its key down and key up.
TEST_F(TableInputTest, KeysMoveTheFocusCellWithoutModifiersOnly) {
    Open();
    Focus(3, 3);
    state_.flags |= YITS_FOCUS;
    struct Case {
        uint8_t modifiers;
        uintptr_t key;
        const char* focus;
    } const cases[] = {
        {0, kRight, "3,4"},
        {0, kDown, "4,4"},
        {0, kLeft, "4,3"},
        {0, kUp, "3,3"},
        {0, 0x0D, "3,4"},
        {YI_MOD_ALT, kRight, "3,4"},
        {0x14, kDown, "3,4"},
        {0, 0x24, "3,1"},
        {YI_MOD_CTRL, 0x23, "100,8"},
        {YI_MOD_CTRL, 0x24, "1,1"},
    };
    for (const Case& c : cases) {
        Keys(c.modifiers);
        Filter(kKeyDown, c.key);
        Filter(kKeyUp, c.key);
        EXPECT_EQ(FocusCell(), c.focus) << std::hex << c.key << " with " << int{c.modifiers};
    }
}

TEST_F(TableInputTest, SelectionPerStyleAndItsEvents) {
    Open();
    // single: one position, activate on a change only
    YiTableSelect(T(), 3, 3, false, false, false);
    EXPECT_EQ(Axis(YTA_ROWS).single, 3);
    YiTableSelect(T(), 3, 3, true, false, false);
    // The event appears only after both calls.
    EXPECT_EQ(Events(), "2");
    // multiple: a toggle by the state the caller saw
    Clear();
    Part().selstyle = YEN_multiple;
    // With the state seen as off the cell turns on, and with it seen as on the cell turns off. The
    // two calls queue 2 and then 4.
    YiTableSelect(T(), 4, 4, false, false, false);
    EXPECT_TRUE(Active(4, 4));
    YiTableSelect(T(), 4, 4, true, false, false);
    EXPECT_FALSE(Active(4, 4));
    EXPECT_EQ(Events(), "2 4");
    // extended: a click, Shift from the anchor, Ctrl toggles, Ctrl+Shift adds a range
    Clear();
    Part().selstyle = YEN_extended;
    YiTableSelect(T(), 2, 2, false, false, false);
    // Shift spans the block from the anchor [2,2] to [3,3], all four cells of it.
    YiTableSelect(T(), 3, 3, false, true, false);
    EXPECT_TRUE(Active(2, 2) && Active(2, 3) && Active(3, 2) && Active(3, 3));
    // Ctrl adds [6,6] and leaves [3,3] on. [6,6] becomes the anchor.
    YiTableSelect(T(), 6, 6, false, false, true);
    EXPECT_TRUE(Active(6, 6) && Active(3, 3));
    YiTableSelect(T(), 6, 6, true, false, true);
    EXPECT_FALSE(Active(6, 6));
    // Ctrl+Shift gives the range the anchor's state, which is now off, so [7,6] stays off.
    YiTableSelect(T(), 8, 6, false, true, true); // from the anchor [6,6], its state: off
    EXPECT_FALSE(Active(7, 6));
    YiTableSelect(T(), 5, 5, false, false, false); // a plain click clears the rest
    EXPECT_TRUE(Active(5, 5));
    EXPECT_FALSE(Active(2, 2) || Active(3, 3));
    // Each of the five extended calls queues one 6.
    EXPECT_EQ(Events(), "6 6 6 6 6");
    EXPECT_FALSE(Calls("invalidate").empty());
}

TEST_F(TableInputTest, TheSelectionRepaintCoversTheCellsShown) {
    Open();
    Part().selstyle = YEN_multiple;
    YiTableSelect(T(), 3, 3, false, false, false);
    auto drawn = Calls("invalidate");
    ASSERT_EQ(drawn.size(), 1u);
    // The cell [3,3] runs from x 53 + 50 = 103 and y 23 + 20 = 43 to 152 and 62, one pixel before
    // the next cell starts.
    EXPECT_EQ(std::vector<int32_t>(drawn[0].rect, drawn[0].rect + 4),
              (std::vector<int32_t>{103, 43, 152, 62}));
    // A whole row of a single selection, its header cell included, runs past the columns
    // shown.
    Clear();
    Part().selstyle = YEN_single;
    // The selection array is indexed from YTF_SELFIRST. These two entries turn on row selection
    // and turn off single-cell selection.
    Part().selection[int{YEN_sel_row} - int{YTF_SELFIRST}] = 1;
    Part().selection[int{YEN_sel_single} - int{YTF_SELFIRST}] = 0;
    // Marks row 3 as the selection drawn before, so its rows are repainted first.
    state_.selRow[0] = state_.selRow[1] = 3;
    state_.selCol[0] = state_.selCol[1] = 3;
    YiTableSelect(T(), 5, 3, false, false, false);
    drawn = Calls("invalidate");
    ASSERT_EQ(drawn.size(), 2u) << "the selection drawn before, then the new one";
    // The new row is repainted from x 3, header cell included, to the right edge of the data
    // region.
    EXPECT_EQ(drawn[1].rect[0], 3);
    EXPECT_EQ(drawn[1].rect[2], state_.data.right);
    // Off the screen: nothing to repaint.
    Clear();
    // The old selection row is now 0 and the new one is 90, neither of them shown.
    state_.selRow[0] = 0;
    YiTableSelect(T(), 90, 3, false, false, false);
    EXPECT_TRUE(Calls("invalidate").empty());
}

// Column 3 has the default size in every case. With the raster on, sizes are counted in raster
// units: columns take units of 8, and rows take units of 16. The result is clamped to 0..65535,
// even for INT_MIN and INT_MAX.
TEST_F(TableInputTest, DraggedSizes) {
    Open();
    struct Case {
        bool raster, fieldShadow, headShadow;
        int axis, moved, expect;
    } const cases[] = {
        {false, false, false, YI_TCOLS, 10, 59},
        {false, false, false, YI_TROWS, -100, 0}, // above the row's top
        {false, false, false, YI_TCOLS, 70000, 65535},
        {false, false, false, YI_TCOLS, INT_MIN, 0},
        {true, false, false, YI_TROWS, 32, 21}, // 19 x 16 pixels, 32 more
        {true, true, true, YI_TROWS, 32, 21},   // the shadows' 8 pixels come off again
        {true, false, false, YI_TCOLS, 15, 20}, // 19 x 8 + 15: whole units only
        {true, true, false, YI_TROWS, -1000, 0},
        {true, false, false, YI_TCOLS, INT_MAX, 65535},
    };
    Part().xraster = 8;
    Part().yraster = 16;
    Axis(YTA_COLS).def.size = 19;
    for (const Case& c : cases) {
        Axis(YTA_COLS).def.size = c.raster ? 19 : 49;
        Plain().flags = c.raster ? Plain().flags | YPL_SIZERASTER_VALUE
                                 : Plain().flags & ~uint32_t{YPL_SIZERASTER_VALUE};
        Part().flags = c.fieldShadow ? Part().flags | YTF_FIELDSHADOW_VALUE
                                     : Part().flags & ~uint32_t{YTF_FIELDSHADOW_VALUE};
        uint32_t& head = Axis(YTA_COLS).flags;
        head = c.headShadow ? head | YTAF_HEADSHADOW : head & ~uint32_t{YTAF_HEADSHADOW};
        EXPECT_EQ(YiTableDragSize(T(), c.axis, 3, c.moved), c.expect)
            << c.raster << c.fieldShadow << c.headShadow << " axis " << c.axis << " by " << c.moved;
    }
}

// Rows 2 to 6 hold data, so row 8 falls on an empty part of the region. Cell [4,4] takes no focus.
TEST_F(TableInputTest, ClicksAndDoubleClicks) {
    Open(6, 8); // five data rows: the rest of the data region holds no cell
    Insensitive(4, 4);
    struct Case {
        const char* name;
        int downRow, downCol, upRow, upCol;
        uint32_t message; // kLUp after kLDown, or kLDouble alone
        const char* events;
        const char* focus;
    } const cases[] = {
        {"a focusable cell", 3, 3, 3, 3, kLUp, "400[3,3] 2", "3,3"},
        {"a cell that takes no focus", 4, 4, 4, 4, kLUp, "400", "3,3"},
        {"released on another cell", 5, 3, 6, 3, kLUp, "", "5,3"},
        {"a double click", 5, 3, 0, 0, kLDouble, "1000[5,3]", "5,3"},
        {"a double click on no cell", 8, 3, 0, 0, kLDouble, "", "5,3"},
        {"a double click on a cell that takes no focus", 4, 4, 0, 0, kLDouble, "1000", "5,3"},
        {"down on no cell, up on one", 8, 3, 6, 3, kLUp, "400", "5,3"},
    };
    for (const Case& c : cases) {
        Clear();
        if (c.message == kLDouble) {
            Send(kLDouble, kMkL, At(X(c.downCol), Y(c.downRow)));
        } else {
            Send(kLDown, kMkL, At(X(c.downCol), Y(c.downRow)));
            // buttonDown is set between the press and the release, and cleared by the release.
            EXPECT_TRUE(state_.buttonDown) << c.name;
            Send(kLUp, 0, At(X(c.upCol), Y(c.upRow)));
            EXPECT_FALSE(state_.buttonDown) << c.name;
        }
        EXPECT_EQ(Events(), c.events) << c.name;
        EXPECT_EQ(FocusCell(), c.focus) << c.name;
    }
    // Without a focus cell a double click on no cell is a double select without index.
    Clear();
    // With no focus cell, the double click on empty space queues the double-click bits without a
    // cell.
    Focus(0, 0);
    Send(kLDouble, kMkL, At(X(3), Y(8)));
    EXPECT_EQ(Events(), "1000");
    // Another button with the left one: nothing happens.
    Clear();
    // With the right button down as well, the press does nothing: no event, and the focus stays at
    // 0,0.
    Send(kLDown, kMkL | kMkR, At(X(3), Y(3)));
    Send(kLUp, kMkR, At(X(3), Y(3)));
    EXPECT_EQ(Events(), "");
    EXPECT_EQ(FocusCell(), "0,0");
}

// The press shows [3,3] pressed. Moving onto [4,3] releases the look, moving within [4,3] changes
// nothing, and coming back to [3,3] presses it again. The release ends the look. The mouse is
// captured once and released once.
TEST_F(TableInputTest, ThePressedLookFollowsTheMouseOverTheFocusCell) {
    Open();
    Send(kLDown, kMkL, At(X(3), Y(3)));
    Send(kMouseMove, kMkL, At(X(4), Y(3)));
    Send(kMouseMove, kMkL, At(X(4), Y(3) + 1));
    Send(kMouseMove, kMkL, At(X(3), Y(3)));
    Send(kLUp, 0, At(X(3), Y(3)));
    std::string looks;
    for (const YiHeadlessTableCall& c : Calls("pressFeedback")) looks += c.a ? "P" : "r";
    EXPECT_EQ(looks, "PrPr");
    EXPECT_EQ(Calls("capture").size(), 1u);
    EXPECT_EQ(Calls("release").size(), 1u);
}

TEST_F(TableInputTest, SpaceCtrlEnterAndTheEditorsKeys) {
    Open();
    Focus(3, 3);
    intptr_t answer = 0;
    // Space on the focus cell queues "400[3,3] 2", and Ctrl+Enter queues "1000[3,3]".
    EXPECT_TRUE(Send(kChar, ' '));
    Keys(YI_MOD_CTRL);
    EXPECT_TRUE(Send(kKeyDown, 0x0D));
    EXPECT_FALSE(Send(kChar, 'a')) << "Ctrl+A is no text";
    Keys(0);
    // Plain text and Delete count as handled but queue nothing. Esc and Enter alone are left
    // unhandled.
    EXPECT_TRUE(Send(kChar, 'a'));
    EXPECT_FALSE(Send(kChar, 0x1B)) << "Esc";
    EXPECT_TRUE(Send(kKeyDown, 0x2E)) << "Delete";
    EXPECT_FALSE(Send(kKeyDown, 0x0D)) << "Enter alone is the filter's";
    // On the now insensitive cell, Space and Ctrl+Enter queue their bits without the cell.
    Insensitive(3, 3);
    Send(kChar, ' ');
    Keys(YI_MOD_CTRL);
    Send(kKeyDown, 0x0D);
    EXPECT_EQ(Events(), "400[3,3] 2 1000[3,3] 400 1000");
    Base().flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    Clear();
    EXPECT_FALSE(Send(kChar, ' '));
    // Once the table takes no input, neither message is handled.
    EXPECT_FALSE(Send(kKeyDown, 0x0D, 0, &answer));
    EXPECT_EQ(Events(), "");
}

TEST_F(TableInputTest, AGridLineDragSetsTheSizeAndQueuesResize) {
    Open();
    state_.zones[YI_TCOLS].push_back({{101, 2, 102, 282}, 2});
    state_.zones[YI_TROWS].push_back({{2, 41, 382, 42}, 3});
    // A column line comes back in the high 16 bits and a row line in the low 16. A miss gives -1,
    // and so does a null state.
    EXPECT_EQ(YiTableHitBorder(&state_, 101, 100), 2 << 16);
    EXPECT_EQ(YiTableHitBorder(&state_, 200, 41), 3);
    EXPECT_EQ(YiTableHitBorder(&state_, 200, 50), -1);
    EXPECT_EQ(YiTableHitBorder(nullptr, 200, 41), -1);

    Send(kLDown, kMkL, At(101, 100));
    Send(kMouseMove, kMkL, At(131, 150));
    Send(kLUp, 0, At(131, 150));
    EXPECT_EQ(Line(YTA_COLS, 2).size, 79);
    EXPECT_EQ(Events(), "10[0,2]");
    std::string lines;
    for (const YiHeadlessTableCall& c : Calls("dragLine"))
        lines += std::to_string(c.rect[0]) + (c.a ? "e " : " ");
    // Each line is drawn at a position and then erased there, which the "e" marks: drawn and
    // erased at 101, then at 131.
    EXPECT_EQ(lines, "101 101e 131 131e ");
    EXPECT_EQ(Calls("release").size(), 1u);

    // A row line dragged above the row's top: size 0.
    Clear();
    // The row line dragged up to y -500 gives size 0, by the same clamp as in DraggedSizes.
    Send(kLDown, kMkL, At(200, 41));
    Send(kMouseMove, kMkL, At(200, -500));
    Send(kLUp, 0, At(200, -500));
    EXPECT_EQ(Line(YTA_ROWS, 3).size, 0);
    EXPECT_EQ(Events(), "10[3,0]");
}

TEST_F(TableInputTest, ADragEndsWithoutEffectWhenTheCaptureGoesOrTheWindowDoes) {
    Open();
    state_.zones[YI_TCOLS].push_back({{101, 2, 102, 282}, 2});
    // Each of the three messages ends the drag. The release that follows is not handled, column 2
    // keeps its size of 49, and nothing is queued. The last line call erases the line at 140,
    // where it was last drawn.
    for (uint32_t end : {kCaptureChanged, kCancelMode, kDestroy}) {
        Clear();
        Send(kLDown, kMkL, At(101, 100));
        Send(kMouseMove, kMkL, At(140, 100));
        Send(end);
        EXPECT_FALSE(Send(kLUp, 0, At(140, 100))) << "the drag is over: " << end;
        EXPECT_EQ(Line(YTA_COLS, 2).size, 49) << end;
        EXPECT_EQ(Events(), "") << end;
        const auto lines = Calls("dragLine");
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(lines.back().a) << "the line is erased: " << end;
        EXPECT_EQ(lines.back().rect[0], 140) << end;
    }
}

TEST_F(TableInputTest, TheFocusComingAndGoing) {
    Open();
    Focus(3, 3);
    // Only the bit shown here of the flags the filter returns is checked.
    EXPECT_TRUE(Filter(kSetFocus) & 0x10000000u) << "the plain filter queues no focus event";
    EXPECT_TRUE(state_.flags & YITS_FOCUS);
    Filter(kKillFocus);
    EXPECT_FALSE(state_.flags & YITS_FOCUS);
    Focus(0, 0);
    // With no focus cell, getting the focus picks the first focusable cell shown, [2,2], and
    // queues its selection as well.
    Filter(kSetFocus);
    EXPECT_EQ(FocusCell(), "2,2") << "the first focusable cell shown";
    Filter(kKillFocus);
    Base().flags &= ~uint32_t{YOB_REAL_SENSITIVE};
    Focus(0, 0);
    // A table that takes no input queues the focus event without a cell and picks no cell.
    Filter(kSetFocus);
    EXPECT_EQ(Events(), "40000[3,3] 40000[2,2] 2 40000");
}

TEST_F(TableInputTest, TheFocusBackFromTheTablesOwnEditorQueuesNothing) {
    Open();
    Focus(3, 3);
    // The window W stands in for the editor: only its window is asked for.
    const PK_ID editor = Find(dialog_, "W");
    YObjectLockGuard held(editor);
    YiWindowDataOf(held.object())->window = 0xE0;
    Part().edittext = editor;
    YiMsg m{state_.window, kSetFocus, 0xE0, 0};
    YiFilterArgs args{&m, 0, 0};
    YiTablefieldFilter(T(), &args);
    // The borrowed fields are put back before the checks, so W keeps no borrowed handle whatever
    // the checks find.
    Part().edittext = 0;
    YiWindowDataOf(held.object())->window = 0;
    EXPECT_TRUE(state_.flags & YITS_FOCUS);
    EXPECT_TRUE(args.flags & 0x10000000u) << "nor does the plain filter";
    EXPECT_EQ(Events(), "");
}

TEST_F(TableInputTest, TheHitTestRefusesClicksWhileALockingEditorHasTheFocus) {
    Open();
    intptr_t answer = 0;
    // The hit test is handled only when a locking editor is set and YITS_EDITFOCUS is on. Then it
    // answers -2.
    EXPECT_FALSE(Send(kNcHitTest, 0, 0, &answer));
    Part().edittype = YEN_edit_locking;
    EXPECT_FALSE(Send(kNcHitTest, 0, 0, &answer));
    state_.flags |= YITS_EDITFOCUS;
    EXPECT_TRUE(Send(kNcHitTest, 0, 0, &answer));
    EXPECT_EQ(answer, -2);
}

// Every line is a header line, so there is no data cell. The scrolls, moves and click that follow
// must all keep the log free of assertions.
TEST_F(TableInputTest, ATableOfHeaderLinesOnlyScrollsAndMovesNowhereElse) {
    Open(6, 6);
    Axis(YTA_ROWS).header = 6;
    Axis(YTA_COLS).header = 6;
    state_.flags &= ~uint16_t{YITS_LINEMARKS};
    Layout(Width(4) + 18, Height(10) + 18);
    for (int code : {YI_TSB_LINEDOWN, YI_TSB_PAGEDOWN, YI_TSB_BOTTOM, YI_TSB_BY})
        for (int axis : {YI_TROWS, YI_TCOLS}) YiTableScroll(T(), code, 9, axis, true);
    EXPECT_FALSE(YiTableGotoEdge(T(), 4)) << "no data cell is shown";
    // Ctrl+End still reaches the corner [6,6], because header cells take the focus.
    EXPECT_TRUE(YiTableGotoEdge(T(), 3));
    EXPECT_EQ(FocusCell(), "6,6");
    Filter(kKeyDown, kRight);
    Filter(kKeyDown, kDown);
    EXPECT_EQ(FocusCell(), "6,6");
    // Left moves to [6,5], while Right and Down find nothing past the corner.
    Filter(kKeyDown, kLeft);
    EXPECT_EQ(FocusCell(), "6,5");
    Click(2, 2);
    EXPECT_EQ(Log().find("ASSERTION"), std::string::npos) << Log();
}

TEST_F(TableInputTest, BadMessagesAreIgnored) {
    Open();
    // Runs every code, including unknown ones, against extreme positions and against axes out of
    // range. After each call, the first line of both axes must stay past the header and within the
    // count.
    for (int code : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 4320, 4321, INT_MAX})
        for (int pos : {INT_MIN, -1, 0, 65535, INT_MAX})
            for (int axis : {-1, 0, 1, 2}) {
                YiTableScroll(T(), code, pos, axis, true);
                for (int a : {0, 1}) {
                    EXPECT_GT(Axis(a).first, Axis(a).header);
                    EXPECT_LE(Axis(a).first, Axis(a).count);
                }
            }
    // Button up and moves without a button down, keys with any lParam.
    EXPECT_FALSE(Send(kLUp, 0, At(X(3), Y(3))));
    EXPECT_FALSE(Send(kMouseMove, 0, At(-30000, 30000)));
    for (intptr_t lParam : {intptr_t{0}, intptr_t{-1}, intptr_t{0x7FFFFFFF}})
        for (uintptr_t key : {uintptr_t{0}, uintptr_t{0xFF}, uintptr_t{0xFFFFFFFF}}) {
            Send(kKeyDown, key, lParam);
            Send(kChar, key, lParam);
            Filter(kKeyDown, key);
        }
    // The press outside the table and the release far outside it queue nothing.
    Send(kLDown, kMkL, At(-5, -5));
    Send(kLUp, 0, At(32767, 32767));
    EXPECT_EQ(Events(), "") << "released outside the table";
    // A message for another window, then none with the state gone.
    intptr_t answer = 7;
    // A message for another window is not handled, and the answer is still set to 0.
    EXPECT_FALSE(YiTableInput(T(), &state_, YiMsg{0x999, kLDown, kMkL, 0}, &answer));
    EXPECT_EQ(answer, 0);
    // With the state record detached, the press is not handled, and the scroll writes an assertion
    // message to the log.
    YTableMarksOf(T())->state = nullptr;
    EXPECT_FALSE(Send(kLDown, kMkL, At(X(3), Y(3))));
    YiTableScroll(T(), YI_TSB_LINEDOWN, 0, YI_TROWS, false);
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itable\""), std::string::npos) << Log();
}

} // namespace
