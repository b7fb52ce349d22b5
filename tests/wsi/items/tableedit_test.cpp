// The cell editor of a started table on the headless window system: the queue of editor
// attributes, opening an edit (what is selected, the key handed on), what becomes of the
// typed text by edit type and close code, the values the editor takes from its table, and
// the requests of the dialog for the editor's control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield.h"
#include "object/visual/objbase.h"
#include "object/visual/plain.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/controls/ieditable.h"
#include "wsi/controls/ieditfield.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"
#include "wsi/iwindata.h"
#include "wsiheadless/headless.h"

namespace {
constexpr uint32_t kTableeditKeyDown = 0x100, kTableeditChar = 0x102, kTableeditDoubleClick = 0x203;

// A window W with a 5 x 4 table T (one header line each, every cell focusable) and its
// editor E.
std::string TableeditDialog(const std::string& table) {
    return "dialog D\nwindow W {\n"
           "  tablefield T { .rowcount 5; .colcount 4; .rowheader 1; .colheader 1;\n"
           "    .edittext E; .content[2,2] \"abc\"; .content[3,3] \"12\"; " +
           table +
           " }\n"
           "  edittext E { }\n"
           "  edittext F { }\n"
           "}\n";
}

class TableEditTest : public StartedDialogTest {
  protected:
    // Starts the dialog (the table makes its editor when it is attached) and lays the table
    // out again with pixel lines of 19 x 49.
    void Open(const std::string& table = "") {
        YiHeadlessReset();
        dialog_ = Started(TableeditDialog(table));
        ASSERT_NE(dialog_, 0u);
        table_ = Find(dialog_, "W.T");
        editor_ = Find(dialog_, "W.E");
        ASSERT_NE(table_, 0u);
        ASSERT_NE(editor_, 0u);
        lock_ = YObjectLockGuard(table_);
        YTablefieldPart& p = *YTablefieldPartOf(T());
        for (YTableAxis& a : p.store.axis) a.def.lineWidth = 1;
        p.store.axis[YTA_ROWS].def.size = 19;
        p.store.axis[YTA_COLS].def.size = 49;
        ASSERT_NE(State(), nullptr);
        YiTableLayout(T(), State(), 300, 200);
        Queued();
        YiHeadlessNative().clear();
        YiHeadlessSetvals().clear();
    }
    void TearDown() override {
        lock_ = YObjectLockGuard();
        StartedDialogTest::TearDown();
    }

