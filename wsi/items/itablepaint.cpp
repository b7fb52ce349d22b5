// The paint walk of table windows: the four regions in order, in each only the lines that meet
// the clip box, their grid lines, then every cell with its colours, text and text room handed
// to the side's painter; the resize zones rebuilt on the way; then the focus marks drawn again.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "object/items/tablefield.h"
#include "object/visual/objbase.h"
#include "wsi/items/itable.h"

namespace {
// One line of an axis as a region shows it.
struct ItablepaintLine {
    uint16_t index;
    int32_t start, size, width; // the grid line follows the size
    unsigned align;             // 0 top / left, 1 centre, 2 bottom / right
};

bool itablepaintMeets(const YiTableRect& a, const YiTableRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

YiTableRect itablepaintCut(const YiTableRect& r, const YiTableRect& box) {
    return {std::max(r.left, box.left), std::max(r.top, box.top), std::min(r.right, box.right),
            std::min(r.bottom, box.bottom)};
}

bool itablepaintEmpty(const YiTableRect& r) {
    return r.left >= r.right || r.top >= r.bottom;
}

// The shown lines of an axis in a region from `from` to `to`, up to the region's end; the
// sizeable ones add their zones. `end` gets where the last one ends.
std::vector<ItablepaintLine> itablepaintLines(void* table, YiTableState* state,
                                              const YiTablePaintArea& area, int axis,
                                              int32_t* end) {
    YiTableLines lines(table, axis);
    const bool rows = axis == YI_TROWS;
    const int32_t from = rows ? area.box.top : area.box.left;
    const int32_t stop = rows ? area.box.bottom : area.box.right;
    const uint16_t* range = rows ? area.rows : area.cols;
    const bool zones = rows ? area.rowZones : area.colZones;
    std::vector<ItablepaintLine> out;
    int64_t at = from;
    for (uint32_t k = std::max<uint16_t>(range[0], 1); k <= range[1] && k <= lines.count; ++k) {
        if (at >= stop) break;
        const auto index = static_cast<uint16_t>(k);
        const uint32_t flags = lines.flags(index);
        if (!(flags & YTL_VISIBLE)) continue;
        const int32_t size = lines.size(index);
        const int32_t width = lines.room(index) - size;
        const auto start = static_cast<int32_t>(at);
        const unsigned align = flags >> YTL_ALIGN_SHIFT & 3u;
        // A line of no size and no grid line shows nothing: its cells are not walked (a table
        // of such lines would otherwise walk every cell it has).
        if (size + width > 0) out.push_back({index, start, size, width, align > 2 ? 0u : align});
        if (zones && (flags & YTL_SIZEABLE)) {
            const int32_t line = static_cast<int32_t>(std::min<int64_t>(at + size, YI_TCOORD));
            const int32_t after = std::min(line + width, YI_TCOORD);
            const YiTableRect zone = rows ? YiTableRect{area.box.left, line, area.box.right, after}
                                          : YiTableRect{line, area.box.top, after, area.box.bottom};
            state->zones[axis].push_back({zone, index});
        }
        at += size + width;
    }
    *end = static_cast<int32_t>(std::min<int64_t>(at, stop));
    return out;
}

// Only the lines that meet the clip box along the axis.
void itablepaintKeep(std::vector<ItablepaintLine>* lines, int32_t from, int32_t to) {
    std::erase_if(*lines, [&](const ItablepaintLine& l) {
        return l.start >= to || l.start + std::max(l.size + l.width, 1) <= from;
    });
}

// The colours and font of one cell, the selection swapped in.
void itablepaintLook(void* table, const YiTablePaintArea& area, const YTableCellEx& cell,
                     bool selected, YiTableCellPaint* out) {
    const YObjectPart& base = static_cast<YObjectRecord*>(table)->base;
    const PK_ID fgc = cell.fgc ? cell.fgc : base.fgc;
    const PK_ID bgc = cell.bgc ? cell.bgc : base.bgc;
    out->font = cell.font ? cell.font : area.headFont ? area.headFont : base.font;
    const PK_ID headFgc = area.header ? area.headFgc : 0;
    out->fgc = selected ? bgc : headFgc ? headFgc : fgc;
    out->bgc = selected ? (headFgc ? headFgc : fgc) : bgc;
}

void itablepaintSelected(YiTableState* state, uint16_t row, uint16_t col) {
    if (!state->selRow[0]) {
        state->selRow[0] = state->selRow[1] = row;
        state->selCol[0] = state->selCol[1] = col;
        return;
    }
    state->selRow[0] = std::min(state->selRow[0], row);
    state->selRow[1] = std::max(state->selRow[1], row);
    state->selCol[0] = std::min(state->selCol[0], col);
    state->selCol[1] = std::max(state->selCol[1], col);
}

// The grid lines of the lines kept: the lines of a region are continuous, so each row's line
// runs once across all the columns kept and each column's line once down all the rows kept.
void itablepaintGrid(const YiTableRect& box, const std::vector<ItablepaintLine>& rows,
                     const std::vector<ItablepaintLine>& cols, const YiTablePainter& painter) {
    if (rows.empty() || cols.empty()) return;
    const auto end = [](const ItablepaintLine& l) { return l.start + l.size + l.width; };
    const int32_t left = cols.front().start, right = end(cols.back());
    const int32_t top = rows.front().start, bottom = end(rows.back());
    const auto draw = [&](const YiTableRect& line) {
        const YiTableRect cut = itablepaintCut(line, box);
        if (!itablepaintEmpty(cut)) painter.grid(painter.ctx, cut);
    };
    for (const ItablepaintLine& row : rows) draw({left, row.start + row.size, right, end(row)});
    for (const ItablepaintLine& col : cols) draw({col.start + col.size, top, end(col), bottom});
}

// One cell without its grid lines.
void itablepaintCell(void* table, YiTableState* state, const YiTablePaintArea& area,
                     const ItablepaintLine& row, const ItablepaintLine& col, bool live,
                     YTableCursor* cursor, const YiTablePainter& painter) {
    const YiTableRect& box = area.box;
    const int32_t x = col.start, y = row.start;
    YiTableCellPaint cell{};
    cell.rect = {x, y, x + col.size, y + row.size};
    if (area.shadow) {
        cell.rect.right = std::max(cell.rect.left, cell.rect.right - 4);
        cell.rect.bottom = std::max(cell.rect.top, cell.rect.bottom - 4);
    }
    cell.rect = itablepaintCut(cell.rect, box);
    if (itablepaintEmpty(cell.rect)) return;
    YTableLookupCell(&YTablefieldPartOf(table)->store, row.index, col.index, cursor);
    cell.selected = YiTableShownSelected(table, row.index, col.index);
    if (cell.selected) itablepaintSelected(state, row.index, col.index);
    itablepaintLook(table, area, *cursor->ext, cell.selected, &cell);
    cell.sunken = live && (YTablefieldPartOf(table)->flags & YTF_FIELDSHADOW_VALUE) &&
                  YiTableFocusable(table, row.index, col.index);
    cell.shadow = area.shadow;
    cell.header = area.header;
    cell.grayed = !live;
    cell.align = col.align;
    cell.valign = row.align;
    cell.text = YiTableCellText(table, row.index, col.index);
    YiTableRect inside = cell.rect;
    if (cell.sunken) inside = {inside.left + 2, inside.top + 2, inside.right, inside.bottom};
    // One line the painter aligns in the room itself; only a text of several lines is measured.
    cell.singleLine = !std::strpbrk(cell.text, "\r\n");
    if (cell.singleLine) {
        cell.textRect = inside;
    } else {
        const uint32_t size = YiTableSide().textSize(table, cell.font, cell.text);
        cell.textRect = YiTableTextRect(inside, static_cast<int32_t>(size & 0xFFFF),
                                        static_cast<int32_t>(size >> 16), row.align, col.align);
    }
    painter.cell(painter.ctx, cell);
}

// The four regions with the lines each shows and the look of their cells.
std::vector<YiTablePaintArea> itablepaintAreas(void* table, const YiTableState* state) {
    const YTablefieldPart& p = *YTablefieldPartOf(table);
    const YTableAxis& rows = p.store.axis[YI_TROWS];
    const YTableAxis& cols = p.store.axis[YI_TCOLS];
    YiTableLines r(table, YI_TROWS), c(table, YI_TCOLS);
    const uint16_t rh[2] = {1, r.header}, ch[2] = {1, c.header};
    // No data lines (all are header lines): an empty range.
    const auto data = [](const YiTableLines& l) {
        return l.first > l.count ? std::array<uint16_t, 2>{1, 0}
                                 : std::array<uint16_t, 2>{static_cast<uint16_t>(l.first), l.count};
    };
    const std::array<uint16_t, 2> rdArr = data(r), cdArr = data(c);
    const uint16_t* rd = rdArr.data();
    const uint16_t* cd = cdArr.data();
    const bool rowShadow = rows.flags & YTAF_HEADSHADOW, colShadow = cols.flags & YTAF_HEADSHADOW;
    const YTableAxis& cornerAxis = p.store.direction == 1 ? cols : rows;
    std::vector<YiTablePaintArea> out;
    const auto add = [&](const YiTableRect& box, const uint16_t* rs, const uint16_t* cs,
                         bool header, bool shadow, const YTableAxis* look, bool rz, bool cz) {
        YiTablePaintArea a{box,
                           {rs[0], rs[1]},
                           {cs[0], cs[1]},
                           header,
                           shadow,
                           look ? look->headFont : 0,
                           look ? look->headFgc : 0,
                           rz,
                           cz};
        out.push_back(a);
    };
    if (r.headShown && c.headShown)
        add(state->corner, rh, ch, true, (cornerAxis.flags & YTAF_HEADSHADOW) != 0, &cornerAxis,
            false, false);
    if (r.headShown) add(state->headRows, rh, cd, true, rowShadow, &rows, true, false);
    if (c.headShown) add(state->headCols, rd, ch, true, colShadow, &cols, false, true);
    add(state->data, rd, cd, false, false, nullptr, true, true);
    return out;
}
} // namespace

void YiTablePaintRegion(void* table, YiTableState* state, const YiTablePaintArea& area,
                        const YiTableRect& clip, const YiTablePainter& painter) {
    if (!state) return YiTableAssert("itable", __LINE__);
    int32_t rowEnd = 0, colEnd = 0;
    std::vector<ItablepaintLine> rows = itablepaintLines(table, state, area, YI_TROWS, &rowEnd);
    std::vector<ItablepaintLine> cols = itablepaintLines(table, state, area, YI_TCOLS, &colEnd);
    if (itablepaintEmpty(area.box) || !itablepaintMeets(area.box, clip)) return;
    itablepaintKeep(&rows, clip.top, clip.bottom);
    itablepaintKeep(&cols, clip.left, clip.right);
    itablepaintGrid(area.box, rows, cols, painter);
    YTableCursor cursor{};
    const bool live = YiTableReallySensitive(table);
    for (const ItablepaintLine& row : rows)
        for (const ItablepaintLine& col : cols)
            itablepaintCell(table, state, area, row, col, live, &cursor, painter);
    const YiTableRect& b = area.box;
    const YiTableRect right{colEnd, b.top, b.right, rowEnd};
    const YiTableRect below{b.left, rowEnd, b.right, b.bottom};
    for (const YiTableRect& rest : {right, below}) {
        const YiTableRect cut = itablepaintCut(rest, clip);
        if (!itablepaintEmpty(cut)) painter.empty(painter.ctx, cut);
    }
}

void YiTablePaint(void* table, YiTableState* state, const YiTableRect& clip,
                  const YiTablePainter& painter) {
    if (!state) return YiTableAssert("itable", __LINE__);
    // Zones are rebuilt for every line shown, inside the clip box or not: a partial paint
    // leaves the lines outside it sizeable.
    for (auto& zones : state->zones) zones.clear();
    for (const YiTablePaintArea& area : itablepaintAreas(table, state))
        YiTablePaintRegion(table, state, area, clip, painter);
    state->flags &= ~uint16_t{YITS_CELLDRAWN};
    YiTableToggleFocus(table, state);
}

YiTableRect YiTableTextRect(const YiTableRect& cell, int32_t w, int32_t h, unsigned rowAlign,
                            unsigned colAlign) {
    const int32_t width = cell.right - cell.left, height = cell.bottom - cell.top;
    int32_t x = cell.left, y = cell.top;
    if (colAlign == 1) x += (width - w) / 2;
    if (colAlign == 2) x = cell.right - w;
    if (rowAlign == 1) y += (height - h) / 2;
    if (rowAlign == 2) y = cell.bottom - h;
    return {x, y, x + w, y + h};
}

void YiTableToggleFocus(void* table, YiTableState* state) {
    if (!state) return YiTableAssert("itable", __LINE__);
    const bool focus = (state->flags & YITS_FOCUS) != 0;
    const bool frameDrawn = (state->flags & YITS_FRAMEDRAWN) != 0;
    const bool cellDrawn = (state->flags & YITS_CELLDRAWN) != 0;
    // Without a focus cell no highlight is wanted (taking it away before the focus cell
    // moves clears the cell for a moment).
    const YTablefieldPart& p = *YTablefieldPartOf(table);
    const uint16_t row = p.store.axis[YI_TROWS].focus, col = p.store.axis[YI_TCOLS].focus;
    bool cellWanted = focus && row && col;
    // Measured only when it is to be drawn: an erase goes where it was drawn.
    if (cellWanted && !cellDrawn)
        cellWanted = YiTableCellRect(table, state, row, col, &state->focusRect, nullptr,
                                     YI_TCR_CLIP | YI_TCR_QUIET);
    const bool frame = focus != frameDrawn, cell = cellWanted != cellDrawn;
    if (!frame && !cell) return;
    YiTableSide().toggleFocus(table, state, frame, cell);
    if (frame) state->flags ^= YITS_FRAMEDRAWN;
    if (cell) state->flags ^= YITS_CELLDRAWN;
}
