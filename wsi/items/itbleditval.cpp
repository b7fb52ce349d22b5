// The values the cell editor takes from its table: the focus cell's text, format and limit,
// where the selection starts, whether it takes input, and, when it is shown over the cell,
// the cell's rectangle in the editor's own geometry attributes.
#include <algorithm>
#include <cstring>

#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/items/itbledit_int.h"

namespace {
// Where the editor goes, in pixels of its parent's layout; the lines it shows.
struct ItbleditvalPlace {
    int32_t x, y, width, height;
    int lines;
};

// What a run of the setval reads once.
struct ItbleditvalRun {
    void* table;
    YiTableState* state; // null before the table's window
    void* editor;
    YiTableMark focus; // [0,0] when the focus cell cannot be edited
    const char* text;  // the focus cell's, never null
    bool applying;
    bool placed;
    ItbleditvalPlace place;
};

int32_t itbleditvalLow(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF);
}
int32_t itbleditvalHigh(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint32_t>(v) >> 16);
}

const YTableCellEx* itbleditvalCell(void* table, YiTableMark cell, const YTableCell** plain) {
    static const YTableCellEx kNone{};
    *plain = &kNone;
    if (yitbledit::noCell(cell)) return &kNone;
    YTableCursor c{};
    YTableLookupCell(&yitbledit::partOf(table).store, cell.row, cell.col, &c);
    if (c.cell) *plain = c.cell;
    return c.ext ? c.ext : &kNone;
}

const char* itbleditvalText(void* table, YiTableMark cell) {
    const YTableCell* plain = nullptr;
    itbleditvalCell(table, cell, &plain);
    return plain->content ? plain->content : "";
}

bool itbleditvalStore(void* editor, uint16_t attribute, YValue value) {
    return YObjectSetValue(yitbledit::idOf(editor), attribute, nullptr, nullptr, &value,
                           YMODE_NOUPDATE | YMODE_QUIET, 0, 0) != 0;
}
bool itbleditvalStoreInt(void* editor, uint16_t attribute, int32_t value) {
    return itbleditvalStore(editor, attribute, YValueInt(value));
}
bool itbleditvalStoreBool(void* editor, uint16_t attribute, bool value) {
    return itbleditvalStore(editor, attribute, YValueInt(value, DT_boolean));
}

YEditablePart& itbleditvalEditable(void* editor) {
    return static_cast<YEditableRecord*>(editor)->editable;
}

// The lines of the focus row in a table that counts raster units (1 otherwise).
int itbleditvalLines(const ItbleditvalRun& run) {
    if (YiCellEditMode(run.table) != YI_CEM_RASTER || yitbledit::noCell(run.focus)) return 1;
    YTableLineCursor c{};
    YTableLookupRowCol(&yitbledit::partOf(run.table).store.axis[YTA_ROWS], run.focus.row, &c);
    return c.line ? std::max<int>(c.line->size, 1) : 1;
}

// The focus cell's rectangle in the table's client area: one line high at least (centred on
// the cell when it is lower), widened by the scroll bars of several lines, and held inside
// the client area.
ItbleditvalPlace itbleditvalInTable(const ItbleditvalRun& run) {
    const PK_ID editor = yitbledit::idOf(run.editor);
    ItbleditvalPlace p{0, 0, 0, 0, itbleditvalLines(run)};
    const intptr_t one = YiInqval(editor, YA_Raster, 0x10001);
    if (yitbledit::noCell(run.focus) || !run.state) {
        p.width = itbleditvalLow(one);
        p.height = itbleditvalHigh(one);
        return p;
    }
    YiTableRect r{};
    YiTableCellRect(run.table, run.state, run.focus.row, run.focus.col, &r, nullptr,
                    YI_TCR_ORIGIN | YI_TCR_CLIP | YI_TCR_QUIET);
    const auto lines = static_cast<uint32_t>(p.lines) << 16 | 1u;
    const int32_t need = itbleditvalHigh(YiInqval(editor, YA_Raster, static_cast<intptr_t>(lines)));
    if (r.bottom - r.top < need) {
        r.top -= (need - (r.bottom - r.top)) / 2;
        r.bottom = r.top + need;
    }
    if (p.lines > 1) {
        r.right += YiTableSide().metric(YI_TM_CXVSCROLL);
        r.bottom += YiTableSide().metric(YI_TM_CYHSCROLL);
    }
    const YiTableRect& c = run.state->client;
    r = {std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
         std::min(r.bottom, c.bottom)};
    p.x = r.left;
    p.y = r.top;
    p.width = std::max(r.right - r.left, 0);
    p.height = std::max(r.bottom - r.top, 0);
    return p;
}