    void* T() { return lock_.object(); }
    YiTableState* State() { return YiTableStateOf(T()); }
    YTablefieldPart& Part() { return *YTablefieldPartOf(T()); }
    void Focus(int row, int col) {
        Part().store.axis[YTA_ROWS].focus = static_cast<uint16_t>(row);
        Part().store.axis[YTA_COLS].focus = static_cast<uint16_t>(col);
    }
    // The focus cell moved by the table: the edit closes and the editor is set whole.
    void MoveFocus(int row, int col) {
        YiTableSetFocusCell(T(), static_cast<uint16_t>(row), static_cast<uint16_t>(col), false);
    }
    // The client point at the middle of a cell, as a mouse message's lParam.
    intptr_t PointOf(int row, int col) {
        YiTableRect r{};
        EXPECT_TRUE(YiTableCellRect(T(), State(), static_cast<uint16_t>(row),
                                    static_cast<uint16_t>(col), &r, nullptr, 0));
        return ((r.top + r.bottom) / 2) << 16 | ((r.left + r.right) / 2);
    }
    // A cell's text set as a rule sets it: the editor takes it when it is the focus cell's.
    void SetCell(int row, int col, const char* text) {
        ASSERT_EQ(YTableSetCellText(T(), row, col, text), 1);
        YiCellEditQueueAttr(T(), YA_content, static_cast<uint16_t>(row),
                            static_cast<uint16_t>(col));
        YiCellEditQueueAttr(T(), YA_Recompute, 0, 0);
    }
    intptr_t Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
        return YiCellEditMessage(T(), message, wParam, lParam);
    }
    uintptr_t EditorWindow() const {
        YObjectLockGuard lock(editor_);
        return YiWindowDataOf(lock.object())->window;
    }
    // The editor as if it took the focus: the engine's copy of its text is taken.
    void EditorFocused() {
        YObjectLockGuard lock(editor_);
        YiEditableEnter(lock.object(), false);
        State()->flags |= YITS_EDITFOCUS;
    }
    // Text typed into the editor's control.
    void Typed(const std::string& text) { YiHeadlessEdits()[EditorWindow()].text = text; }
    std::string CellText(int row, int col) {
        YTableCursor c{};
        YTableLookupCell(&Part().store, static_cast<uint16_t>(row), static_cast<uint16_t>(col), &c);
        return c.cell && c.cell->content ? c.cell->content : "";
    }
    int32_t EditorInt(uint32_t attribute) const {
        YValue v;
        EXPECT_EQ(YObjectGetValue(editor_, attribute, nullptr, nullptr, &v, 0), 1);
        return v.v.i;
    }
    // The events waiting on the table, as "bits[row,col]".
    std::vector<std::string> TableEvents() {
        std::vector<std::string> out;
        YEventRecord r;
        while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.id == table_)
                out.push_back(std::to_string(r.bits) + "[" + std::to_string(r.i) + "," +
                              std::to_string(r.j) + "]");
            YEventRelease(&r);
        }
        return out;
    }
    static std::vector<uint16_t> Pending() {
        const YWsiUpdate* entries = nullptr;
        const int n = YiCellEditPending(&entries);
        std::vector<uint16_t> out;
        for (int k = 0; k < n; ++k) out.push_back(entries[k].attribute);
        return out;
    }
    static int Natives(const std::string& what, uintptr_t window) {
        return static_cast<int>(std::count_if(
            YiHeadlessNative().begin(), YiHeadlessNative().end(),
            [&](const YiHeadlessNativeCall& c) { return c.what == what && c.window == window; }));
    }

    PK_ID dialog_ = 0, table_ = 0, editor_ = 0;
    YObjectLockGuard lock_;
};

// The editor's control is the table's to make: the dialog's own create is refused (and the
// editor counts as not shown), the table's 4862 makes it and 4863 destroys it.
TEST_F(TableEditTest, TheTableMakesAndDestroysTheEditorsControl) {
    Open();
    uintptr_t window = EditorWindow();
    ASSERT_NE(window, 0u) << "made when the table was attached";
    EXPECT_EQ(YiCellEditTableOf(YObjectPeek(editor_)), T());
    EXPECT_EQ(Send(YI_CE_DESTROY, 0), 1);
    EXPECT_EQ(EditorWindow(), 0u);
    EXPECT_EQ(Natives("destroy", window), 1);
    EXPECT_EQ(Send(YI_CE_CLOSE, YI_CEC_KEY), 1);
    EXPECT_EQ(EditorWindow(), 0u) << "a close makes nothing";
    {
        YObjectLockGuard lock(editor_);
        EXPECT_EQ(YiCreateNative(lock.object(), 0, 0), 0);
        EXPECT_EQ(EditorWindow(), 0u);
        EXPECT_FALSE(YiObjectPart(lock.object())->flags & YOB_SHOWN);
    }
    EXPECT_EQ(Send(YI_CE_RESET, YI_CEC_FOCUSLOST), 1);
    window = EditorWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Natives("celleditproc", window), 1);
    {
        YObjectLockGuard lock(editor_);
        EXPECT_TRUE(YiObjectPart(lock.object())->flags & YOB_SHOWN);
        EXPECT_EQ(YiDestroyNative(lock.object(), 0), 0) << "not the dialog's to destroy";
        EXPECT_EQ(EditorWindow(), window);
    }
    // 4862 with a control makes it again.
    EXPECT_EQ(Send(YI_CE_RESET, YI_CEC_FOCUSLOST), 1);
    EXPECT_EQ(Natives("destroy", window), 1);
    EXPECT_NE(EditorWindow(), 0u);
    EXPECT_NE(EditorWindow(), window);
}

