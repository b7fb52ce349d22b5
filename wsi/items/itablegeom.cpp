// Geometry of table windows: the raster, line sizes, the four regions and the scroll bars of
// the layout, cell rectangles, the lines that fit in the data region, the scroll bar ranges and
// the preferred size. Line sizes are summed in 64 bits and every coordinate handed out is
// clamped to the range the screen takes, so a table of 65,535 lines lays out like a small one.
#include <algorithm>

#include "object/items/tablefield.h"
#include "object/visual/objbase.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/items/itable.h"
#include "wsi/visual/iplain.h"

namespace {
// Narrowing through a clamp to ±YI_TCOORD keeps 64-bit sums of many line sizes from wrapping when
// they are stored as 32-bit coordinates.
int32_t itablegeomCoord(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, -YI_TCOORD, YI_TCOORD));
}

YTablefieldPart& itablegeomPart(void* table) {
    return *YTablefieldPartOf(table);
}

uint32_t itablegeomObjectFlags(void* table) {
    return static_cast<YObjectRecord*>(table)->base.flags;
}

// Tests a bit of the tablefield part's own flags (YTF_…), not the object record's flags.
bool itablegeomSet(void* table, uint32_t bit) {
    return (itablegeomPart(table).flags & bit) != 0;
}

// The start and end of the region a line of an axis is drawn in: the header lines' region up
// to the data region, or the data region.
void itablegeomRegion(const YiTableState* state, int axis, bool header, int32_t* from,
                      int32_t* to) {
    if (axis == YI_TROWS) {
        *from = header ? state->frame.top : state->data.top;
        *to = header ? state->data.top : state->data.bottom;
    } else {
        *from = header ? state->frame.left : state->data.left;
        *to = header ? state->data.left : state->data.right;
    }
}

// Where line `index` lies along its axis: false when it is not shown. With YI_TCR_ORIGIN a
// line outside the visible ones starts at the data origin; with YI_TCR_CLIP one running past
// its region's end is cut there.
bool itablegeomPlace(void* table, const YiTableState* state, int axis, uint16_t index,
                     unsigned flags, int32_t* from, int32_t* to) {
    YiTableLines lines(table, axis);
    // Index 0 and indexes past the count are refused silently; only a hidden line inside the range
    // can assert.
    if (!index || index > lines.count) return false;
    if (!lines.visible(index)) {
        if (!(flags & YI_TCR_QUIET)) YiTableAssert("itable", __LINE__);
        return false;
    }
    const bool header = index <= lines.header;
    if (header && !lines.headShown) return false;
    int32_t start = 0, end = 0;
    itablegeomRegion(state, axis, header, &start, &end);
    const int32_t size = lines.size(index);
    const uint32_t base = header ? 1u : lines.first;
    int64_t at = start;
    // The offset is the summed room (size plus line width, hidden lines adding 0) of lines
    // base..index-1; e.g. base 5, index 7, rooms 20 and 22 give start + 42. A line before base
    // keeps at = start and is caught below.
    if (index >= base) at += lines.span(base, index - 1u, end - start);
    // Outside the visible lines, or running past the region's end unless that is cut.
    if (index < base || at >= end || (at + size > end && !(flags & YI_TCR_CLIP))) {
        // With YI_TCR_ORIGIN even a header line that fell outside is moved to the data region's
        // start, and `end` becomes the data region's end.
        if (!(flags & YI_TCR_ORIGIN)) return false;
        itablegeomRegion(state, axis, false, &start, &end);
        at = start;
    }
    // The line's far edge is at + size without its line width; only YI_TCR_CLIP cuts it at the
    // region's end.
    const int64_t stop = at + size;
    *from = itablegeomCoord(at);
    *to = itablegeomCoord(flags & YI_TCR_CLIP ? std::min<int64_t>(stop, end) : stop);
    return true;
}

