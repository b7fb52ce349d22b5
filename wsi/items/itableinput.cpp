// What table input is made of below the messages: the cell and the resize zone under a
// point, the selection a click or Space makes with its events and repaint, the size a
// dragged grid line gives, and the pressed look of the focus cell.
#include <algorithm>

#include "object/core/enums.h"
#include "object/items/tablefield.h"
#include "object/items/tablemeth.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/items/itable.h"

namespace {
// The line of an axis at a coordinate: a header line in the header band, a data line from the
// first one shown in the data band; a line owns its grid line. 0 for none.
uint16_t itableinputLineAt(void* table, const YiTableState* state, int axis, int32_t at) {
    YiTableLines lines(table, axis);
    const YiTableRect& head = axis == YI_TROWS ? state->headRows : state->headCols;
    int32_t from = 0, to = 0;
    YiTableDataSpan(state, axis, &from, &to);
    unsigned k = lines.first, last = lines.count;
    if (axis == YI_TROWS ? at >= head.top && at < head.bottom
                         : at >= head.left && at < head.right) {
        k = 1, last = lines.header;
        from = axis == YI_TROWS ? head.top : head.left;
        to = axis == YI_TROWS ? head.bottom : head.right;
    } else if (at < from || at >= to) {
        return 0;
    }
    for (int64_t edge = from; k <= last && edge < to; ++k) {
        edge += lines.room(static_cast<uint16_t>(k));
        if (at < edge) return static_cast<uint16_t>(k);
    }
    return 0;
}

// The resize zone under a point, rows first; null for none.
const YiTableZone* itableinputZoneAt(const YiTableState* state, int32_t x, int32_t y, int* axis) {
    for (int a = YI_TROWS; a <= YI_TCOLS; ++a)
        for (const YiTableZone& z : state->zones[a])
            if (YiTableRectHas(z.rect, x, y)) {
                *axis = a;
                return &z;
            }
    return nullptr;
}

// The lines lo..hi of an axis as shown: the first and last of them on the screen (scrolled
// and hidden lines left out), and whether lines after the last run on past the region's end.
struct ItableinputShown {
    uint16_t lo, hi;
    bool runsOn;
};
bool itableinputShown(void* table, YiTableState* state, int axis, unsigned lo, unsigned hi,
                      ItableinputShown* out) {
    YiTableLines lines(table, axis);
    const int fit = YiTableFitLines(table, state, lines.first, true, axis, false, true);
    const unsigned last = std::min<unsigned>(lines.count, lines.first + std::max(fit, 1) - 1u);
    const unsigned header = lines.headShown ? lines.header : 0;
    out->runsOn = hi > last;
    lo = std::max(lo, 1u);
    if (lo == last + 1 && lo <= lines.count) lo = last; // the line shown in part after the last
    hi = std::min(hi, last);
    if (lo > header && lo < lines.first) lo = lines.first;
    if (hi > header && hi < lines.first) hi = header;
    while (lo <= hi && !lines.visible(static_cast<uint16_t>(lo))) ++lo;
    while (hi >= lo && hi && !lines.visible(static_cast<uint16_t>(hi))) --hi;
    if (!lo || lo > hi) return false;
    out->lo = static_cast<uint16_t>(lo);
    out->hi = static_cast<uint16_t>(hi);
    return true;
}

// Invalidates the cells of the block [r0..r1] x [c0..c1] that are on the screen.
void itableinputInvalidateBlock(void* table, YiTableState* state, YiTableMark from,
                                YiTableMark to) {
    ItableinputShown rows{}, cols{};
    if (!itableinputShown(table, state, YI_TROWS, std::min(from.row, to.row),
                          std::max(from.row, to.row), &rows) ||
        !itableinputShown(table, state, YI_TCOLS, std::min(from.col, to.col),
                          std::max(from.col, to.col), &cols))
        return;
    constexpr unsigned kFlags = YI_TCR_CLIP | YI_TCR_QUIET;
    YiTableRect a{}, b{};
    if (!YiTableCellRect(table, state, rows.lo, cols.lo, &a, nullptr, kFlags) ||
        !YiTableCellRect(table, state, rows.hi, cols.hi, &b, nullptr, kFlags))
        return;
    YiTableRect r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
    if (rows.runsOn) r.bottom = state->data.bottom;
    if (cols.runsOn) r.right = state->data.right;
    YiTableSide().invalidate(state->window, &r, false);
}

// How a click or Space takes the cell in each selection style: the storage's kind, whether the
// cell becomes the anchor, whether the rest is cleared first, and the events of a change.
struct ItableinputSelectMode {
    int kind;
    bool newAnchor, clearFirst;
    uint32_t events;
};
ItableinputSelectMode itableinputSelectMode(unsigned style, bool selected, bool shift, bool ctrl) {
    constexpr uint32_t kBoth = YEB_ACTIVATE | YEB_DEACTIVATE;
    switch (style) {
    case YEN_multiple:
        return {selected ? -1 : 1, true, false, selected ? YEB_DEACTIVATE : YEB_ACTIVATE};
    case YEN_extended:
        if (ctrl)
            return shift ? ItableinputSelectMode{2, false, false, kBoth}
                         : ItableinputSelectMode{0, true, false, kBoth};
        return {1, !shift, true, kBoth};
    default: return {1, true, false, YEB_ACTIVATE};
    }
}

bool itableinputRasterMode(void* table) {
    return (static_cast<YTablefieldRecord*>(table)->plain.plain.flags & YPL_SIZERASTER_VALUE) != 0;
}

// The last pressed look drawn: the window it is in and whether it shows pressed.
struct ItableinputPressed {
    uintptr_t window = 0;
    bool pressed = false;
} itableinputPressed;
} // namespace