TEST_F(TableEditTest, TheQueueTakesEachAttributeOnceForTheFocusCellInTheModesItIsUsed) {
    Open();
    Focus(2, 2);
    struct Case {
        bool over, raster;
        uint32_t attribute;
        uint16_t row, col;
        std::vector<uint16_t> queued;
    } const cases[] = {
        {false, false, YA_content, 0, 0, {YA_content}},
        {false, false, YA_content, 2, 2, {YA_content}},
        {false, false, YA_content, 2, 0, {YA_content}},
        {false, false, YA_content, 3, 2, {}},
        {false, false, YA_content, 2, 3, {}},
        {false, false, YA_xleft, 0, 0, {}},
        {false, false, YA_multiline, 0, 0, {}},
        {false, false, YA_font, 0, 0, {}},
        {true, false, YA_xleft, 0, 0, {YA_xleft}},
        {true, false, YA_multiline, 0, 0, {}},
        {true, true, YA_multiline, 0, 0, {YA_multiline}},
        {true, true, YA_vsb_visible, 2, 2, {YA_vsb_visible}},
    };
    YPlainPart& plain = static_cast<YPlainRecord*>(T())->plain;
    for (const Case& c : cases) {
        Part().flags =
            c.over ? Part().flags | YTF_EDITPOS_VALUE : Part().flags & ~YTF_EDITPOS_VALUE;
        plain.flags = c.raster ? plain.flags | YPL_SIZERASTER_VALUE
                               : plain.flags & ~uint32_t{YPL_SIZERASTER_VALUE};
        YiCellEditQueueAttr(T(), c.attribute, c.row, c.col);
        YiCellEditQueueAttr(T(), c.attribute, c.row, c.col);
        EXPECT_EQ(Pending(), c.queued) << c.attribute << " [" << c.row << "," << c.col << "]";
        YiCellEditQueueAttr(T(), YA_Recompute, 0, 0);
        EXPECT_TRUE(Pending().empty());
    }
}

TEST_F(TableEditTest, RecomputeHandsTheQueueToTheEditorsControlWhenItHasOne) {
    Open();
    Send(YI_CE_DESTROY, 0);
    YiHeadlessSetvals().clear();
    Focus(2, 2);
    YiCellEditQueueAttr(T(), YA_content, 0, 0);
    YiCellEditQueueAttr(T(), YA_startsel, 0, 0);
    YiCellEditQueueAttr(T(), YA_Recompute, 0, 0);
    EXPECT_TRUE(Pending().empty()) << "emptied without a control too";
    EXPECT_TRUE(YiHeadlessSetvals().empty());

    Send(YI_CE_RESET, YI_CEC_FOCUSLOST);
    YiHeadlessSetvals().clear();
    YiCellEditQueueAttr(T(), YA_content, 0, 0);
    YiCellEditQueueAttr(T(), YA_startsel, 0, 0);
    YiCellEditQueueAttr(T(), YA_Recompute, 0, 0);
    std::vector<uint32_t> sent;
    for (const YiHeadlessSetval& u : YiHeadlessSetvals())
        if (u.id == editor_) sent.push_back(u.attribute);
    EXPECT_EQ(sent, (std::vector<uint32_t>{YA_content, YA_startsel}));
    EXPECT_FALSE(State()->flags & YITS_APPLYING);
}