// Whether the data lines of an axis fit between `from` and `to`: never when the axis's bar is
// not optional (it is always shown).
bool itablegeomFits(void* table, int axis, uint32_t optional, int32_t from, int32_t to) {
    // A false result means the bar is needed, so a bar that is not optional is always laid out.
    if (!itablegeomSet(table, optional)) return false;
    YiTableLines lines(table, axis);
    // With no data lines there is nothing to fit.
    if (lines.count <= lines.header) return true;
    const int64_t room = static_cast<int64_t>(to) - from;
    // span stops summing soon after it passes `room`, so the comparison holds only if the whole
    // run of data lines fits.
    return lines.span(lines.header + 1u, lines.count, room) <= room;
}

// Total extent of the shown header lines of an axis, at most `limit`.
int64_t itablegeomHeaderExtent(void* table, int axis, int64_t limit) {
    YiTableLines lines(table, axis);
    // With the headers hidden or with no header lines, the headers take no room.
    if (!lines.headShown || !lines.header) return 0;
    return std::min(lines.span(1, lines.header, limit), limit);
}

// The hidden lines from .. to (inclusive).
int itablegeomHidden(YiTableLines& lines, uint32_t from, uint32_t to) {
    int hidden = 0;
    // The loop also stops at the count, so a range running past the last line counts only the
    // lines that exist; from > to counts nothing.
    for (uint32_t k = from; k <= to && k <= lines.count; ++k)
        if (!lines.visible(static_cast<uint16_t>(k))) ++hidden;
    return hidden;
}

// The bar position of line `index`: the index lowered by the hidden lines before it, counted
// from the nearer end (the count's position is kept in `barMax`).
int itablegeomRank(YiTableLines& lines, const YiTableState* state, int axis, uint16_t index) {
    // At or past the last line the position is counted back from barMax, so the last line itself
    // maps to barMax.
    if (index >= lines.count) return state->barMax[axis] - (index - lines.count);
    if (index - 1 <= lines.count - index) return index - itablegeomHidden(lines, 1, index - 1u);
    return state->barMax[axis] - (lines.count - index) +
           itablegeomHidden(lines, index, lines.count - 1u);
}
} // namespace

YiTableLines::YiTableLines(void* table, int axisNo) {
    YTablefieldPart& p = itablegeomPart(table);
    axis = &p.store.axis[axisNo];
    count = axis->count;
    // The header count is capped at the line count, so a larger stored value never names lines
    // past the end.
    header = std::min(axis->header, count);
    // The scroll origin is never a header line.
    first = std::max<uint32_t>(axis->first, header + 1u);
    headShown = (axis->flags & YTAF_HEADVISIBLE) != 0;
    const auto& plain = static_cast<YPlainRecord*>(table)->plain;
    // In raster mode, line sizes are in raster units instead of pixels.
    raster_ = (plain.flags & YPL_SIZERASTER_VALUE) != 0;
    unit_ = extra_ = 0;
    if (!raster_) return;
    const uint32_t r = YiTableRaster(table);
    // Rows take the high 16 bits of the packed raster and columns take the low 16.
    unit_ = static_cast<int32_t>(axisNo == YI_TROWS ? r >> 16 : r & 0xFFFF);
    // Each shadow adds 4 pixels to every line: 4 for the field shadow, 4 if either axis has a
    // header shadow, 8 at most.
    if (p.flags & YTF_FIELDSHADOW_VALUE) extra_ += 4;
    if ((p.store.axis[YI_TROWS].flags | p.store.axis[YI_TCOLS].flags) & YTAF_HEADSHADOW)
        extra_ += 4;
}

const YTableLine* YiTableLines::line(uint16_t index) {
    if (index > count) return nullptr;
    // The lookup writes into the member cursor, so each call replaces the result of the one
    // before.
    YTableLookupRowCol(axis, index, &cursor_);
    return cursor_.line;
}

uint32_t YiTableLines::flags(uint16_t index) {
    const YTableLine* l = line(index);
    // A line past the end reads as flags 0 and so as hidden.
    return l ? l->flags : 0;
}

bool YiTableLines::visible(uint16_t index) {
    return (flags(index) & YTL_VISIBLE) != 0;
}