// The place in the coordinates of the editor's parent layout: the table's position in the
// parent's client area plus the parent's scroll origin.
const ItbleditvalPlace& itbleditvalPlace(ItbleditvalRun& run) {
    if (run.placed) return run.place;
    run.placed = true;
    run.place = itbleditvalInTable(run);
    if (yitbledit::noCell(run.focus) || !run.state) return run.place;
    int32_t at[4] = {};
    if (run.state->window && YiNative().measure(run.state->window, at)) {
        run.place.x += at[0];
        run.place.y += at[1];
    }
    const intptr_t origin = YiInqval(YiObjectPart(run.table)->parent, YA_CalcOrigin, 0);
    run.place.x = std::clamp(run.place.x + itbleditvalLow(origin), -YI_TCOORD, YI_TCOORD);
    run.place.y = std::clamp(run.place.y + itbleditvalHigh(origin), -YI_TCOORD, YI_TCOORD);
    return run.place;
}

bool itbleditvalGeometry(ItbleditvalRun& run, uint16_t attribute) {
    const ItbleditvalPlace& p = itbleditvalPlace(run);
    switch (attribute) {
    case YA_xleft: return itbleditvalStoreInt(run.editor, attribute, p.x);
    case YA_ytop: return itbleditvalStoreInt(run.editor, attribute, p.y);
    case YA_width: return itbleditvalStoreInt(run.editor, attribute, p.width);
    case YA_height: return itbleditvalStoreInt(run.editor, attribute, p.height);
    case YA_xauto:
    case YA_yauto: return itbleditvalStoreInt(run.editor, attribute, 1);
    default: return itbleditvalStoreBool(run.editor, attribute, false); // posraster, sizeraster
    }
}

// The selection's end: the text's length, with the start held within it.
bool itbleditvalEndsel(const ItbleditvalRun& run) {
    const auto length = static_cast<int32_t>(std::strlen(run.text));
    const uint16_t start = itbleditvalEditable(run.editor).startsel;
    if (start <= 0xFFFD && start > length && !itbleditvalStoreInt(run.editor, YA_startsel, length))
        return false;
    return itbleditvalStoreInt(run.editor, YA_endsel, length);
}

// Stored: the edit text shows it; Left: nothing to show; Waiting: not the editor's to set.
enum class ItbleditvalOutcome { Waiting, Stored, Failed, Left };

ItbleditvalOutcome itbleditvalResult(bool ok) {
    return ok ? ItbleditvalOutcome::Stored : ItbleditvalOutcome::Failed;
}

// The lines of an editor over a raster cell: several when the row is higher than one line.
// A value that stays as it is is left alone: a new `.multiline` (or a new horizontal bar of
// several lines) makes the control again.
ItbleditvalOutcome itbleditvalLinesRow(ItbleditvalRun& run, uint16_t attribute) {
    const uint32_t flags = itbleditvalEditable(run.editor).flags;
    const bool multiline = (flags & YED_MULTILINE_VALUE) != 0;
    const bool several = yitbledit::noCell(run.focus) ? multiline : itbleditvalPlace(run).lines > 1;
    const uint32_t bars = static_cast<YEdittextRecord*>(run.editor)->edittext.flags;
    bool now = multiline;
    if (attribute == YA_hsb_visible) now = (bars & YEX_HSB_VALUE) != 0;
    if (attribute == YA_vsb_visible) now = (bars & YEX_VSB_VALUE) != 0;
    if (several == now) return ItbleditvalOutcome::Left;
    return itbleditvalResult(itbleditvalStoreBool(run.editor, attribute, several));
}