// A character opens with the caret after the cell's text and is handed to the control; the
// other openings select the whole text.
TEST_F(TableEditTest, ACharacterOpensWithTheCaretAfterTheTextOtherOpeningsSelectItAll) {
    Open();
    const uintptr_t window = EditorWindow();
    struct Case {
        uint32_t message;
        uintptr_t wParam;
        int start;
        int forwarded;
    } const cases[] = {
        {kTableeditChar, '7', 3, 1},
        {kTableeditKeyDown, 0x2E, 0, 1}, // Delete
        {YI_CE_OPEN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MoveFocus(2, 2);
        YiHeadlessNative().clear();
        EXPECT_EQ(Send(c.message, c.wParam), 1) << c.message;
        EXPECT_EQ(State()->edited.row, 2);
        EXPECT_EQ(State()->edited.col, 2);
        EXPECT_EQ(Content(editor_), "abc");
        EXPECT_EQ(EditorInt(YA_startsel), c.start) << c.message;
        EXPECT_EQ(EditorInt(YA_endsel), 3) << c.message;
        EXPECT_EQ(Natives("forward", window), c.forwarded) << c.message;
        EXPECT_EQ(Natives("focus", window), 1) << c.message;
        EXPECT_EQ(Send(c.message, c.wParam), 0) << "the focus cell is edited already";
        EXPECT_FALSE(State()->flags & (YITS_OPENKEY | YITS_OPENING));
        Send(YI_CE_CLOSE, YI_CEC_COUNT);
        EXPECT_EQ(State()->edited.row, 0);
    }
}

// A double click opens only on the focus cell, with the whole text selected.
TEST_F(TableEditTest, ADoubleClickOpensOnTheFocusCellWithItsTextSelected) {
    Open();
    MoveFocus(3, 3);
    EXPECT_EQ(Send(kTableeditDoubleClick, 0, PointOf(2, 2)), 0);
    EXPECT_EQ(State()->edited.row, 0);
    EXPECT_EQ(Send(kTableeditDoubleClick, 0, -1), 0) << "no cell there";
    EXPECT_EQ(Send(kTableeditDoubleClick, 0, PointOf(3, 3)), 1);
    EXPECT_EQ(State()->edited.row, 3);
    EXPECT_EQ(Content(editor_), "12");
    EXPECT_EQ(EditorInt(YA_startsel), 0);
    EXPECT_EQ(EditorInt(YA_endsel), 2);
    EXPECT_EQ(Natives("forward", EditorWindow()), 0);
}

TEST_F(TableEditTest, OnlyAFocusCellThatTakesTheFocusIsOpened) {
    Open(".fieldfocusable false; .sensitive[4,4] false;");
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{0, 0}, {4, 4}, {6, 2}}) {
        Focus(row, col);
        EXPECT_EQ(Send(YI_CE_OPEN), 0) << row << "," << col;
        EXPECT_EQ(State()->edited.row, 0);
    }
    // Moving on from an edited cell closes it first (by type: an offline table stores).
    Part().edittype = YEN_edit_offline;
    MoveFocus(2, 2);
    EXPECT_EQ(Send(YI_CE_OPEN), 1);
    EditorFocused();
    Typed("new");
    MoveFocus(3, 3);
    EXPECT_EQ(CellText(2, 2), "new");
    EXPECT_EQ(State()->edited.row, 0);
    EXPECT_EQ(Send(kTableeditChar, '5'), 1);
    EXPECT_EQ(CellText(2, 2), "new");
    EXPECT_EQ(Content(editor_), "12");
    EXPECT_EQ(State()->edited.col, 3);
}

