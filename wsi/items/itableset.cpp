// Attribute changes of a shown table: each update sets bits of an action mask (and asks the
// cell editor for what it needs), then the actions run once, in a fixed order, for the whole
// run of updates.
#include <algorithm>
#include <span>

#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablefield.h"
#include "wsi/core/inative.h"
#include "wsi/items/itable.h"
#include "wsi/items/itbledit.h"
#include "wsi/visual/iplain.h"

namespace {
// The action bits.
enum : uint32_t {
    ITS_VBAR = 0x1,     // lay out; move the vertical bar, re-fit the first row
    ITS_HBAR = 0x2,     // lay out; move the horizontal bar, re-fit the first column
    ITS_ROWRANGE = 0x4, // set the vertical bar's range
    ITS_COLRANGE = 0x8, // set the horizontal bar's range
    ITS_REPAINT = 0x10, // forget the drawn selection, repaint everything
    ITS_MOVED = 0x20,   // close the editor: the table moved or changed size
    ITS_CHANGED = 0x40, // close the editor: an attribute it shows changed
    ITS_COUNTS = 0x80,  // close the editor: the counts changed, its text is dropped
    ITS_REOPEN = 0x100, // open the editor on the focus cell again
};

// What else an update of an attribute does besides its bits.
enum class ItablesetKind : uint8_t {
    Bits,           // the bits alone
    Sizeraster,     // editor attributes; the update stays as it is
    Rowheight,      // editor attributes for the row
    FieldFocusable, // a tracked click is cancelled
    EditPos,        // the editor is reset, its attributes again
    EditText,       // the editor is reset, its text dropped too
    Editable,       // the editor attribute
    Contentvec,     // the editor's cell attributes
    CellValue,      // one cell (or all) to repaint, the editor attribute
    Active,         // a cell's selection to repaint, or the editor to reopen
    Activeitem,     // a cell's selection to repaint, or all
};

struct ItablesetRow {
    uint16_t attribute;
    uint16_t bits;
    bool geometry;     // the result says the size changed
    uint8_t lineMarks; // 1 rows, 2 columns: their hidden-line marks are stale
    ItablesetKind kind;
};

using K = ItablesetKind;
constexpr ItablesetRow kItablesetRows[] = {
    {YA_direction, 0x5F, false, 0, K::Bits},
    {YA_vsb_optional, 0x3F, true, 0, K::Bits},
    {YA_hsb_optional, 0x3F, true, 0, K::Bits},
    {YA_borderwidth, 0x3F, true, 0, K::Bits},
    {YA_reffont, 0x3F, true, 0, K::Bits},
    {YA_fieldshadow, 0x3F, true, 0, K::Bits},
    {YA_xraster, 0x35, false, 0, K::Bits},
    {YA_yraster, 0x3A, false, 0, K::Bits},
    {YA_sizeraster, 0x20, false, 0, K::Sizeraster},
    {YA_rowheight, 0x35, true, 0, K::Rowheight},
    {YA_rowheader, 0x35, false, 1, K::Bits},
    {YA_rowheadshadow, 0x35, true, 0, K::Bits},
    {YA_rowlinewidth, 0x35, true, 0, K::Bits},
    {YA_rowcount, 0x95, true, 1, K::Bits},
    {YA_rowvisible, 0x95, true, 1, K::Bits},
    {YA_rowfirst, 0x34, false, 0, K::Bits},
    {YA_rowheadvisible, 0x55, true, 0, K::Bits},
    {YA_colwidth, 0x3A, true, 0, K::Bits},
    {YA_colheadshadow, 0x3A, true, 0, K::Bits},
    {YA_collinewidth, 0x3A, true, 0, K::Bits},
    {YA_colheader, 0x3A, false, 2, K::Bits},
    {YA_colcount, 0x9A, true, 2, K::Bits},
    {YA_colvisible, 0x9A, true, 2, K::Bits},
    {YA_colfirst, 0x38, false, 0, K::Bits},
    {YA_colheadvisible, 0x5A, true, 0, K::Bits},
    {YA_rowheadfont, 0x10, false, 0, K::Bits},
    {YA_rowheadfgc, 0x10, false, 0, K::Bits},
    {YA_rowalignment, 0x10, false, 0, K::Bits},
    {YA_colheadfont, 0x10, false, 0, K::Bits},
    {YA_colheadfgc, 0x10, false, 0, K::Bits},
    {YA_colalignment, 0x10, false, 0, K::Bits},
    {YA_selection, 0x10, false, 0, K::Bits},
    {YA_colsizeable, 0x10, false, 0, K::Bits},
    {YA_rowsizeable, 0x10, false, 0, K::Bits},
    {YA_selstyle, 0x10, false, 0, K::Bits},
    {YA_fieldfocusable, 0x10, false, 0, K::FieldFocusable},
    {YA_editpos, 0, false, 0, K::EditPos},
    {YA_edittext, 0, false, 0, K::EditText},
    {YA_editable, 0, false, 0, K::Editable},
    {YA_contentvec, 0x10, false, 0, K::Contentvec},
    {YA_maxchars, 0, false, 0, K::CellValue},
    {YA_format, 0, false, 0, K::CellValue},
    {YA_content, 0, false, 0, K::CellValue},
    {YA_active, 0, false, 0, K::Active},
    {YA_activeitem, 0, false, 0, K::Activeitem},
    {YA_userdata, 0, false, 0, K::Bits},
    {YA_rowlookahead, 0, false, 0, K::Bits},
    {YA_collookahead, 0, false, 0, K::Bits},
    {YA_contentstore, 0, false, 0, K::Bits},
    {YA_edittype, 0, false, 0, K::Bits},
    {YA_contentfunc, 0, false, 0, K::Bits},
};

const ItablesetRow* itablesetRowOf(uint16_t attribute) {
    for (const ItablesetRow& row : kItablesetRows)
        if (row.attribute == attribute) return &row;
    return nullptr;
}

// One setval's work: the table, its state and the mask the updates build.
struct ItablesetRun {
    void* table;
    YiTableState* state;
    uint32_t mask;
};

const YiTableEditorCalls& itablesetEditor() {
    return YiTableEditor();
}

void itablesetQueue(void* table, uint32_t attribute, int i = 0, int j = 0) {
    itablesetEditor().queue(table, attribute, static_cast<uint16_t>(std::max(i, 0)),
                            static_cast<uint16_t>(std::max(j, 0)));
}

// The rectangle over the lines from .. to (1-based, clamped) of an axis that are shown, in the
// header region and the data region; false when none is shown.
bool itablesetSpan(void* table, const YiTableState* state, int axis, int from, int to, int32_t* lo,
                   int32_t* hi) {
    YiTableLines lines(table, axis);
    from = std::max(from, 1);
    to = std::min<int>(to, lines.count);
    int64_t a = INT64_MAX, b = INT64_MIN;
    const bool rows = axis == YI_TROWS;
    if (lines.headShown && from <= lines.header) {
        const int32_t start = rows ? state->frame.top : state->frame.left;
        const int32_t end = rows ? state->data.top : state->data.left;
        const int last = std::min<int>(to, lines.header);
        a = std::min<int64_t>(a, start + lines.span(1, from - 1u, end));
        b = std::max<int64_t>(b, std::min<int64_t>(start + lines.span(1, last, end), end));
    }
    if (to >= static_cast<int>(lines.first)) {
        int32_t start = 0, end = 0;
        YiTableDataSpan(state, axis, &start, &end);
        const int first = std::max<int>(from, static_cast<int>(lines.first));
        const int64_t head = start + lines.span(lines.first, first - 1u, end);
        a = std::min(a, std::min<int64_t>(head, end));
        b = std::max<int64_t>(b, std::min<int64_t>(start + lines.span(lines.first, to, end), end));
    }
    if (a >= b) return false;
    *lo = static_cast<int32_t>(a);
    *hi = static_cast<int32_t>(b);
    return true;
}

// Invalidates the cells [r0..r1] x [c0..c1] that are shown.
void itablesetInvalidateCells(const ItablesetRun& run, int r0, int r1, int c0, int c1) {
    YiTableRect rect{};
    if (!itablesetSpan(run.table, run.state, YI_TROWS, r0, r1, &rect.top, &rect.bottom) ||
        !itablesetSpan(run.table, run.state, YI_TCOLS, c0, c1, &rect.left, &rect.right))
        return;
    YiTableSide().invalidate(run.state->window, &rect, false);
}

// The cells of an update's index: [i,j], a whole row or column for 0, all for [0,0].
void itablesetInvalidateIndex(const ItablesetRun& run, const YWsiUpdate& u) {
    const YTablefieldPart& p = *YTablefieldPartOf(run.table);
    const int rows = p.store.axis[YI_TROWS].count, cols = p.store.axis[YI_TCOLS].count;
    itablesetInvalidateCells(run, std::max<int>(u.i, 1), u.i > 0 ? u.i : rows,
                             std::max<int>(u.j, 1), u.j > 0 ? u.j : cols);
}

// A cell's selection changed: the selection drawn last and the cell are painted again.
void itablesetSelection(ItablesetRun& run, const YWsiUpdate& u) {
    if (run.mask & ITS_REPAINT) return;
    YiTableState& s = *run.state;
    if (s.selRow[0])
        itablesetInvalidateCells(run, s.selRow[0], s.selRow[1], s.selCol[0], s.selCol[1]);
    itablesetInvalidateIndex(run, u);
}

// The bits and editor requests of an update the table's own code handles; its new status.
uint8_t itablesetOwn(ItablesetRun& run, const YWsiUpdate& u, const ItablesetRow& row) {
    run.mask |= row.bits;
    const bool index = u.i > 0 || u.j > 0;
    switch (row.kind) {
    case K::Bits: break;
    case K::Sizeraster:
        itablesetQueue(run.table, YA_multiline);
        itablesetQueue(run.table, YA_hsb_visible);
        return u.status;
    case K::Rowheight:
        itablesetQueue(run.table, YA_multiline, u.i);
        itablesetQueue(run.table, YA_hsb_visible, u.i);
        break;
    case K::FieldFocusable: YiTableSide().cancelMode(); break;
    case K::EditPos: itablesetEditor().message(run.table, YI_CE_RESET, 16, 0); break;
    case K::EditText: itablesetEditor().message(run.table, YI_CE_RESET, 24, 0); break;
    case K::Editable: itablesetQueue(run.table, YA_editable); break;
    case K::Contentvec:
        for (const uint32_t a : {YA_format, YA_maxchars, YA_content, YA_sensitive})
            itablesetQueue(run.table, a);
        break;
    case K::CellValue:
        itablesetQueue(run.table, u.attribute, u.i, u.j);
        if (!index)
            run.mask |= ITS_REPAINT;
        else if (!(run.mask & ITS_REPAINT))
            itablesetInvalidateIndex(run, u);
        break;
    case K::Active:
    case K::Activeitem:
        if (index)
            itablesetSelection(run, u);
        else if (row.kind == K::Activeitem)
            run.mask |= ITS_REPAINT;
        else
            run.mask |= run.state->flags & YITS_FOCUS ? ITS_REPAINT | ITS_REOPEN : ITS_CHANGED;
        break;
    }
    return YUPD_DONE;
}

// The bits of an update another class's handler has applied already.
void itablesetApplied(ItablesetRun& run, const YWsiUpdate& u, uint32_t* result) {
    const YTablefieldPart& p = *YTablefieldPartOf(run.table);
    const int fr = p.store.axis[YI_TROWS].focus, fc = p.store.axis[YI_TCOLS].focus;
    const bool index = u.i > 0 || u.j > 0;
    switch (u.attribute) {
    case YA_font: run.mask |= ITS_REPAINT; break;
    case YA_sensitive:
    case YA_real_sensitive:
        run.mask |= 0x1F;
        itablesetQueue(run.table, YA_content, u.i, u.j);
        if (!index || (u.i == fr && u.j == fc)) run.mask |= ITS_CHANGED;
        *result |= YISF_SIZE;
        break;
    case YA_focus:
    case YA_CellFocus:
        if (!index) break;
        run.mask |= ITS_REPAINT;
        if (u.i != run.state->edited.row || u.j != run.state->edited.col) run.mask |= ITS_CHANGED;
        break;
    default:
        if ((u.attribute >= YA_xleft && u.attribute <= YA_yauto) || u.attribute == YA_posraster)
            run.mask |= ITS_MOVED;
        break;
    }
}

// --- the actions, in their order -------------------------------------------------------------

void itablesetClose(ItablesetRun& run) {
    const uintptr_t code = run.mask & ITS_COUNTS    ? YI_CEC_COUNT
                           : run.mask & ITS_CHANGED ? YI_CEC_CHANGED
                                                    : YI_CEC_MOVED;
    itablesetEditor().message(run.table, YI_CE_CLOSE, code, 0);
}
void itablesetLayout(ItablesetRun& run) {
    YiTableLayout(run.table, run.state, -1, -1);
}
void itablesetPlaceBar(const ItablesetRun& run, int axis) {
    const YiTableRect& r = axis == YI_TROWS ? run.state->vbar : run.state->hbar;
    if (run.state->bars[axis])
        YiNative().place(run.state->bars[axis], 0, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, YI_SWP_NOZORDER | YI_SWP_NOACTIVATE);
}
void itablesetRefit(ItablesetRun& run, int axis) {
    const YTableAxis& a = YTablefieldPartOf(run.table)->store.axis[axis];
    YiTableFitLines(run.table, run.state, a.first, true, axis, true, false);
}
void itablesetVBar(ItablesetRun& run) {
    itablesetPlaceBar(run, YI_TROWS);
    if (!(run.mask & ITS_ROWRANGE)) itablesetRefit(run, YI_TROWS);
}
void itablesetHBar(ItablesetRun& run) {
    itablesetPlaceBar(run, YI_TCOLS);
    if (!(run.mask & ITS_COLRANGE)) itablesetRefit(run, YI_TCOLS);
}
void itablesetRowRange(ItablesetRun& run) {
    YiTableSetBar(run.table, run.state, YI_TROWS);
}
void itablesetColRange(ItablesetRun& run) {
    YiTableSetBar(run.table, run.state, YI_TCOLS);
}
void itablesetRepaint(ItablesetRun& run) {
    YiTableState& s = *run.state;
    s.selRow[0] = s.selRow[1] = s.selCol[0] = s.selCol[1] = 0;
    YiTableSide().invalidate(s.window, nullptr, (run.mask & (ITS_VBAR | ITS_HBAR)) != 0);
}
void itablesetEditorPlace(ItablesetRun& run) {
    itablesetQueue(run.table, YA_xleft);
    itablesetQueue(run.table, YA_width);
}
void itablesetReopen(ItablesetRun& run) {
    itablesetEditor().message(run.table, YI_CE_OPEN, 0, 0);
}

struct ItablesetStep {
    uint32_t when; // any of these bits
    void (*run)(ItablesetRun& run);
};
constexpr ItablesetStep kItablesetSteps[] = {
    {ITS_COUNTS | ITS_CHANGED | ITS_MOVED, itablesetClose},
    {ITS_VBAR | ITS_HBAR, itablesetLayout},
    {ITS_VBAR, itablesetVBar},
    {ITS_HBAR, itablesetHBar},
    {ITS_ROWRANGE, itablesetRowRange},
    {ITS_COLRANGE, itablesetColRange},
    {ITS_REPAINT, itablesetRepaint},
    {ITS_VBAR | ITS_HBAR | ITS_ROWRANGE | ITS_COLRANGE, itablesetEditorPlace},
    {ITS_REOPEN, itablesetReopen},
};
} // namespace