int32_t YiTableLines::size(uint16_t index) {
    const YTableLine* l = line(index);
    if (!l) return 0;
    // In raster mode: size 2, unit 16, extra 4 gives 36 pixels; otherwise the stored size is the
    // pixel size.
    const int64_t pixels = raster_ ? int64_t{l->size} * unit_ + extra_ : int64_t{l->size};
    return itablegeomCoord(pixels);
}

int32_t YiTableLines::room(uint16_t index) {
    const YTableLine* l = line(index);
    // Hidden lines take no room; a visible one takes its size plus its lineWidth, e.g. 36 + 1 =
    // 37.
    if (!l || !(l->flags & YTL_VISIBLE)) return 0;
    return size(index) + l->lineWidth;
}

int64_t YiTableLines::span(uint32_t from, uint32_t to, int64_t limit) {
    int64_t sum = 0;
    // The loop ends at the count and once the sum exceeds `limit`, so the result can pass the
    // limit by at most one line's room; callers compare against it or cap it.
    for (uint32_t k = std::max(from, 1u); k <= to && k <= count && sum <= limit; ++k)
        sum += room(static_cast<uint16_t>(k));
    return sum;
}

uint32_t YiTableRaster(void* table) {
    const YTablefieldPart& p = itablegeomPart(table);
    // The order is the own reference font's size, then both own raster values, then the parent's
    // font size or raster.
    if (p.reffont) return static_cast<uint32_t>(YiInqval(p.reffont, YA_Size, 0x10001));
    if (p.xraster && p.yraster) return static_cast<uint32_t>(YiPackSize(p.xraster, p.yraster));
    uint32_t inherited = 0;
    if (const PK_ID parent = static_cast<YObjectRecord*>(table)->base.parent) {
        const auto font = static_cast<PK_ID>(YiInqval(parent, YA_reffont, 0));
        inherited = static_cast<uint32_t>(font ? YiInqval(font, YA_Size, 0x10001)
                                               : YiInqval(parent, YA_Raster, 0));
    }
    // A nonzero own xraster or yraster overrides its half of the inherited value: width from the
    // low 16 bits, height from the high.
    const int width = p.xraster ? p.xraster : static_cast<int>(inherited & 0xFFFF);
    const int height = p.yraster ? p.yraster : static_cast<int>(inherited >> 16);
    return static_cast<uint32_t>(YiPackSize(width, height));
}

int32_t YiTableLineSize(void* table, int axis, uint16_t index) {
    // Each call builds a fresh YiTableLines, and with it a fresh raster lookup.
    return YiTableLines(table, axis).size(index);
}

int32_t YiTableLineRoom(void* table, int axis, uint16_t index) {
    return YiTableLines(table, axis).room(index);
}

bool YiTableSensitive(void* table) {
    return (itablegeomObjectFlags(table) & YOB_SENSITIVE_VALUE) != 0;
}

bool YiTableReallySensitive(void* table) {
    return (itablegeomObjectFlags(table) & YOB_REAL_SENSITIVE) != 0;
}

int32_t YiTableFrameWidth(void* table) {
    const int32_t border = itablegeomPart(table).borderwidth;
    // The frame is at least 3 pixels on a sensitive table and 1 otherwise; a wider border wins,
    // e.g. border 2 on a sensitive table gives 3.
    return std::max(border, YiTableSensitive(table) ? 3 : 1);
}

// The span covers the data region only; header lines lie before `from`.
void YiTableDataSpan(const YiTableState* state, int axis, int32_t* from, int32_t* to) {
    itablegeomRegion(state, axis, false, from, to);
}

