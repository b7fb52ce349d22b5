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
constexpr uint32_t kKeyDown = 0x100, kChar = 0x102;
constexpr uint32_t kModified = 0x200000;

// A window W with a 5 x 4 table T (one header line each, every cell focusable) and its
// editor E.
std::string DialogText(const std::string& table) {
    return "dialog D\nwindow W {\n"
           "  tablefield T { .rowcount 5; .colcount 4; .rowheader 1; .colheader 1;\n"
           "    .edittext E; .content[2,2] \"abc\"; .content[3,3] \"12\"; " +
           table +
           " }\n"
           "  edittext E { }\n"
           "}\n";
}

class TableEditTest : public StartedDialogTest {
  protected:
    // Starts the dialog, gives the table a window state and lets it make its editor.
    void Open(const std::string& table = "") {
        YiHeadlessReset();
        dialog_ = Started(DialogText(table));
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
        ASSERT_TRUE(YiTableStateMake(T()));
        State()->window = YiWindowDataOf(T())->window;
        YiTableLayout(T(), State(), 300, 200);
        Queued();
    }
    void TearDown() override {
        if (lock_) YiTableStateFree(T());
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
        YTableLookupCell(&Part().store, static_cast<uint16_t>(row), static_cast<uint16_t>(col),
                         &c);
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

TEST_F(TableEditTest, TheDialogDoesNotMakeTheEditorTheTableDoes) {
    Open();
    EXPECT_EQ(EditorWindow(), 0u) << "refused while the table was not applying";
    {
        YObjectLockGuard lock(editor_);
        EXPECT_FALSE(YiObjectPart(lock.object())->flags & YOB_SHOWN);
    }
    EXPECT_EQ(Send(YI_CE_RESET, YI_CEC_FOCUSLOST), 1);
    const uintptr_t window = EditorWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(Natives("celleditproc", window), 1);
    EXPECT_EQ(YiCellEditTableOf(YObjectPeek(editor_)), T());
    EXPECT_EQ(Send(YI_CE_DESTROY, 0), 1);
    EXPECT_EQ(EditorWindow(), 0u);
    EXPECT_EQ(Natives("destroy", window), 1);
}

} // namespace