int YiTableSetval(YiTask* task) {
    const std::span<YWsiUpdate> updates(task->updates,
                                        static_cast<size_t>(std::max(task->count, 0)));
    int marked = 0;
    for (YWsiUpdate& u : updates) // the focus cell is the table's own
        if (u.attribute == YA_CellFocus && !u.status) {
            u.status = YUPD_DONE;
            ++marked;
        }
    marked += YiPlainHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    ItablesetRun run{task->object, YiTableStateOf(task->object), 0};
    if (!run.state) {
        YiTableAssert("itable", __LINE__);
        return marked;
    }
    for (YWsiUpdate& u : updates) {
        const ItablesetRow* row = itablesetRowOf(u.attribute);
        // `.sizeraster` is the plain handler's to apply, and this table's to follow.
        const bool follow = row && row->kind == K::Sizeraster;
        if (u.status == YUPD_DONE && !follow) {
            itablesetApplied(run, u, &task->flags);
            continue;
        }
        if (!row || (u.status && !follow)) continue;
        if (row->geometry) task->flags |= YISF_SIZE;
        if (row->lineMarks)
            run.state->flags &= ~uint16_t(row->lineMarks == 1 ? YITS_ROWSALL | YITS_ROWRANGE
                                                              : YITS_COLSALL | YITS_COLRANGE);
        const uint8_t before = u.status;
        u.status = itablesetOwn(run, u, *row);
        if (u.status != before) ++marked;
    }
    for (const ItablesetStep& step : kItablesetSteps)
        if (run.mask & step.when) step.run(run);
    itablesetQueue(run.table, YA_Recompute);
    return marked;
}
