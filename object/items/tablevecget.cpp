// Table fields: a vector of one attribute read over a rectangle of cells or a run of rows or
// columns, each cell or line as it resolves through its defaults.
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablevec_int.h"

namespace ytable::vec {
namespace {

// What a vector get hands out: valid until the next vector get.
std::vector<YValue> vectorOut;

// Turns one cell's lookup cursor into the value of `attr`. When the cursor has no extended record
// (`c.ext` null), colours, font, `.maxchars` and format answer 0, and any other attribute answers
// a void value. Under single selection, `.active` and `.fieldactive` come from `singleSelected`
// rather than from the cell's YTC_ACTIVE flag.
YValue cellValue(const Tab& t, PK_Attribute attr, const YTableCursor& c, int row, int col) {
    const YTableCellEx* x = c.ext;
    switch (attr) {
    case YA_sensitive: return YValueInt((c.cell->flags & YTC_SENSITIVE) != 0, DT_boolean);
    case YA_active:
    case YA_fieldactive:
        if (t.p->selstyle == YEN_single)
            return YValueInt(singleSelected(&t.store(), row, col), DT_boolean);
        return YValueInt((c.cell->flags & YTC_ACTIVE) != 0, DT_boolean);
    case YA_content:
    case YA_field: return YValueStr(c.cell->content ? c.cell->content : "");
    case YA_bgc: return YValueId(x ? x->bgc : 0, DT_color);
    case YA_fgc: return YValueId(x ? x->fgc : 0, DT_color);
    case YA_font: return YValueId(x ? x->font : 0, DT_font);
    case YA_maxchars: return YValueInt(x ? x->maxchars : 0);
    case YA_format: return ytcell::followLink(YValueId(x ? x->format : 0, DT_format));
    default: return x ? ytcell::followLink(YValue{0, x->udType, x->userdata}) : YValue{};
    }
}

} // namespace
} // namespace ytable::vec

using namespace ytable::vec;
using ytable::Tab;

// Resolves the rectangle with `getRange` without void bounds, then fills `vectorOut` with one
// value per cell, or one per line for row and column attributes. `.contentvec` is refused here, as
// is any attribute `attrInfo` does not know.
int YTableGetVector(void* table, YMessage* msg) {
    const Tab t = ytable::tabOf(table, msg);
    const AttrInfo* a = attrInfo(msg->attribute);
    if (!a || a->attr == YA_contentvec) return Y_RAISE(YE_UnsuppAttr, 0);
    Rect r;
    if (!getRange(t, *a, msg->index, msg->index2, &r)) return 0;
    // On AllocFail `sizeOut` leaves the vector as it was and the error has already been raised.
    if (!sizeOut(&vectorOut, r.cells())) return 0;
    unsigned k = 0;
    if (a->dim == Dim::Cells) {
        YTableCursor c{};
        // `k` follows the traversal, so a table with direction 2 hands the rectangle out column by
        // column.
        traverse(&t.store(), r, [&](int row, int col) {
            YTableLookupCell(&t.store(), static_cast<uint16_t>(row), static_cast<uint16_t>(col),
                             &c);
            vectorOut[k++] = cellValue(t, a->attr, c, row, col);
        });
    } else {
        const YTableAxis* x = &t.axis(a->dim == Dim::Rows ? YTA_ROWS : YTA_COLS);
        const int kind = ytcell::lineKind(a->attr);
        const PK_Type type = a->element;
        YTableLineCursor lc{};
        for (int32_t i = r.r0; i <= r.r1; ++i) {
            YTableLookupRowCol(x, static_cast<uint16_t>(i), &lc);
            vectorOut[k++] = YValueInt(lineValue(*lc.line, kind), type);
        }
    }
    // The list points into the static vector, so the next vector get overwrites what the caller
    // holds.
    msg->vector = reinterpret_cast<YValueList*>(vectorOut.data());
    return 1;
}
