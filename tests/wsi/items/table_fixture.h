// A table field read from a dialog, for the window side's portable code: the object locked for
// the test, line sizes and flags set straight in its storage, a state record of the test's own
// and the headless screen side's records.
#pragma once

#include <string>
#include <vector>

#include "object/core/slot.h"
#include "object/items/tablefield.h"
#include "object/visual/objbase.h"
#include "object/visual/plain.h"
#include "parsed_dialog.h"
#include "wsi/items/itable.h"
#include "wsiheadless/headless.h"

class TableWindowTest : public ParsedDialogTest {
  protected:
    // A window W with a table field T of `rows` x `cols` (one header line each), pixel sizes:
    // rows 19 high and columns 49 wide, each with a grid line of 1; border 2, not sensitive
    // (a frame of 2), both bars optional, scroll bars 16 wide.
    // `more` goes into the table's braces, `before` before the window.
    void Open(int rows, int cols, const std::string& more = "", const std::string& before = "") {
        dialog_ = Parse("dialog D\n" + before + "window W {\n  tablefield T { .rowcount " +
                        std::to_string(rows) + "; .colcount " + std::to_string(cols) +
                        "; .rowheader 1; .colheader 1; " + more + " }\n}\n");
        ASSERT_NE(dialog_, 0u) << ErrWin();
        id_ = Find(dialog_, "W.T");
        ASSERT_NE(id_, 0u);
        lock_ = YObjectLockGuard(id_);
        YTablefieldPart& p = Part();
        p.borderwidth = 2;
        p.flags |= YTF_VSB_VALUE | YTF_HSB_VALUE;
        Plain().flags &= ~uint32_t{YPL_SIZERASTER_VALUE};
        Base().flags &= ~uint32_t{YOB_SENSITIVE_VALUE | YOB_REAL_SENSITIVE};
        for (YTableAxis& a : p.store.axis) a.def.lineWidth = 1;
        p.store.axis[YTA_ROWS].def.size = 19;
        p.store.axis[YTA_COLS].def.size = 49;
        YiHeadlessTable().cxVScroll = YiHeadlessTable().cyHScroll = 16;
        state_.bars[0] = 0xB0;
        state_.bars[1] = 0xB1;
        state_.window = 0xA0;
    }
    void TearDown() override {
        lock_ = YObjectLockGuard();
        ParsedDialogTest::TearDown();
    }

    void* T() { return lock_.object(); }
    YTablefieldPart& Part() { return *YTablefieldPartOf(T()); }
    YTableAxis& Axis(int axis) { return Part().store.axis[axis]; }
    YPlainPart& Plain() { return static_cast<YPlainRecord*>(T())->plain; }
    YObjectPart& Base() { return static_cast<YObjectRecord*>(T())->base; }
    // Line `index` of an axis with a record of its own.
    YTableLine& Line(int axis, int index) {
        YTableLine* line = YTableAddLine(&Axis(axis), static_cast<uint16_t>(index));
        EXPECT_NE(line, nullptr);
        return *line;
    }
    void Hide(int axis, int from, int to) {
        for (int k = from; k <= to; ++k) Line(axis, k).flags &= ~uint32_t{YTL_VISIBLE};
        state_.flags &= ~uint16_t{YITS_LINEMARKS};
    }
    // Client size that holds the header line and exactly `rows` data rows / `cols` data
    // columns inside the frame.
    static int32_t Height(int rows) { return 4 + 20 * (rows + 1); }
    static int32_t Width(int cols) { return 4 + 50 * (cols + 1); }
    void Layout(int32_t width, int32_t height) { YiTableLayout(T(), &state_, width, height); }
    bool VShown() const { return state_.vbar.left < state_.client.right; }
    bool HShown() const { return state_.hbar.top < state_.client.bottom; }
    // The calls of one kind the screen side was given.
    static std::vector<YiHeadlessTableCall> Calls(const std::string& what) {
        std::vector<YiHeadlessTableCall> out;
        for (const YiHeadlessTableCall& c : YiHeadlessTableCalls())
            if (c.what == what) out.push_back(c);
        return out;
    }

    PK_ID dialog_ = 0, id_ = 0;
    YObjectLockGuard lock_;
    YiTableState state_{};
};
