// Table fields: the attributes that vectors take, the ranges that sets and gets address
// (with the void last index of a set and the cut it makes), the records inside a range, and
// what every set does before and after its values are stored.
#include <algorithm>
#include <cstdint>

#include "file/error.h"
#include "object/core/enums.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablefield.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {

namespace {

// Looked up with a linear scan by attrInfo; an attribute not listed gets null. The entries marked
// `field` are counted after the header lines.
constexpr AttrInfo kAttrs[] = {
    {YA_sensitive, Dim::Cells, false, false, DT_boolean},
    {YA_active, Dim::Cells, false, false, DT_boolean},
    {YA_content, Dim::Cells, false, false, DT_string},
    {YA_field, Dim::Cells, false, true, DT_string},
    {YA_fieldactive, Dim::Cells, false, true, DT_boolean},
    {YA_contentvec, Dim::Cells, false, false, DT_anyvalue},
    {YA_userdata, Dim::Cells, true, false, DT_anyvalue},
    {YA_bgc, Dim::Cells, true, false, DT_color},
    {YA_fgc, Dim::Cells, true, false, DT_color},
    {YA_font, Dim::Cells, true, false, DT_font},
    {YA_maxchars, Dim::Cells, true, false, DT_integer},
    {YA_format, Dim::Cells, true, false, DT_object},
    {YA_rowheight, Dim::Rows, false, false, DT_integer},
    {YA_rowlinewidth, Dim::Rows, false, false, DT_integer},
    {YA_rowalignment, Dim::Rows, false, false, DT_integer},
    {YA_rowvisible, Dim::Rows, false, false, DT_boolean},
    {YA_rowsizeable, Dim::Rows, false, false, DT_boolean},
    {YA_colwidth, Dim::Cols, false, false, DT_integer},
    {YA_collinewidth, Dim::Cols, false, false, DT_integer},
    {YA_colalignment, Dim::Cols, false, false, DT_integer},
    {YA_colvisible, Dim::Cols, false, false, DT_boolean},
    {YA_colsizeable, Dim::Cols, false, false, DT_boolean},
};

// A line index of a run of lines: an integer, or the matching half of an index value.
bool lineIndex(const YValue& v, Dim d, int32_t* out) {
    // With an index value, rows take its first half and columns its second.
    if (v.type == DT_integer)
        *out = v.v.i;
    else if (v.type == DT_index)
        *out = d == Dim::Rows ? v.v.idx.first : v.v.idx.second;
    else
        return false;
    return true;
}

// The void last index of a cell set: the rest of the table along the other axis, as many
// lines as the values fill; 0 after IndexRange (a first index past the last line).
bool voidLast(const Tab& t, unsigned n, Rect* r) {
    // The values fill whole lines across the other axis. Example, direction 1 with 10 columns:
    // first [2, 3] and 16 values give width 8, c1 10, r1 3; with 5 rows the rows are cut to 3.
    const YTableStore& s = t.store();
    const bool byRows = s.direction != 2;
    const int32_t across = byRows ? s.axis[YTA_COLS].count : s.axis[YTA_ROWS].count;
    const int32_t from = byRows ? r->c0 : r->r0;
    const int32_t width = across - from + 1;
    // Width is 0 or less when the first index lies past the last line across.
    if (width <= 0) return Y_RAISE(YE_IndexRange, 0);
    // The integer division drops a partial line; the cell count check in setRange then raises for
    // it.
    const int32_t along = (byRows ? r->r0 : r->c0) + static_cast<int32_t>(n / width) - 1;
    const int32_t count = byRows ? s.axis[YTA_ROWS].count : s.axis[YTA_COLS].count;
    (byRows ? r->c1 : r->r1) = across;
    (byRows ? r->r1 : r->c1) = along;
    // A set that ends before the last line cuts the count to its last line (finishSet applies the
    // cut).
    if (along < count) (byRows ? r->cutRows : r->cutCols) = along;
    return true;
}

bool cellSetRange(const Tab& t, const AttrInfo& a, const YValue& first, const YValue& last,
                  unsigned n, Rect* r) {
    // Field attributes count after the headers, so a void first index starts on the first data
    // cell.
    const int32_t hr = a.field ? t.axis(YTA_ROWS).header : 0;
    const int32_t hc = a.field ? t.axis(YTA_COLS).header : 0;
    if (first.type == DT_void) {
        r->r0 = 1 + hr, r->c0 = 1 + hc;
    } else if (first.type == DT_index) {
        r->r0 = first.v.idx.first, r->c0 = first.v.idx.second;
        // Both corners of a field range must pass YTableDataCell.
        if (a.field && !YTableDataCell(&t.store(), &r->r0, &r->c0))
            return Y_RAISE(YE_IndexRange, 0);
    } else {
        return Y_RAISE(YE_IndexType, 0);
    }
    if (last.type == DT_index) {
        r->r1 = last.v.idx.first, r->c1 = last.v.idx.second;
        if (a.field && !YTableDataCell(&t.store(), &r->r1, &r->c1))
            return Y_RAISE(YE_IndexRange, 0);
        return true;
    }
    if (last.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    return voidLast(t, n, r);
}

bool lineSetRange(const Tab& t, const AttrInfo& a, const YValue& first, const YValue& last,
                  unsigned n, Rect* r) {
    const int axis = a.dim == Dim::Rows ? YTA_ROWS : YTA_COLS;
    YValue from = first;
    YRangeSpan s;
    if (!YRangeIndexes(kModule, &from, last, n, t.axis(axis).count, false, &s)) return false;
    r->r0 = static_cast<int32_t>(s.from);
    // Summed wide: a first index far outside the lines stays far outside.
    r->r1 = static_cast<int32_t>(std::clamp<int64_t>(s.to, INT32_MIN, INT32_MAX));
    // A cut from the span is recorded on the line's own axis for finishSet.
    if (s.cut) (axis == YTA_ROWS ? r->cutRows : r->cutCols) = r->r1;
    // Lines are a single column of values.
    r->c0 = r->c1 = 1;
    return true;
}

} // namespace

const AttrInfo* attrInfo(PK_Attribute attr) {
    for (const AttrInfo& a : kAttrs)
        if (a.attr == attr) return &a;
    return nullptr;
}

bool setRange(const Tab& t, const AttrInfo& a, YValue first, YValue last, unsigned n, Rect* r) {
    const bool ok = a.dim == Dim::Cells ? cellSetRange(t, a, first, last, n, r)
                                        : lineSetRange(t, a, first, last, n, r);
    if (!ok) return false;
    // For line attributes `rows` takes that axis's count and there is one column.
    int32_t rows = t.axis(YTA_ROWS).count, cols = t.axis(YTA_COLS).count;
    if (a.dim == Dim::Cols) rows = cols;
    if (a.dim != Dim::Cells) cols = 1;
    // A set may begin one past the last line, which grows the table: with 10 rows, rows 11..12
    // pass, 12..12 does not; the corners must span exactly n cells.
    if (r->r0 < 0 || r->c0 < 0 || r->r0 > r->r1 || r->c0 > r->c1 || r->r0 > rows + 1 ||
        r->c0 > cols + 1 || r->r1 > static_cast<int32_t>(kMaxLines) ||
        r->c1 > static_cast<int32_t>(kMaxLines) || r->cells() != n)
        return Y_RAISE(YE_IndexRange, 0);
    return true;
}

bool getRange(const Tab& t, const AttrInfo& a, const YValue& first, const YValue& last, Rect* r,
              bool voids) {
    const int32_t low = a.field ? 1 : 0;
    const int32_t hr = a.field ? t.axis(YTA_ROWS).header : 0;
    const int32_t hc = a.field ? t.axis(YTA_COLS).header : 0;
    int32_t rows = t.axis(YTA_ROWS).count, cols = t.axis(YTA_COLS).count;
    if (a.dim == Dim::Cols) rows = cols;
    if (a.dim != Dim::Cells) cols = 1;
    r->r0 = r->c0 = 1;
    // Without indexes the range is every data line, the headers excluded.
    r->r1 = rows - hr, r->c1 = cols - hc;
    const bool firstVoid = voids && first.type == DT_void;
    const bool lastVoid = voids && last.type == DT_void;
    if (a.dim == Dim::Cells) {
        if ((!firstVoid && first.type != DT_index) || (!lastVoid && last.type != DT_index))
            return Y_RAISE(YE_IndexType, 0);
        if (!firstVoid) r->r0 = first.v.idx.first, r->c0 = first.v.idx.second;
        if (!lastVoid) r->r1 = last.v.idx.first, r->c1 = last.v.idx.second;
    } else if ((!firstVoid && !lineIndex(first, a.dim, &r->r0)) ||
               (!lastVoid && !lineIndex(last, a.dim, &r->r1))) {
        return Y_RAISE(YE_IndexType, 0);
    }
    if (r->r0 < low || r->c0 < low || r->r0 > r->r1 || r->c0 > r->c1)
        return Y_RAISE(YE_IndexRange, 0);
    // Example: with 1 header row, a field get of row 1 reads stored row 2.
    r->r0 += hr, r->r1 += hr, r->c0 += hc, r->c1 += hc; // counted after the headers
    if (r->r1 > rows || r->c1 > cols) return Y_RAISE(YE_IndexRange, 0);
    return true;
}

YTableCell* ownCell(YTableStore* t, unsigned row, unsigned col) {
    YTableRow* r = &t->defaults;
    if (row) {
        r = YTableFindRow(static_cast<uint16_t>(row), t->rows, t->rowCount);
        if (!r || r->row != row) return nullptr;
    }
    // Column 0 is the row's default record, which may be null.
    if (!col) return r->rowDef;
    YTableCell* c = YTableRowExtended(r)
                        ? YTableFindCellEx(static_cast<uint16_t>(col),
                                           static_cast<YTableCellEx*>(r->cells), r->count)
                        : YTableFindCell(static_cast<uint16_t>(col),
                                         static_cast<YTableCell*>(r->cells), r->count);
    // Only a record of that exact cell is returned; a cell without one gives null.
    return c && c->col == col ? c : nullptr;
}

YTableCell* ownCell(YTableStore* t, unsigned row, unsigned col, CellWalk* w) {
    // Default records bypass the walk and use the plain lookup.
    if (!row || !col) return ownCell(t, row, col);
    return w->own(t, static_cast<uint16_t>(row), static_cast<uint16_t>(col));
}

Counts countsOf(const Tab& t) {
    return {t.axis(YTA_ROWS).count, t.axis(YTA_COLS).count};
}

void raiseCounts(const Tab& t, const Rect& r, bool lines) {
    // For line sets only the rows slot is looked at; columns get 0 and never rise. Counts are only
    // raised, never lowered.
    const int32_t last[2] = {r.r1, lines ? 0 : r.c1};
    for (int a : {YTA_ROWS, YTA_COLS}) {
        YTableAxis& x = t.axis(a);
        if (last[a] <= x.count) continue;
        x.count = static_cast<uint16_t>(last[a]);
        x.defaults &= ~YTAD_COUNT;
    }
}

void finishSet(const Tab& t, YMessage* msg, const Rect& r, const Counts& before, bool defaults) {
    const int32_t cut[2] = {r.cutRows, r.cutCols};
    for (int a : {YTA_ROWS, YTA_COLS}) {
        // Cuts come first so the truncation below drops the records past the new counts.
        if (!cut[a]) continue;
        t.axis(a).count = static_cast<uint16_t>(cut[a]);
        t.axis(a).defaults &= ~YTAD_COUNT;
        YTableClampAxis(msg, a);
    }
    if (r.cutRows || r.cutCols) YTableTruncate(t.object);
    for (YTableAxis& x : t.store().axis) {
        // A first line past the count is brought back onto the last line.
        if (x.first <= x.count) continue;
        x.first = x.count;
        x.defaults &= ~YTAD_FIRST;
    }
    if (defaults) YTableApplyDefaults(&t.store());
    // Counts are queued only when they differ from those taken before the set.
    if (t.axis(YTA_ROWS).count != before.rows) queue(t, YA_rowcount);
    if (t.axis(YTA_COLS).count != before.cols) queue(t, YA_colcount);
}

void undoSet(const Tab& t, const Counts& before) {
    // Only the counts are restored; the truncation drops the records beyond them.
    t.axis(YTA_ROWS).count = before.rows;
    t.axis(YTA_COLS).count = before.cols;
    YTableTruncate(t.object);
}

} // namespace ytable::vec
