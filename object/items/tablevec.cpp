// Table fields: a vector of one attribute set over a rectangle of cells or a run of rows or
// columns. Element datatypes are checked first; a single value the store refuses is reported
// and the others are stored.
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablecellvalue.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {
namespace {

// True for a value of exactly `type`, or for an object instance whose class record is `cls`.
bool objectOf(const YValue& v, PK_Type type, const YClassRecord* cls) {
    if (v.type == type) return true;
    return v.type >= DT_instance && v.type <= DT_lastobject && v.v.id &&
           YObjectClass(v.v.id) == cls;
}

// Whether an element has the attribute's datatype (checked before the range is read).
bool fits(const AttrInfo& a, const YValue& v) {
    // Text attributes take strings, texts or pending values. Format also takes a format object,
    // and colours and fonts take their own objects. Userdata takes anything. Every other attribute
    // needs the exact element type.
    switch (a.attr) {
    case YA_content:
    case YA_field: return v.type == DT_string || v.type == DT_text || v.type == DT_pending;
    case YA_format:
        return v.type == DT_string || v.type == DT_text || objectOf(v, DT_format, &YFormatClassRec);
    case YA_bgc:
    case YA_fgc: return objectOf(v, DT_color, &YColorClassRec);
    case YA_font: return objectOf(v, DT_font, &YFontClassRec);
    case YA_userdata: return true;
    default: return v.type == a.element;
    }
}

// Each message form takes the value and a row and column; attributes without their own form use
// the content one.
const char* formOf(PK_Attribute attr) {
    switch (attr) {
    case YA_bgc: return "invalid value $V for .bgc[%d,%d]";
    case YA_fgc: return "invalid value $V for .fgc[%d,%d]";
    case YA_font: return "invalid value $V for .font[%d,%d]";
    case YA_format: return "invalid value $V for .format[%d,%d]";
    default: return "invalid value $V for .content[%d,%d]";
    }
}

// An extended value through the cell attribute's own checks and store.
void storeExtended(const Tab& t, PK_Attribute attr, YValue v, int row, int col) {
    // The value goes through the cell attribute's own conversion first. If that refuses it, the
    // refusal is reported and the cell is left as it was. Otherwise it is stored into the cell's
    // own record.
    YTableCursor cur{};
    YTableLookupCell(&t.store(), static_cast<uint16_t>(row), static_cast<uint16_t>(col), &cur);
    ytcell::NewValue nv;
    if (!ytcell::makeValue(t.object, &cur, attr, &v, &nv)) {
        YReport('E', formOf(attr), &v, row, col);
        return;
    }
    ytcell::storeValue(t.object, ownCell(&t.store(), row, col), &nv);
}

// Stores one element into cell [row,col]; the first selected cell in `single`.
void storeCell(const Tab& t, const AttrInfo& a, const YValue& v, int row, int col, CellWalk* walk,
               YiTableMark* single) {
    YTableCell* cell = ownCell(&t.store(), row, col, walk);
    switch (a.attr) {
    case YA_sensitive: setBit(cell, YTC_SENSITIVE, YTC_INH_SENSITIVE, v.v.i != 0); break;
    case YA_active:
    case YA_fieldactive:
        setBit(cell, YTC_ACTIVE, YTC_INH_ACTIVE, v.v.i != 0);
        // `single` keeps the first cell selected in traversal order; {0,0} means none yet.
        if (v.v.i && !single->row && !single->col)
            *single = {static_cast<uint16_t>(row), static_cast<uint16_t>(col)};
        break;
    case YA_content:
    case YA_field: storeText(t, cell, v, formOf(YA_content), row, col); break;
    case YA_maxchars:
        static_cast<YTableCellEx*>(cell)->maxchars = static_cast<uint16_t>(v.v.u);
        // Clears the same pair of marks that `storeUserdata` clears with `mark | mark << 6`.
        static_cast<YTableCellEx*>(cell)->xflags &= ~(0x41u << YTX_MAXCHARS);
        break;
    case YA_userdata:
        storeUserdata(t, static_cast<YTableCellEx*>(cell), v,
                      "invalid value $V for userdata[%d,%d]", row, col);
        break;
    default: storeExtended(t, a.attr, v, row, col); break;
    }
}

// A line's own value, given as the attribute reads it.
void storeOwnLine(YTableLine* l, ytcell::LineKind kind, int32_t v) {
    // Alignment is stored as `1 - v` in two bits, which `lineValue` turns back. So v=0 is stored
    // as 1, v=1 as 0 and v=-1 as 2.
    ytcell::storeLine(l, kind,
                      kind == ytcell::kAlignment ? (static_cast<uint32_t>(1 - v) & 3u)
                                                 : static_cast<uint32_t>(v));
    // Clears bits `kind` and `kind + 5`, the pair that `YTableFollows(..., 5)` tests in
    // `storeLines`.
    l->flags &= ~(0x21u << kind);
}

// Lines r0..r1 of the axis; after the default line every line following it takes its value.
void storeLines(const Tab& t, const AttrInfo& a, const Rect& r, const YValue* values) {
    YTableAxis* x = &t.axis(a.dim == Dim::Rows ? YTA_ROWS : YTA_COLS);
    const ytcell::LineKind kind = ytcell::lineKind(a.attr);
    for (int32_t i = r.r0; i <= r.r1; ++i) {
        YTableLine* l =
            i ? YTableFindLine(static_cast<uint16_t>(i), x->lines, x->lineCount) : &x->def;
        storeOwnLine(l, kind, values[i - r.r0].v.i);
    }
    // Only when the range includes the default line do the lines following it take its new value.
    if (r.r0 != 0) return;
    const uint32_t v = ytcell::lineStored(x->def, kind);
    for (unsigned k = 0; k < x->lineCount; ++k)
        if (YTableFollows(x->lines[k].flags, 1u << kind, 5))
            ytcell::storeLine(&x->lines[k], kind, v);
}

// Creates the cell or line records the range needs before anything is stored. A false result means
// the store couldn't grow.
bool prepare(const Tab& t, const AttrInfo& a, const Rect& r) {
    if (a.dim == Dim::Cells)
        return YTableEnsureCells(&t.store(), r.r0, r.r1, r.c0, r.c1, a.extended) != 0;
    return YTableEnsureLines(&t.axis(a.dim == Dim::Rows ? YTA_ROWS : YTA_COLS), r.r0, r.r1) != 0;
}

// `field` and `fieldactive` are reported and queued as `content` and `active`.
PK_Attribute reported(PK_Attribute attr) {
    return attr == YA_field ? YA_content : attr == YA_fieldactive ? YA_active : attr;
}

} // namespace
} // namespace ytable::vec