void YiTableLayout(void* table, YiTableState* state, int32_t width, int32_t height) {
    // With no state the call asserts and lays out nothing.
    if (!state) return YiTableAssert("itable", __LINE__);
    // Passing -1 for both sizes keeps the stored client rectangle; any other pair replaces it at
    // the origin, with negative sizes taken as 0.
    if (width != -1 || height != -1)
        state->client = {0, 0, itablegeomCoord(std::max(width, 0)),
                         itablegeomCoord(std::max(height, 0))};
    const YiTableRect& c = state->client;
    const int32_t f = YiTableFrameWidth(table);
    // The frame is inset by the frame width on each side but never inverted: on a window narrower
    // than 2f the right edge stays at the left edge.
    YiTableRect fr{c.left + f, c.top + f, std::max(c.left + f, c.right - f),
                   std::max(c.top + f, c.bottom - f)};
    const int64_t rowsH = itablegeomHeaderExtent(table, YI_TROWS, YI_TCOORD);
    const int64_t colsW = itablegeomHeaderExtent(table, YI_TCOLS, YI_TCOORD);
    // Data rows start below the shown header rows and data columns right of the shown header
    // columns; each test asks whether the remaining data lines fit up to the given edge.
    const auto rowsFit = [&](int32_t bottom) {
        return itablegeomFits(table, YI_TROWS, YTF_VSB_VALUE, itablegeomCoord(fr.top + rowsH),
                              bottom);
    };
    const auto colsFit = [&](int32_t right) {
        return itablegeomFits(table, YI_TCOLS, YTF_HSB_VALUE, itablegeomCoord(fr.left + colsW),
                              right);
    };
    const YiTableSideOps& side = YiTableSide();
    const int32_t cx = side.metric(YI_TM_CXVSCROLL), cy = side.metric(YI_TM_CYHSCROLL);
    // The horizontal bar may take the room the rows needed to fit: then both bars show.
    const bool vShown = !rowsFit(fr.bottom) || (!colsFit(fr.right) && !rowsFit(fr.bottom - cy));
    if (vShown) fr.right = std::max(fr.left, fr.right - cx);
    // The horizontal bar is decided only after the vertical bar has narrowed the frame.
    const bool hShown = !colsFit(fr.right);
    if (hShown) fr.bottom = std::max(fr.top, fr.bottom - cy);
    state->frame = fr;

    // The data origin is where the header extents end, never past the frame.
    const int32_t xw = itablegeomCoord(std::min<int64_t>(fr.left + colsW, fr.right));
    const int32_t yh = itablegeomCoord(std::min<int64_t>(fr.top + rowsH, fr.bottom));
    // Rectangles are {left, top, right, bottom}: the corner where both headers meet, the top strip
    // of header rows, the left strip of header columns, and the data region.
    state->corner = {fr.left, fr.top, xw, yh};
    state->headRows = {xw, fr.top, fr.right, yh};
    state->headCols = {fr.left, yh, xw, fr.bottom};
    state->data = {xw, yh, fr.right, fr.bottom};
    // A hidden vertical bar is placed just right of the client area. When the header rows are
    // taller than the frame, the bar sits above the window at -cy..-1; otherwise it runs beside
    // the data region to one pixel below the frame.
    if (!vShown)
        state->vbar = {c.right + 1, yh, c.right + 1 + cx, fr.bottom + 1};
    else if (fr.top + rowsH > fr.bottom)
        state->vbar = {fr.right, -cy, fr.right + cx, -1};
    else
        state->vbar = {fr.right, yh, fr.right + cx, fr.bottom + 1};
    // A hidden horizontal bar is moved below the frame and its border.
    const int32_t hTop = hShown ? fr.bottom : fr.bottom + f + 1;
    state->hbar = {xw, hTop, fr.right + 1, hTop + cy};
}

bool YiTableCellRect(void* table, YiTableState* state, uint16_t row, uint16_t col, YiTableRect* out,
                     YiTableCellLook* look, unsigned flags) {
    if (!state || !out) {
        YiTableAssert("itable", __LINE__);
        return false;
    }
    YiTableRect r{};
    // The row is placed before the column; if either fails, `out` is left untouched. The flags are
    // passed to both.
    if (!itablegeomPlace(table, state, YI_TROWS, row, flags, &r.top, &r.bottom) ||
        !itablegeomPlace(table, state, YI_TCOLS, col, flags, &r.left, &r.right))
        return false;
    *out = r;
    // The look is read from the cell's extension record: font, foreground and background.
    if (look) {
        YTableCursor cursor{};
        YTableLookupCell(&itablegeomPart(table).store, row, col, &cursor);
        *look = {cursor.ext->font, cursor.ext->fgc, cursor.ext->bgc};
    }
    return true;
}

