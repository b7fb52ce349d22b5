// Table fields: which attributes are cell, row or column attributes, and how the attribute
// modules queue their updates.
#include "object/core/enums.h"
#include "object/core/wsiupd.h"
#include "object/items/tablecell_int.h"

namespace ytcell {

// True when the table's selection style is `single`; the set and the get then keep `.active` in
// the axes' `single` fields instead of in the cell flags.
bool singleStyle(void* table) {
    return part(table)->selstyle == YEN_single;
}

// Eleven attributes are cell attributes; for any other one YTableSetCellAttr returns 0 without
// raising, and the caller goes on with the attribute.
bool isCellAttr(PK_Attribute attr) {
    switch (attr) {
    case YA_active:
    case YA_sensitive:
    case YA_content:
    case YA_userdata:
    case YA_format:
    case YA_maxchars:
    case YA_fgc:
    case YA_bgc:
    case YA_font:
    case YA_field:
    case YA_fieldactive: return true;
    default: return false;
    }
}

// `.active` and `.fieldactive` always queue under `.activeitem`. `.field` keeps the caller's
// `notify` unless that is `.field` itself, which becomes `.content`: `.field` with notify `.field`
// gives {content, content, relative, not extended}. Every attribute not named here counts as
// extended.
CellAttr mapCellAttr(PK_Attribute attr, PK_Attribute notify) {
    switch (attr) {
    case YA_active: return {YA_active, YA_activeitem, false, false};
    case YA_field: return {YA_content, notify == YA_field ? YA_content : notify, true, false};
    case YA_fieldactive: return {YA_active, YA_activeitem, true, false};
    case YA_sensitive:
    case YA_content: return {attr, notify, false, false};
    default: return {attr, notify, false, true};
    }
}

// Callers pass only extended attributes, since any other one falls to the font mark; the mark's
// bit in `xflags` is 1u << result.
unsigned extMark(PK_Attribute attr) {
    switch (attr) {
    case YA_userdata: return YTX_USERDATA;
    case YA_format: return YTX_FORMAT;
    case YA_maxchars: return YTX_MAXCHARS;
    case YA_fgc: return YTX_FGC;
    case YA_bgc: return YTX_BGC;
    default: return YTX_FONT;
    }
}

// Anything other than `.active` or `.sensitive` gets the content mark.
uint32_t cellMark(PK_Attribute attr) {
    switch (attr) {
    case YA_active: return YTC_INH_ACTIVE;
    case YA_sensitive: return YTC_INH_SENSITIVE;
    default: return YTC_INH_CONTENT;
    }
}

int lineAxis(PK_Attribute attr) {
    switch (attr) {
    case YA_rowheight:
    case YA_rowlinewidth:
    case YA_rowalignment:
    case YA_rowvisible:
    case YA_rowsizeable: return YTA_ROWS;
    case YA_colwidth:
    case YA_collinewidth:
    case YA_colalignment:
    case YA_colvisible:
    case YA_colsizeable: return YTA_COLS;
    default: return -1;
    }
}

// The kind also numbers the line's inherited mark: getLine tests bit 1u << kind, so `.rowheight`
// (kSize, 4) tests 0x10. Non-line attributes fall to kSizeable.
LineKind lineKind(PK_Attribute attr) {
    switch (attr) {
    case YA_rowheight:
    case YA_colwidth: return kSize;
    case YA_rowlinewidth:
    case YA_collinewidth: return kLineWidth;
    case YA_rowalignment:
    case YA_colalignment: return kAlignment;
    case YA_rowvisible:
    case YA_colvisible: return kVisible;
    default: return kSizeable;
    }
}

// An attribute of 0 means there is nothing to notify.
void queue(void* table, PK_Attribute attr, int i, int j, bool noUpdate) {
    if (!noUpdate && attr) YWsiQueueUpdate(table, attr, i, j);
}

} // namespace ytcell