ItbleditvalOutcome itbleditvalOne(ItbleditvalRun& run, YWsiUpdate& u) {
    using O = ItbleditvalOutcome;
    const auto result = itbleditvalResult;
    const uint16_t flags = run.state ? run.state->flags : 0;
    const YTableCell* plain = nullptr;
    const YTableCellEx* ext = itbleditvalCell(run.table, run.focus, &plain);
    switch (u.attribute) {
    case YA_visible: return result(itbleditvalStoreBool(run.editor, YA_visible, true));
    case YA_sensitive:
        return result(itbleditvalStoreBool(run.editor, YA_sensitive,
                                           (!run.applying && (flags & YITS_EDITFOCUS)) ||
                                               (flags & YITS_OPENING)));
    case YA_active:
        return result(itbleditvalStoreBool(run.editor, YA_active, flags & YITS_EDITFOCUS));
    case YA_xleft:
    case YA_ytop:
    case YA_width:
    case YA_height:
    case YA_xauto:
    case YA_yauto:
    case YA_posraster:
    case YA_sizeraster:
        if (!yitbledit::shownOver(run.table)) return O::Waiting;
        return result(itbleditvalGeometry(run, u.attribute));
    case YA_maxchars: return result(itbleditvalStoreInt(run.editor, YA_maxchars, ext->maxchars));
    case YA_format: return result(itbleditvalStore(run.editor, YA_format, YValueId(ext->format)));
    case YA_content:
        if (!run.applying) return O::Failed;
        // Text the editor holds already is not written again (its caret stays).
        if (const auto* now = reinterpret_cast<const char*>(YiInqvalOf(run.editor, YA_content, 0));
            now && std::strcmp(now, run.text) == 0)
            return O::Left;
        return result(itbleditvalStore(run.editor, YA_content, YValueStr(run.text)));
    case YA_startsel: {
        if (!run.applying) return O::Failed;
        const int32_t at = flags & YITS_OPENKEY ? 0 : static_cast<int32_t>(std::strlen(run.text));
        return result(itbleditvalStoreInt(run.editor, YA_startsel, at));
    }
    case YA_endsel: return run.applying ? result(itbleditvalEndsel(run)) : O::Failed;
    case YA_multiline:
    case YA_hsb_visible:
    case YA_vsb_visible:
        if (YiCellEditMode(run.table) != YI_CEM_RASTER) return O::Waiting;
        return itbleditvalLinesRow(run, u.attribute);
    case YA_editable:
        return result(itbleditvalStoreBool(
            run.editor, YA_editable, yitbledit::partOf(run.table).flags & YTF_EDITABLE_VALUE));
    default: return O::Waiting;
    }
}
} // namespace

int YiCellEditSetval(YiTask* task) {
    YObjectLockGuard table = YObjectLockGuard::ifLive(yitbledit::tableOf(task->object));
    if (!table) return 0;
    YiTableState* state = YiTableStateOf(table.object());
    const YiTableMark focus = yitbledit::focusCell(table.object());
    ItbleditvalRun run{table.object(),
                       state,
                       task->object,
                       yitbledit::editableCell(table.object(), focus) ? focus : YiTableMark{},
                       "",
                       state && (state->flags & YITS_APPLYING),
                       false,
                       {}};
    run.text = itbleditvalText(run.table, run.focus);
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        switch (itbleditvalOne(run, u)) {
        case ItbleditvalOutcome::Failed: u.status = YUPD_FAILED; break;
        case ItbleditvalOutcome::Left: u.status = YUPD_DONE; break;
        default: continue;
        }
        ++marked;
    }
    return marked;
}