int YiTableFitLines(void* table, YiTableState* state, uint16_t line, bool forward, int axis,
                    bool store, bool countHidden) {
    if (!state) {
        YiTableAssert("itable", __LINE__);
        return 0;
    }
    YiTableLines lines(table, axis);
    // Header lines are never counted; the walk covers data lines only.
    const int32_t low = lines.header + 1;
    if (lines.count < low) return 0;
    line = static_cast<uint16_t>(std::clamp<int32_t>(line, low, lines.count));
    int32_t from = 0, to = 0;
    YiTableDataSpan(state, axis, &from, &to);
    const int64_t room = std::max(to - from, 0);
    // Hidden lines count only once a visible line after them fits, or the walk ends.
    int fit = 0, pending = 0;
    int64_t used = 0;
    uint16_t reached = line;
    const int step = forward ? 1 : -1;
    int32_t k = line;
    for (; k >= low && k <= lines.count; k += step) {
        const auto index = static_cast<uint16_t>(k);
        if (!lines.visible(index)) {
            pending += countHidden;
            continue;
        }
        const int32_t r = lines.room(index);
        // The first visible line always counts, even one larger than the region, so fit is never 0
        // while a visible line exists.
        if (used + r > room && fit) break;
        used += r;
        fit += 1 + pending;
        pending = 0;
        reached = index;
        if (used >= room) {
            k += step;
            break;
        }
    }
    // Hidden lines left after the last fitting line count only when the walk ran off an end.
    const bool ended = k < low || k > lines.count;
    if (ended) fit += pending;
    if (!store) return fit;
    // Walking backward, the lowest line reached becomes the first one shown.
    uint16_t first = forward ? line : reached;
    // Earlier lines are taken while each fits whole: with 70 used of 100, a line of room 25 is
    // taken and then one of 10 is not. Hidden lines add no room, so they are always taken, but
    // they count only with countHidden.
    if (forward && ended) {
        // The end was reached with room to spare: earlier lines fill it.
        for (int32_t j = line - 1; j >= low && used < room; --j) {
            const int32_t r = lines.room(static_cast<uint16_t>(j));
            if (used + r > room) break;
            used += r;
            first = static_cast<uint16_t>(j);
            fit += lines.visible(first) || countHidden;
        }
    }
    // The stored first line is the scroll origin later read by the constructor's `first`.
    itablegeomPart(table).store.axis[axis].first = first;
    return fit;
}

void YiTableSetBar(void* table, YiTableState* state, int axis) {
    if (!state) return YiTableAssert("itable", __LINE__);
    YiTableLines lines(table, axis);
    YTableAxis& a = itablegeomPart(table).store.axis[axis];
    const int m = lines.header + 1;
    int first = static_cast<int>(lines.first);
    // Walking back from the last line gives the first line of the last full page, here `last`,
    // never above the first data line.
    const int k = YiTableFitLines(table, state, lines.count, false, axis, false, true);
    const int last = std::max(lines.count - k + 1, m);
    // A scroll origin past that page is pulled back to it and stored, so the region is never left
    // part empty.
    if (last < first && last <= lines.count) {
        first = last;
        a.first = static_cast<uint16_t>(last);
    }
    const uint16_t range = axis == YI_TROWS ? YITS_ROWRANGE : YITS_COLRANGE;
    const uint16_t none = axis == YI_TROWS ? YITS_ROWSALL : YITS_COLSALL;
    // The bar range is worked out only while the range flag is clear, then kept in the state.
    if (!(state->flags & range)) {
        const int headHidden = itablegeomHidden(lines, 1, lines.header);
        const int hidden = headHidden + itablegeomHidden(lines, m, lines.count);
        state->barMin[axis] = static_cast<uint16_t>(std::min(m - headHidden, 0xFFFF));
        state->barMax[axis] = static_cast<uint16_t>(lines.count - hidden);
        if (lines.count && !lines.visible(lines.count)) ++state->barMax[axis];
        // The "all" flag is set only when no line is hidden; positions then skip the rank walk.
        state->flags = static_cast<uint16_t>((state->flags & ~none) | range | (hidden ? 0 : none));
    }
    const bool all = (state->flags & none) != 0;
    const auto at = [&](int index) {
        // Index − (count − barMax) is the index itself when nothing is hidden.
        if (all || index > lines.count) return index - (lines.count - state->barMax[axis]);
        return itablegeomRank(lines, state, axis, static_cast<uint16_t>(index));
    };
    const int minimum = state->barMin[axis];
    // The bar's end is the position of the last page's first line, at least the minimum and at
    // most 0xFFFF.
    const int end = std::min(std::max(at(last), minimum), 0xFFFF);
    const int position = std::clamp(at(first), minimum, std::max(end, minimum));
    unsigned arrows = YI_TBAR_DISABLED;
    // The bar is enabled only when its range is not empty; each arrow is blocked at its end.
    if (minimum < end) {
        arrows = YI_TBAR_BOTH;
        if (position <= minimum) arrows |= YI_TBAR_NOUP;
        if (position >= end) arrows |= YI_TBAR_NODOWN;
    }
    state->barPos[axis] = static_cast<uint16_t>(position);
    YiTableSide().setBar(state->bars[axis], minimum, end, position, arrows);
    // A forward refit from the clamped origin stores the first line, when data lines exist.
    if (lines.count >= m)
        YiTableFitLines(table, state, static_cast<uint16_t>(first), true, axis, true, false);
}

