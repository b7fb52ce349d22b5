// The requests of class `tablefield` without a screen: the state made with the peer and freed
// with it, the editor made on attach and destroyed first, the actions of attribute changes in
// their order with a recording editor, `.focus`, the inquiries, and a table without a state
// that answers neutrally after the diagnostic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/wsiupd.h"
#include "table_fixture.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itbledit.h"
#include "wsi/wsi.h"

namespace {

// The editor calls, in one list with the screen side's: "editor" (a = message, b = wParam)
// and "queue" (a = attribute, b, c = the cell).
intptr_t recordMessage(void*, uint32_t message, uintptr_t wParam, intptr_t) {
    YiHeadlessTableCall c;
    c.what = "editor";
    c.a = static_cast<int>(message);
    c.b = static_cast<int>(wParam);
    YiHeadlessTableCalls().push_back(c);
    return 1;
}
void recordQueue(void*, uint32_t attribute, uint16_t row, uint16_t col) {
    YiHeadlessTableCall c;
    c.what = "queue";
    c.a = static_cast<int>(attribute);
    c.b = row;
    c.c = col;
    YiHeadlessTableCalls().push_back(c);
}

class TableClassTest : public TableWindowTest {
  protected:
    void SetUp() override {
        TableWindowTest::SetUp();
        saved_ = YiTableEditor();
        YiTableEditor() = {recordMessage, recordQueue};
    }
    void TearDown() override {
        YiTableEditor() = saved_;
        if (id_ && YObjectIsLive(id_)) {
            lock_ = YObjectLockGuard();
            YiDestroyById(Find(dialog_, "W"));
        }
        TableWindowTest::TearDown();
    }
    // The table shown (its window made) and laid out in 400 x 300.
    void Show(int rows, int cols, const std::string& more = "") {
        Open(rows, cols, more);
        const PK_ID w = Find(dialog_, "W");
        {
            lock_ = YObjectLockGuard();
            YObjectLockGuard window(w);
            ASSERT_EQ(YiCreateNative(window.object(), 0, 0), 1) << Log();
        }
        lock_ = YObjectLockGuard(id_);
        ASSERT_NE(S(), nullptr);
        S()->bars[0] = 0xB0;
        S()->bars[1] = 0xB1;
        YiTableLayout(T(), S(), 400, 300);
        YiHeadlessTableCalls().clear();
        YiHeadlessNative().clear();
    }
    YiTableState* S() { return YiTableStateOf(T()); }
    // One setval request of these updates, as the queue hands them over.
    int Setval(std::vector<YWsiUpdate> updates, uint32_t* flags = nullptr) {
        YiTask task = YiTaskFor(YIT_SETVAL, T(), 0);
        for (YWsiUpdate& u : updates) u.id = id_;
        task.updates = updates.data();
        task.count = static_cast<int>(updates.size());
        const int marked = YiTablefieldHandler(&task);
        if (flags) *flags = task.flags;
        return marked;
    }
    // The table side's and the editor's calls as text: "close 10", "setBar B0", "invalidate
    // all erase", "queue 21" ...
    static std::string Actions() {
        std::string out;
        for (const YiHeadlessTableCall& c : YiHeadlessTableCalls()) {
            std::string one;
            if (c.what == "editor") {
                one = c.a == YI_CE_CLOSE ? "close " + std::to_string(c.b)
                                         : std::to_string(c.a) + " " + std::to_string(c.b);
            } else if (c.what == "queue") {
                one = "queue " + std::to_string(c.a);
                if (c.b || c.c) one += "[" + std::to_string(c.b) + "," + std::to_string(c.c) + "]";
            } else if (c.what == "setBar") {
                one = c.window == 0xB0 ? "rows" : "cols";
            } else if (c.what == "invalidate") {
                one = c.whole ? (c.a ? "repaint erase" : "repaint") : "cells";
            } else {
                one = c.what;
            }
            out += (out.empty() ? "" : ", ") + one;
        }
        return out;
    }
    static int Places() {
        int n = 0;
        for (const YiHeadlessNativeCall& c : YiHeadlessNative()) n += c.what == "place";
        return n;
    }
    YiTableEditorCalls saved_{};
};

TEST_F(TableClassTest, TheStateLivesWithThePeerAndTheEditorWithTheAttach) {
    Open(5, 5);
    EXPECT_EQ(YiTableStateOf(T()), nullptr); // no window yet
    lock_ = YObjectLockGuard();
    Show(5, 5);
    YiTableState* s = S();
    EXPECT_EQ(s->window, YiWindowDataOf(T())->window);
    EXPECT_NE(s->window, 0u);
    EXPECT_GE(s->zones[0].capacity(), 2u);
    EXPECT_GE(s->zones[1].capacity(), 2u);
    // Destroyed: the editor first, then the peer; the state goes with it.
    YiHeadlessTableCalls().clear();
    const PK_ID w = Find(dialog_, "W");
    lock_ = YObjectLockGuard();
    YiDestroyById(w);
    lock_ = YObjectLockGuard(id_);
    EXPECT_EQ(YiTableStateOf(T()), nullptr);
    EXPECT_EQ(Actions(), "4863 0");
}

TEST_F(TableClassTest, TheEditorIsMadeOnAttach) {
    Open(5, 5);
    lock_ = YObjectLockGuard();
    YObjectLockGuard window(Find(dialog_, "W"));
    ASSERT_EQ(YiCreateNative(window.object(), 0, 0), 1);
    EXPECT_EQ(Actions(), "4862 0");
}

TEST_F(TableClassTest, AFailedCreateKeepsNoState) {
    Open(5, 5);
    YiHeadlessConfig().create = 0;
    lock_ = YObjectLockGuard();
    {
        YObjectLockGuard window(Find(dialog_, "W"));
        YiCreateNative(window.object(), 0, 0);
    }
    lock_ = YObjectLockGuard(id_);
    EXPECT_EQ(YiTableStateOf(T()), nullptr);
}

TEST_F(TableClassTest, ARowCountChangeRunsItsActionsInOrder) {
    Show(100, 5);
    YiTableLayout(T(), S(), Width(4) + 16, Height(10));
    Axis(YTA_ROWS).first = 91; // the last page
    // The object layer has stored a smaller count and kept the first row within it.
    Axis(YTA_ROWS).count = 50;
    Axis(YTA_ROWS).first = 50;
    uint32_t flags = 0;
    EXPECT_EQ(Setval({{YA_rowcount, 0, 0, 0, 0}}, &flags), 1);
    EXPECT_EQ(Actions(), "close 10, rows, repaint erase, queue 21, queue 23, queue 518");
    EXPECT_EQ(Places(), 1); // the vertical bar moved
    EXPECT_TRUE(flags & YISF_SIZE);
    EXPECT_EQ(Axis(YTA_ROWS).first, 41); // the last page is full again
    EXPECT_EQ(S()->barMax[YI_TROWS], 50);
}

TEST_F(TableClassTest, EachAttributeItsActions) {
    struct Case {
        YWsiUpdate update;
        const char* actions;
        bool size;
    } const cases[] = {
        {{YA_colcount}, "close 10, cols, repaint erase, queue 21, queue 23, queue 518", true},
        {{YA_direction},
         "close 2, rows, cols, repaint erase, queue 21, queue 23, queue 518",
         false},
        {{YA_borderwidth},
         "close 3, rows, cols, repaint erase, queue 21, queue 23, queue 518",
         true},
        {{YA_rowfirst}, "close 3, rows, repaint, queue 21, queue 23, queue 518", false},
        {{YA_xraster}, "close 3, rows, repaint erase, queue 21, queue 23, queue 518", false},
        {{YA_rowheadfont}, "repaint, queue 518", false},
        {{YA_sizeraster}, "queue 131, queue 65, close 3, queue 518", false},
        {{YA_rowheight, 4},
         "queue 131[4,0], queue 65[4,0], close 3, rows, repaint erase, "
         "queue 21, queue 23, queue 518",
         true},
        {{YA_fieldfocusable}, "cancelMode, repaint, queue 518", false},
        {{YA_editpos}, "4862 16, queue 518", false},
        {{YA_edittext}, "4862 24, queue 518", false},
        {{YA_editable}, "queue 265, queue 518", false},
        {{YA_contentvec}, "queue 42, queue 41, queue 86, queue 6, repaint, queue 518", false},
        {{YA_content, 2, 3}, "queue 86[2,3], cells, queue 518", false},
        {{YA_content}, "queue 86, repaint, queue 518", false},
        {{YA_activeitem}, "repaint, queue 518", false},
        {{YA_active}, "close 2, queue 518", false},
        {{YA_active, 2, 2}, "cells, queue 518", false},
        {{YA_userdata}, "queue 518", false},
        {{YA_edittype}, "queue 518", false},
    };
    Show(10, 5);
    for (const Case& c : cases) {
        YiHeadlessTableCalls().clear();
        uint32_t flags = 0;
        Setval({c.update}, &flags);
        EXPECT_EQ(Actions(), c.actions) << c.update.attribute;
        EXPECT_EQ((flags & YISF_SIZE) != 0, c.size) << c.update.attribute;
    }
}

TEST_F(TableClassTest, UpdatesOthersAppliedAddTheirBits) {
    Show(10, 5);
    struct Case {
        YWsiUpdate update;
        const char* actions;
    } const cases[] = {
        // The focus cell is the table's: marked done before the plain handler sees it.
        {{YA_CellFocus, 2, 2}, "close 2, repaint, queue 518"},
        {{YA_CellFocus}, "queue 518"},
        {{YA_font}, "repaint, queue 518"},
        {{YA_xleft}, "close 3, queue 518"},
        {{YA_sensitive},
         "queue 86, close 2, rows, cols, repaint erase, queue 21, queue 23, "
         "queue 518"},
    };
    for (const Case& c : cases) {
        YiHeadlessTableCalls().clear();
        Setval({c.update});
        EXPECT_EQ(Actions(), c.actions) << c.update.attribute;
    }
    // The edited cell keeps its editor open when it gets the focus again.
    S()->edited = {2, 2};
    YiHeadlessTableCalls().clear();
    Setval({{YA_CellFocus, 2, 2}});
    EXPECT_EQ(Actions(), "repaint, queue 518");
}

TEST_F(TableClassTest, FocusAsTheTableAnswersIt) {
    Show(5, 5);
    const auto focus = [&] {
        YiTask task = YiTaskFor(YIT_GETVAL, T(), 0);
        task.attribute = YA_focus;
        EXPECT_EQ(YiTablefieldHandler(&task), 1);
        return task.value;
    };
    YValue v = focus();
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(v.v.i, 0);
    S()->flags |= YITS_FOCUS;
    Axis(YTA_ROWS).focus = 0;
    v = focus();
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(v.v.i, 1);
    Axis(YTA_ROWS).focus = 3;
    Axis(YTA_COLS).focus = 4;
    v = focus();
    EXPECT_EQ(v.type, DT_index);
    EXPECT_EQ(v.v.idx.first, 3);
    EXPECT_EQ(v.v.idx.second, 4);
}

TEST_F(TableClassTest, Inquiries) {
    Show(5, 5);
    EXPECT_EQ(YiTablefieldInqval(T(), YA_borderwidth, 0), 1);
    EXPECT_EQ(static_cast<uint32_t>(YiTablefieldInqval(T(), YA_Raster, 0)), YiTableRaster(T()));
    EXPECT_EQ(static_cast<uint32_t>(YiTablefieldInqval(T(), YA_PrefSize, 0)), YiTablePrefSize(T()));
    EXPECT_EQ(YiTablefieldInqval(T(), YA_ObjAtCoor, 0), 1);

    // `.index` of the focus cell: a table that takes no input knows none.
    Axis(YTA_ROWS).focus = 3;
    Axis(YTA_COLS).focus = 4;
    Axis(YTA_ROWS).single = 3;
    Axis(YTA_COLS).single = 4;
    int32_t pair[2] = {-1, -1};
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, reinterpret_cast<intptr_t>(pair)), 0);
    EXPECT_EQ(pair[0], -1);
    Base().flags |= YOB_REAL_SENSITIVE;
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, reinterpret_cast<intptr_t>(pair)), 1);
    EXPECT_EQ(pair[0], 3);
    EXPECT_EQ(pair[1], 4);
    // A focus cell that takes no focus, or none: -1,-1 and 0.
    Part().flags &= ~uint32_t{YTF_FIELDFOCUSABLE_VALUE}; // each cell's own flag decides
    YTableRow* row = YTableAddRow(&Part().store, 3, false);
    YTableCell* cell = YTableAddCell(&Part().store, row, 4);
    cell->flags &= ~uint32_t{YTC_SENSITIVE};
    pair[0] = pair[1] = -1;
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, reinterpret_cast<intptr_t>(pair)), 0);
    EXPECT_EQ(pair[0], -1);
    Axis(YTA_ROWS).focus = 0;
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, reinterpret_cast<intptr_t>(pair)), 0);
    EXPECT_EQ(pair[1], -1);
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, 0), 0); // no pair at all
}

TEST_F(TableClassTest, WithoutAStateTheDiagnosticAndANeutralAnswer) {
    Open(5, 5); // never shown
    EXPECT_EQ(Setval({{YA_rowcount}}), 0);
    EXPECT_NE(Log().find("ASSERTION FAILED in \"itable\" line"), std::string::npos) << Log();
    EXPECT_TRUE(YiHeadlessTableCalls().empty());
    YiTask task = YiTaskFor(YIT_GETVAL, T(), 0);
    task.attribute = YA_focus;
    EXPECT_EQ(YiTablefieldHandler(&task), 1);
    EXPECT_EQ(task.value.v.i, 0);
    Base().flags |= YOB_REAL_SENSITIVE;
    int32_t pair[2] = {-1, -1};
    EXPECT_EQ(YiTablefieldInqval(T(), YA_index, reinterpret_cast<intptr_t>(pair)), 0);
    EXPECT_EQ(pair[0], -1);
    // Not a table at all.
    YObjectLockGuard window(Find(dialog_, "W"));
    EXPECT_EQ(YiTableStateOf(window.object()), nullptr);
    EXPECT_FALSE(YiTableStateMake(window.object()));
}

} // namespace