// What the close codes do to the typed text for each edit type: online stores as it is
// typed (and reports the change even on Esc), offline stores unless Esc or a discard,
// locking only on Tab, Shift+Tab and Enter (code 4).
TEST_F(TableEditTest, TheTypedTextByEditTypeAndCloseCode) {
    Open();
    const std::string modified = std::to_string(YEB_MODIFIED) + "[2,2]";
    struct Case {
        uint16_t type;
        uint32_t message;
        uintptr_t code;
        const char* cell;
        bool reported;
    } const cases[] = {
        {YEN_edit_online, YI_CE_CLOSE, YI_CEC_ESC, "xyz", true},
        {YEN_edit_online, YI_CE_CLOSE, YI_CEC_FOCUSLOST, "xyz", true},
        {YEN_edit_offline, YI_CE_CLOSE, YI_CEC_FOCUSLOST, "xyz", true},
        {YEN_edit_offline, YI_CE_CLOSE, YI_CEC_KEY, "xyz", true},
        {YEN_edit_offline, YI_CE_CLOSE, YI_CEC_ESC, "abc", false},
        {YEN_edit_offline, YI_CE_CLOSE, YI_CEC_COUNT, "abc", false},
        {YEN_edit_offline, YI_CE_RESET, YI_CEC_FOCUSCELL, "xyz", true},
        {YEN_edit_locking, YI_CE_CLOSE, YI_CEC_FOCUSLOST, "abc", false},
        {YEN_edit_locking, YI_CE_CLOSE, YI_CEC_KEY, "xyz", true},
        {YEN_edit_locking, YI_CE_CLOSE, YI_CEC_ESC, "abc", false},
        {YEN_edit_locking, YI_CE_DESTROY, YI_CEC_FOCUSLOST, "abc", false},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.type) + "/" + std::to_string(c.message) + "/" + std::to_string(c.code);
        Part().edittype = c.type;
        if (!EditorWindow()) Send(YI_CE_RESET, YI_CEC_FOCUSLOST);
        MoveFocus(2, 2);
        SetCell(2, 2, "abc");
        ASSERT_EQ(Send(YI_CE_OPEN), 1) << what;
        EditorFocused();
        Typed("xyz");
        // The control reports each change.
        YiNotify(editor_, 0x111, uintptr_t{0x300} << 16, 0);
        EXPECT_EQ(CellText(2, 2), c.type == YEN_edit_online ? "xyz" : "abc") << what;
        TableEvents();
        Send(c.message, c.code);
        EXPECT_EQ(CellText(2, 2), c.cell) << what;
        const std::vector<std::string> events = TableEvents();
        EXPECT_EQ(std::count(events.begin(), events.end(), modified), c.reported ? 1 : 0) << what;
        EXPECT_EQ(State()->edited.row, 0) << what;
        YObjectLockGuard lock(editor_);
        YiEditableLeave(lock.object());
        State()->flags &= ~uint16_t{YITS_EDITFOCUS};
    }
}

// Shown over the cell, the editor is made hidden, placed on the focus cell's rectangle in its
// parent's coordinates when an edit opens, shown, and hidden again when it closes.
TEST_F(TableEditTest, OverTheCellTheEditorTakesTheCellsRectangleInItsParent) {
    Open(".editpos true; .maxchars[2,2] 5;");
    const uintptr_t table = State()->window;
    YiHeadlessConfig().measure = [table](uintptr_t window, int32_t rect[4]) {
        if (window != table) return false;
        rect[0] = 10;
        rect[1] = 20;
        rect[2] = 300;
        rect[3] = 200;
        return true;
    };
    const uintptr_t window = EditorWindow();
    ASSERT_NE(window, 0u);
    for (const auto& [row, col] : std::vector<std::pair<int, int>>{{2, 2}, {3, 3}}) {
        MoveFocus(row, col);
        YiHeadlessNative().clear();
        ASSERT_EQ(Send(YI_CE_OPEN), 1);
        YiTableRect cell{};
        ASSERT_TRUE(YiTableCellRect(T(), State(), static_cast<uint16_t>(row),
                                    static_cast<uint16_t>(col), &cell, nullptr, 0));
        EXPECT_EQ(EditorInt(YA_xleft), cell.left + 10);
        EXPECT_EQ(EditorInt(YA_ytop), cell.top + 20);
        EXPECT_EQ(EditorInt(YA_width), cell.right - cell.left);
        EXPECT_EQ(EditorInt(YA_height), cell.bottom - cell.top);
        EXPECT_EQ(EditorInt(YA_xauto), 1);
        EXPECT_EQ(EditorInt(YA_yauto), 1);
        EXPECT_EQ(EditorInt(YA_posraster), 0);
        EXPECT_EQ(EditorInt(YA_sizeraster), 0);
        EXPECT_EQ(EditorInt(YA_maxchars), row == 2 ? 5 : 0);
        EXPECT_EQ(EditorInt(YA_sensitive), 1);
        EXPECT_EQ(Natives("show", window), 1);
        Send(YI_CE_CLOSE, YI_CEC_ESC);
        EXPECT_EQ(Natives("hide", window), 2) << "set while hidden, hidden after";
        EXPECT_EQ(EditorInt(YA_sensitive), 0);
    }
    // Closing with the show-only bit acts only on an editor shown over the cell.
    Part().flags &= ~YTF_EDITPOS_VALUE;
    MoveFocus(2, 2);
    ASSERT_EQ(Send(YI_CE_OPEN), 1);
    EXPECT_EQ(Send(YI_CE_CLOSE, YI_CEC_MOVED), 0);
    EXPECT_EQ(State()->edited.row, 2);
}

