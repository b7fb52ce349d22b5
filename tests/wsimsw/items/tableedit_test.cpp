// The table's cell editor under a real window system, driven by the messages a user's keys
// and clicks send: a digit typed on the focus cell opens the editor over the cell with the
// caret after the text, Enter stores the text and moves on, Esc stores nothing in an offline
// table, leaving a locking table's editor stores nothing, and a double click opens the editor
// with the text selected.
#include <windows.h>

#include <string>
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/tablefield.h"
#include "tablewindow.h"
#include "wsi/items/itable.h"
#include "wsimsw/items/itable.h"

namespace {
// Builds a 20 by 5 table whose cell editor is the edit field E, named by `.edittext` and run
// `edit_offline`, with three cells filled in. The fixture opens and paints it, and gives each test
// helpers to read the editor's text and caret, a cell's stored content and the table's focus cell.
// A click is aimed at the middle of the cell's rectangle. Each test sends window messages
// synchronously, then checks focus, visibility, stored text and the `modified` records left on the
// queue.
constexpr const char* kTableeditDialog =
    "dialog D\n"
    "window W {\n"
    "  groupbox G { .xleft 0; .ytop 0; .width 440; .height 300;\n"
    "    tablefield T { .xleft 10; .ytop 10; .width 400; .height 240;\n"
    "      .rowcount 20; .colcount 5; .rowheader 1; .colheader 1;\n"
    "      .content[2,2] \"12\"; .content[2,3] \"Pears\"; .content[3,2] \"7\";\n"
    "      .sizeraster false; .rowheight[0] 19; .colwidth[0] 59;\n"
    "      .edittext E; .edittype edit_offline; .editpos true; }\n"
    "    edittext E { }\n"
    "  }\n"
    "}\n";

class TableEditWindowTest : public TableInGroupTest {
  protected:
    void SetUp() override {
        // OpenTable's assertions only end OpenTable itself, so this check keeps SetUp from going
        // on with a table that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenTable(kTableeditDialog, "table editor"));
        ASSERT_NE(Editor(), nullptr) << "made by the table";
        Paint();
    }
    HWND Editor() const { return Peer(Kid("E")); }
    static std::string Text(HWND window) {
        // The zeroed buffer leaves "" if the call fails; longer texts are cut to 255 characters.
        char buffer[256] = {};
        GetWindowTextA(window, buffer, sizeof buffer);
        return buffer;
    }
    std::string Cell(int row, int col) const {
        YValue index{};
        index.type = DT_index;
        index.v.idx = {static_cast<int16_t>(row), static_cast<int16_t>(col)};
        YValue got;
        // Only a result of 1 counts, and "(failed)" matches no cell text a test expects; a null
        // string reads as "".
        if (YObjectGetValue(Kid("T"), YA_content, nullptr, &index, &got, 0) != 1) return "(failed)";
        return got.v.s ? got.v.s : "";
    }
    std::pair<int, int> FocusCell() const {
        // The guard holds the table's lock while both focus values are copied out of the store.
        YObjectLockGuard lock(Kid("T"));
        const YTableStore& s = YTablefieldPartOf(lock.object())->store;
        return {s.axis[YTA_ROWS].focus, s.axis[YTA_COLS].focus};
    }
    void SetEdittype(uint16_t type) {
        YObjectLockGuard lock(Kid("T"));
        // Writes the field straight into the table's part under its lock, so the change takes
        // effect without a value-set call.
        YTablefieldPartOf(lock.object())->edittype = type;
    }
    // A click on the middle of a cell: the cell becomes the focus cell, the table takes the
    // keyboard focus.
    LPARAM At(int row, int col) const {
        YObjectLockGuard lock(Kid("T"));
        YiTableRect r{};
        // If the rectangle cannot be had, the expectation fails and r stays zero, so the click
        // lands at (0,0).
        EXPECT_TRUE(YiTableCellRect(lock.object(), YiTableStateOf(lock.object()),
                                    static_cast<uint16_t>(row), static_cast<uint16_t>(col), &r,
                                    nullptr, YI_TCR_QUIET));
        // For a cell spanning x 70 to 130 and y 30 to 49, the point is (100, 39), by integer
        // division.
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Click(int row, int col) {
        // SendMessage returns only once the table has handled the press, so the focus cell is set
        // before the release.
        SendMessageA(Table(), WM_LBUTTONDOWN, MK_LBUTTON, At(row, col));
        SendMessageA(Table(), WM_LBUTTONUP, 0, At(row, col));
    }
    std::pair<int, int> Selection() const {
        DWORD start = 0, end = 0;
        // Start equal to end means a bare caret: after "125" it sits at 3, giving (3,3).
        SendMessageA(Editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    // The cells `modified` was queued with.
    std::vector<std::pair<int, int>> Modified() {
        std::vector<std::pair<int, int>> out;
        for (const YEventRecord& r : TakeQueue())
            if (r.id == Kid("T") && (r.bits & YEB_MODIFIED)) out.emplace_back(r.i, r.j);
        return out;
    }
};

TEST_F(TableEditWindowTest, ADigitOpensTheEditorEnterStoresAndMovesOn) {
    EXPECT_FALSE(IsWindowVisible(Editor())) << "shown only while a cell is edited";
    Click(2, 2);
    ASSERT_EQ(FocusCell(), std::make_pair(2, 2));
    EXPECT_EQ(GetFocus(), Table());
    // Drops what the click queued, so the later Modified call sees only the edit's own record.
    TakeQueue();

    SendMessageA(Table(), WM_CHAR, '5', 1);
    EXPECT_TRUE(IsWindowVisible(Editor()));
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(Text(Editor()), "125") << "the digit goes after the cell's text";
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    RECT editor{}, table{};
    GetWindowRect(Editor(), &editor);
    GetWindowRect(Table(), &table);
    EXPECT_TRUE(editor.left > table.left && editor.top > table.top) << "over the cell";
    EXPECT_EQ(Cell(2, 2), "12") << "an offline table stores when the edit ends";

    // Enter goes to the editor window, not the table, because the editor holds the focus.
    SendMessageA(Editor(), WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(Cell(2, 2), "125");
    EXPECT_FALSE(IsWindowVisible(Editor()));
    EXPECT_EQ(GetFocus(), Table());
    // The column grows from 2 to 3; the row stays.
    EXPECT_EQ(FocusCell(), std::make_pair(2, 3)) << "on along the row";
    EXPECT_EQ(Modified(), (std::vector<std::pair<int, int>>{{2, 2}}));

    // The next digit edits the new focus cell.
    SendMessageA(Table(), WM_CHAR, '1', 1);
    EXPECT_EQ(Text(Editor()), "Pears1");
    // Tab stores the text too and moves on, like Enter.
    SendMessageA(Editor(), WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(Cell(2, 3), "Pears1");
    EXPECT_EQ(FocusCell(), std::make_pair(2, 4));
}

TEST_F(TableEditWindowTest, EscStoresNothingInAnOfflineTable) {
    Click(3, 2);
    TakeQueue();
    SendMessageA(Table(), WM_CHAR, '9', 1);
    EXPECT_EQ(Text(Editor()), "79");
    SendMessageA(Editor(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(Cell(3, 2), "7");
    EXPECT_FALSE(IsWindowVisible(Editor()));
    EXPECT_EQ(GetFocus(), Table());
    EXPECT_EQ(FocusCell(), std::make_pair(3, 2)) << "Esc stays on the cell";
    EXPECT_TRUE(Modified().empty());
}

TEST_F(TableEditWindowTest, LeavingALockingTablesEditorStoresNothing) {
    SetEdittype(YEN_edit_locking);
    Click(2, 2);
    SendMessageA(Table(), WM_CHAR, '4', 1);
    EXPECT_EQ(GetFocus(), Editor());
    // Moving the focus to the parent is what ends the edit here, with no key sent.
    SetFocus(parent_);
    EXPECT_EQ(Cell(2, 2), "12");
    EXPECT_FALSE(IsWindowVisible(Editor()));
    EXPECT_TRUE(Modified().empty());
}

TEST_F(TableEditWindowTest, ADoubleClickOpensWithTheTextSelected) {
    Click(2, 3);
    // Together with Click this sends press, release, double click and release, the order a double
    // click arrives in.
    SendMessageA(Table(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(2, 3));
    SendMessageA(Table(), WM_LBUTTONUP, 0, At(2, 3));
    EXPECT_TRUE(IsWindowVisible(Editor()));
    EXPECT_EQ(GetFocus(), Editor());
    EXPECT_EQ(Text(Editor()), "Pears");
    // Five characters of "Pears", all selected.
    EXPECT_EQ(Selection(), std::make_pair(0, 5));
}

} // namespace