bool YiTablePointToCell(void* table, YiTableState* state, int32_t x, int32_t y, YiTableMark* cell,
                        YiTableRect* rect) {
    *cell = {};
    if (!state) {
        YiTableAssert("itable", __LINE__);
        return false;
    }
    const uint16_t row = itableinputLineAt(table, state, YI_TROWS, y);
    const uint16_t col = row ? itableinputLineAt(table, state, YI_TCOLS, x) : 0;
    if (!row || !col) return false;
    *cell = {row, col};
    if (rect && !YiTableCellRect(table, state, row, col, rect, nullptr, YI_TCR_CLIP | YI_TCR_QUIET))
        *rect = {};
    return true;
}

int32_t YiTableHitBorder(YiTableState* state, int32_t x, int32_t y) {
    int axis = 0;
    const YiTableZone* z = state ? itableinputZoneAt(state, x, y, &axis) : nullptr;
    if (!z) return -1;
    return axis == YI_TROWS ? z->index : static_cast<int32_t>(uint32_t{z->index} << 16);
}

uint16_t YiTableDragSize(void* table, int axis, uint16_t index, int32_t moved) {
    int64_t pixels = int64_t{YiTableLineSize(table, axis, index)} + moved;
    if (itableinputRasterMode(table)) {
        const YTablefieldPart* p = YTablefieldPartOf(table);
        if (p->flags & YTF_FIELDSHADOW_VALUE) pixels -= 4;
        if ((p->store.axis[YI_TROWS].flags | p->store.axis[YI_TCOLS].flags) & YTAF_HEADSHADOW)
            pixels -= 4;
        const uint32_t raster = YiTableRaster(table);
        const uint32_t unit = axis == YI_TCOLS ? raster & 0xFFFF : raster >> 16;
        pixels = std::max<int64_t>(pixels, 0) / std::max<uint32_t>(unit, 1);
    }
    return static_cast<uint16_t>(std::clamp<int64_t>(pixels, 0, 65535));
}

void YiTableSelect(void* table, uint16_t row, uint16_t col, bool selected, bool shift, bool ctrl) {
    YiTableState* state = YiTableStateOf(table);
    const YTablefieldPart* p = YTablefieldPartOf(table);
    if (!state || !row || !col || row > p->store.axis[YI_TROWS].count ||
        col > p->store.axis[YI_TCOLS].count) {
        YiTableAssert("itable", __LINE__);
        return;
    }
    const ItableinputSelectMode m = itableinputSelectMode(p->selstyle, selected, shift, ctrl);
    YiTableMark cell{row, col}, other{row, col};
    if (!YTableSelectCell(table, &cell, &other, m.kind, m.newAnchor, m.clearFirst, false)) return;
    YiQueueEvent(m.events, table);
    const YiTableMark drawnFrom{state->selRow[0], state->selCol[0]};
    const YiTableMark drawnTo{state->selRow[1], state->selCol[1]};
    if (drawnFrom.row && drawnFrom.col && drawnFrom.row <= drawnTo.row &&
        drawnFrom.col <= drawnTo.col)
        itableinputInvalidateBlock(table, state, drawnFrom, drawnTo);
    // A whole row or column comes back with a 0 in the other axis.
    if (!other.row) cell.row = 1, other.row = p->store.axis[YI_TROWS].count;
    if (!other.col) cell.col = 1, other.col = p->store.axis[YI_TCOLS].count;
    itableinputInvalidateBlock(table, state, cell, other);
}

void YiTablePressFeedback(void* table, YiTableState* state, bool pressed) {
    if (!state) return;
    ItableinputPressed& drawn = itableinputPressed;
    const bool shows = drawn.window == state->window && drawn.pressed;
    if (shows == pressed) return;
    const YTablefieldPart* p = YTablefieldPartOf(table);
    const uint16_t row = p->store.axis[YI_TROWS].focus, col = p->store.axis[YI_TCOLS].focus;
    YiTableRect r{};
    if (row && col &&
        YiTableCellRect(table, state, row, col, &r, nullptr, YI_TCR_CLIP | YI_TCR_QUIET))
        YiTableSide().pressFeedback(table, state, r, pressed);
    drawn = {state->window, pressed};
}