bool YiTableShownSelected(void* table, uint16_t row, uint16_t col) {
    YTablefieldPart& p = itablegeomPart(table);
    YTableStore& s = p.store;
    // Indexes past the count are never shown selected; index 0 is allowed in single style.
    if (row > s.axis[YI_TROWS].count || col > s.axis[YI_TCOLS].count) return false;
    if (p.selstyle != YEN_single) {
        // In other styles a cell's own YTC_ACTIVE flag decides; index 0 names no cell.
        if (!row || !col) return false;
        YTableCursor cursor{};
        YTableLookupCell(&s, row, col, &cursor);
        return (cursor.cell->flags & YTC_ACTIVE) != 0;
    }
    const uint16_t ar = s.axis[YI_TROWS].single, ac = s.axis[YI_TCOLS].single;
    // A zero single index matches any line of its axis, but at least one must be set. Single row 3
    // with column 0 marks every cell of row 3; both 0 mark none.
    return (ar == 0 || ar == row) && (ac == 0 || ac == col) && (ar || ac);
}

uint32_t YiTablePrefSize(void* table) {
    const YTablefieldPart& p = itablegeomPart(table);
    const YPlainPart& plain = static_cast<YPlainRecord*>(table)->plain;
    // The frame counts on both sides: twice the border, at least 6 on a sensitive table and 2
    // otherwise, twice YiTableFrameWidth's minimum.
    const int64_t frame = std::max(2 * p.borderwidth, YiTableSensitive(table) ? 6 : 2);
    const YiTableSideOps& side = YiTableSide();
    const auto extent = [&](int axis) {
        YiTableLines lines(table, axis);
        // Header lines add to the size only when they are shown.
        const uint32_t from = lines.headShown ? 1u : lines.header + 1u;
        return lines.span(from, lines.count);
    };
    int64_t width = frame + extent(YI_TCOLS), height = frame + extent(YI_TROWS);
    // Room for a bar is kept unless that bar is optional, its axis sizes automatically and no
    // fixed size is set.
    if (!(p.flags & YTF_VSB_VALUE) || !plain.yauto || plain.height)
        width += side.metric(YI_TM_CXVSCROLL);
    if (!(p.flags & YTF_HSB_VALUE) || !plain.xauto || plain.width)
        height += side.metric(YI_TM_CYHSCROLL);
    // Each side is capped at 0xFFFE before packing.
    return static_cast<uint32_t>(YiPackSize(static_cast<int>(std::min<int64_t>(width, 0xFFFE)),
                                            static_cast<int>(std::min<int64_t>(height, 0xFFFE))));
}