// Over a raster cell higher than one line the editor takes several lines with scroll bars;
// its control is made again for that, and kept while the line count stays.
TEST_F(TableEditTest, OverARasterCellOfSeveralLinesTheEditorTakesLinesAndScrollBars) {
    Open(".editpos true;");
    static_cast<YPlainRecord*>(T())->plain.flags |= YPL_SIZERASTER_VALUE;
    Part().store.axis[YTA_ROWS].def.size = 1;
    Part().store.axis[YTA_COLS].def.size = 8;
    YTableLine* row3 = YTableAddLine(&Part().store.axis[YTA_ROWS], 3);
    ASSERT_NE(row3, nullptr);
    row3->size = 3;
    Send(YI_CE_RESET, YI_CEC_FOCUSLOST);
    struct Case {
        int row;
        bool lines;
        int made; // controls made so far
    } const cases[] = {{2, false, 1}, {3, true, 2}, {3, true, 2}, {2, false, 3}};
    for (const Case& c : cases) {
        MoveFocus(c.row, 2);
        ASSERT_EQ(Send(YI_CE_OPEN), 1) << c.row;
        EXPECT_EQ(EditorInt(YA_multiline), c.lines) << c.row;
        EXPECT_EQ(EditorInt(YA_vsb_visible), c.lines) << c.row;
        EXPECT_EQ(EditorInt(YA_hsb_visible), c.lines) << c.row;
        int made = 0;
        for (const YiHeadlessNativeCall& call : YiHeadlessNative())
            made += call.what == "celleditproc";
        EXPECT_EQ(made, c.made) << c.row;
        Send(YI_CE_CLOSE, YI_CEC_ESC);
    }
}

// A setval that does not come from the table gets the table's values; the text and the
// selection are refused.
TEST_F(TableEditTest, TheEditorsValuesComeFromItsTable) {
    Open(".editable false;");
    MoveFocus(2, 2);
    EXPECT_EQ(EditorInt(YA_editable), 0);
    YObjectLockGuard lock(editor_);
    YWsiUpdate run[] = {{YA_content, 0, 0, 0, editor_}, {YA_startsel, 0, 0, 0, editor_},
                        {YA_endsel, 0, 0, 0, editor_},  {YA_sensitive, 0, 0, 0, editor_},
                        {YA_visible, 0, 0, 0, editor_}, {YA_editable, 0, 0, 0, editor_},
                        {YA_bgc, 0, 0, 0, editor_}};
    YiSetvalDirect(lock.object(), run, 7, 0);
    EXPECT_EQ(run[0].status, YUPD_FAILED);
    EXPECT_EQ(run[1].status, YUPD_FAILED);
    EXPECT_EQ(run[2].status, YUPD_FAILED);
    for (int k = 3; k < 7; ++k) EXPECT_EQ(run[k].status, YUPD_DONE) << run[k].attribute;
    EXPECT_EQ(Content(editor_), "abc");
    EXPECT_EQ(EditorInt(YA_sensitive), 0) << "sensitive only while it has the focus";
    State()->flags |= YITS_EDITFOCUS;
    run[3].status = YUPD_WAITING;
    YiSetvalDirect(lock.object(), &run[3], 1, 0);
    EXPECT_EQ(EditorInt(YA_sensitive), 1);
}

