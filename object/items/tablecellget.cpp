// Table fields: reading a cell, row or column attribute by index. A value the cell or line
// does not hold itself is answered with the inherited flag.
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/items/tablecell_int.h"
#include "object/resources/varesrc.h"

namespace {

// A format the cell made for itself (no label) answers its format string.
YValue formatValue(PK_ID stored) {
    // The stored id may be a link; when resolving it gives 0, the stored id itself is answered as
    // a format.
    const PK_ID id = YLinkTarget(stored);
    if (id && YObjectIsLive(id) && YObjectClassRaw(id) == &YFormatClassRec &&
        !YObjectQuery(id, YA_label, 0)) {
        const YFormatEntry* entry = YFormatFindEntry(id, 0, 0xFFFF);
        // The entry is looked up with 0 and 0xFFFF; with no entry an empty string is answered.
        return YValueStr(entry ? entry->format : "");
    }
    return YValueId(id ? id : stored, DT_format);
}

YValue extValue(const YTableCellEx* x, PK_Attribute attr) {
    switch (attr) {
    case YA_maxchars: return YValueInt(x->maxchars);
    case YA_fgc: return YValueId(x->fgc, DT_color);
    case YA_bgc: return YValueId(x->bgc, DT_color);
    case YA_font: return YValueId(x->font, DT_font);
    case YA_format: return formatValue(x->format);
    // The userdata slot's type and payload are rebuilt into a value, with any link answered as its
    // target.
    default: return ytcell::followLink(YValue{0, x->udType, x->userdata});
    }
}

YValue cellValue(const YTableCursor& cur, PK_Attribute attr) {
    const YTableCell* c = cur.cell;
    switch (attr) {
    case YA_active: return YValueInt((c->flags & YTC_ACTIVE) != 0, DT_boolean);
    case YA_sensitive: return YValueInt((c->flags & YTC_SENSITIVE) != 0, DT_boolean);
    // A cell without text answers an empty string, never a null one.
    case YA_content: return YValueStr(c->content ? c->content : "");
    default: return extValue(cur.ext, attr);
    }
}

// A plain attribute is inherited when the cell has no record or its YTC_INH_ mark is set. An
// extended one is inherited when its extended part comes from another record, or bit extMark is
// set in `xflags`, e.g. `.fgc` tests bit 3 (0x8).
bool inherited(const YTableCursor& cur, const ytcell::CellAttr& a) {
    if (!a.extended) return cur.noOwnCell || (cur.cell->flags & ytcell::cellMark(a.attr));
    return cur.foreignExt || (cur.ext->xflags & (1u << ytcell::extMark(a.attr)));
}

} // namespace

namespace ytcell {
YValue followLink(YValue v) {
    // Non-object values and the null id pass unchanged; a link is replaced by its target with the
    // target's own datatype.
    if (!YTypeIsObject(v.type) || !v.v.id) return v;
    const PK_ID id = YLinkTarget(v.v.id);
    if (id && id != v.v.id) v = YValueId(id, YObjectDatatype(id));
    return v;
}

// The gets' index errors are the class's own (Y_RAISE would tag them as the storage's).

// Only the cells of the grid are read: the default records answer through the cells that
// follow them.
int getCell(void* table, YMessage* msg) {
    const CellAttr a = mapCellAttr(msg->attribute, msg->attribute);
    const YTableStore* t = store(table);
    int row = msg->index.v.idx.first, col = msg->index.v.idx.second;
    // Relative indices shift past the header lines: `.field` [1,1] with 2 header rows and 1 header
    // column reads grid cell [3,2].
    if (a.relative && !YTableDataCell(t, &row, &col))
        return YErrorRaiseIndex(YE_IndexRange, kClassModule, __LINE__, 0);
    // Bounds are checked after the shift; row or column 0 is refused, so the default records are
    // never read directly.
    if (row < 1 || col < 1 || row > t->axis[YTA_ROWS].count || col > t->axis[YTA_COLS].count)
        return YErrorRaiseIndex(YE_IndexRange, kClassModule, __LINE__, 0);
    // In style `single` the answer comes from the axes' single selection and never carries the
    // inherited flag.
    if (a.attr == YA_active && singleStyle(table)) {
        const bool on = t->axis[YTA_ROWS].single == row && t->axis[YTA_COLS].single == col;
        return YAnswer(msg, YValueInt(on, DT_boolean));
    }
    YTableCursor cur{};
    YTableLookupCell(store(table), uint16_t(row), uint16_t(col), &cur);
    msg->value = cellValue(cur, a.attr);
    if (inherited(cur, a)) msg->value.flags |= YV_INHERITED;
    return 1;
}

int getLine(void* table, YMessage* msg, int axisNo) {
    const YTableAxis* a = &store(table)->axis[axisNo];
    int index = 0;
    if (msg->index.type == DT_integer)
        index = msg->index.v.i;
    else if (msg->index.type != DT_void)
        return YErrorRaiseIndex(YE_IndexRange, kClassModule, __LINE__, 0);
    if (index < 0 || index > a->count)
        return YErrorRaiseIndex(YE_IndexRange, kClassModule, __LINE__, 0);
    YTableLineCursor cur{};
    YTableLookupRowCol(a, uint16_t(index), &cur);
    const YTableLine& l = *cur.line;
    const LineKind kind = lineKind(msg->attribute);
    switch (kind) {
    case kSize: msg->value = YValueInt(l.size); break;
    case kLineWidth: msg->value = YValueInt(l.lineWidth); break;
    // The two alignment bits store 1 minus the alignment: code 0 answers 1, code 2 answers -1.
    case kAlignment: msg->value = YValueInt(1 - int32_t((l.flags >> YTL_ALIGN_SHIFT) & 3u)); break;
    case kVisible: msg->value = YValueInt((l.flags & YTL_VISIBLE) != 0, DT_boolean); break;
    default: msg->value = YValueInt((l.flags & YTL_SIZEABLE) != 0, DT_boolean); break;
    }
    if ((index && cur.noOwnRecord) || (l.flags & (1u << kind))) msg->value.flags |= YV_INHERITED;
    return 1;
}

} // namespace ytcell