using namespace ytable::vec;
using ytable::Tab;

// Stores a vector of one attribute over a range. Every element is type-checked before anything
// changes, so a clash stores nothing. The range is then set and its records created. If creation
// fails, the counts go back to `before`. Each element is stored in traversal order, then change
// events are posted and dependent updates queued.
int YTableSetVector(void* table, YMessage* msg) {
    const Tab t = ytable::tabOf(table, msg);
    const AttrInfo* a = attrInfo(msg->attribute);
    if (!a || a->attr == YA_contentvec) return Y_RAISE(YE_UnsuppAttr, 0);
    const auto n = static_cast<unsigned>(msg->argc > 0 ? msg->argc : 0);
    const auto* values = reinterpret_cast<const YValue*>(msg->vector);
    for (unsigned k = 0; k < n; ++k)
        if (!fits(*a, values[k])) return Y_RAISE(YE_TypeClash, 0);
    Rect r;
    if (!setRange(t, *a, msg->index, msg->index2, n, &r)) return 0;
    const Counts before = countsOf(t);
    if (!prepare(t, *a, r)) {
        undoSet(t, before);
        return 0;
    }
    Rect counted = r;
    // Line ranges raise only their own axis's count: columns 3..5 become `counted` with r1 = 0 and
    // c1 = 5.
    if (a->dim == Dim::Rows) counted.c1 = 0;
    if (a->dim == Dim::Cols) counted.c1 = r.r1, counted.r1 = 0;
    raiseCounts(t, counted, false);
    YiTableMark single{};
    if (a->dim == Dim::Cells) {
        unsigned k = 0;
        ytable::CellWalk walk;
        traverse(&t.store(), r, [&](int row, int col) {
            storeCell(t, *a, values[k++], row, col, &walk, &single);
        });
    } else {
        storeLines(t, *a, r, values);
    }
    const bool selects = a->attr == YA_active || a->attr == YA_fieldactive;
    // In the `single` style, the first cell this vector selected becomes the single position.
    if (selects && t.p->selstyle == YEN_single && (single.row || single.col)) {
        t.axis(YTA_ROWS).single = single.row;
        t.axis(YTA_COLS).single = single.col;
    }
    if (!(msg->contentArg & YRANGE_NOEVENTS)) YRangePostChanged(t.id, reported(a->attr));
    const bool dir2 = t.store().direction == 2;
    // The defaults are touched when the range reaches column 0 in direction 2 (row defaults) or
    // row 0 otherwise (column defaults).
    finishSet(t, msg, r, before, a->dim == Dim::Cells && (dir2 ? r.c0 == 0 : r.r0 == 0));
    const PK_Attribute attr = reported(a->attr);
    // Content, selection and sensitivity changes also queue a `contentvec` update.
    if (attr == YA_content || attr == YA_active || attr == YA_sensitive)
        ytable::queue(t, YA_contentvec);
    if (selects)
        ytable::queueSingle(t, YA_activeitem);
    else
        ytable::queue(t, a->attr);
    return 1;
}