// Messages for a table without a state or without an editor, for what is no table, and the
// requests of an edit text that names a table that does not name it: nothing happens beyond
// the diagnostic, whatever the arguments.
TEST_F(TableEditTest, MessagesThatFindNoStateOrNoEditorDoNothing) {
    Open();
    MoveFocus(2, 2);
    const uint32_t messages[] = {
        kTableeditKeyDown, kTableeditChar, 0x203,         YI_CE_STORE, YI_CE_OPEN,
        YI_CE_CLOSE,       YI_CE_RESET,    YI_CE_DESTROY, 0x000F,      0xFFFFFFFF};
    const uintptr_t window = State()->window;
    YiTableStateFree(T());
    for (const uint32_t m : messages) EXPECT_EQ(Send(m, ~uintptr_t{0}, -1), 0) << m;
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itbledit\" line"), std::string::npos);
    ASSERT_TRUE(YiTableStateMake(T()));
    State()->window = window;
    YiTableLayout(T(), State(), 300, 200);
    for (const uint32_t m : {0x000Fu, 0xFFFFFFFFu}) EXPECT_EQ(Send(m, ~uintptr_t{0}, -1), 0) << m;

    EXPECT_EQ(YiCellEditMessage(nullptr, YI_CE_OPEN, 0, 0), 0);
    YiCellEditQueueAttr(nullptr, YA_content, 0, 0);
    {
        YObjectLockGuard editor(editor_);
        EXPECT_EQ(YiCellEditMessage(editor.object(), YI_CE_OPEN, 0, 0), 0);
        YiCellEditQueueAttr(editor.object(), YA_content, 0, 0);
        EXPECT_EQ(YiCellEditTableOf(T()), nullptr);
    }
    YiCellEditQueueAttr(T(), 0xFFFFFFFF, 0xFFFF, 0xFFFF);
    YiCellEditQueueAttr(T(), 0, 0, 0);
    EXPECT_TRUE(Pending().empty());

    // The table lets its editor go: the messages find none, the edit text is its own again.
    YValue none{};
    ASSERT_EQ(YObjectSetValue(table_, YA_edittext, nullptr, nullptr, &none, 0, 0, 0), 1);
    for (const uint32_t m : messages) EXPECT_EQ(Send(m, ~uintptr_t{0}, -1), 0) << m;
    {
        YObjectLockGuard editor(editor_);
        EXPECT_EQ(YiCellEditTableOf(editor.object()), nullptr);
        YWsiUpdate u{YA_content, 0, 0, 0, editor_};
        YiSetvalDirect(editor.object(), &u, 1, 0);
        EXPECT_EQ(u.status, YUPD_DONE);
    }

    // An edit text that names the table without the table naming it.
    const PK_ID stray = Find(dialog_, "W.F");
    YObjectLockGuard f(stray);
    static_cast<YEditableRecord*>(f.object())->editable.cellOwner = table_;
    const std::string before = Log();
    YWsiUpdate u{YA_content, 0, 0, 0, stray};
    YiSetvalDirect(f.object(), &u, 1, 0);
    EXPECT_EQ(u.status, YUPD_DONE) << "the edit text's own setval";
    EXPECT_GT(Log().size(), before.size());
    EXPECT_NE(Log().find("ASSERTION FAILED", before.size()), std::string::npos);
    static_cast<YEditableRecord*>(f.object())->editable.cellOwner = 0;
}

} // namespace
