// Table fields: which set, reset and get messages address a cell or a line. A cell takes an
// index value [row,col]; `.sensitive`, `.active`, the colours, the font and the user data
// without an index are the table's own and go back to the class.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/items/tablecell_int.h"
#include "object/items/tablemeth.h"

namespace {
constexpr const char* kModule = ytcell::kClassModule;
}

namespace {

// Whether a cell attribute without an index is the table's own for this message.
bool tableWide(int16_t number, PK_Attribute attr) {
    switch (attr) {
    case YA_sensitive:
    case YA_bgc:
    case YA_fgc:
    case YA_font:
    case YA_userdata: return true;
    case YA_active: return number != YM_SETVOID;
    default: return false;
    }
}

int lineMessage(YMessage* msg, int axis) {
    const bool noUpdate = msg->mode & YMODE_NOUPDATE;
    switch (msg->number) {
    case YM_SETVAL: {
        if (!YTableSetRowColAttr(msg, msg->object, axis, noUpdate)) return 0;
        const bool hidden = ytcell::lineKind(msg->attribute) == ytcell::kVisible && !msg->value.v.i;
        if (hidden && msg->index.type == DT_integer && msg->index.v.i > 0) {
            const int line = msg->index.v.i;
            YTableFixFocus(msg->object, axis == YTA_ROWS ? line : 0, axis == YTA_COLS ? line : 0);
        }
        return 1;
    }
    case YM_SETVOID: return YTableResetRowColAttr(msg, msg->object, axis);
    default: return ytcell::getLine(msg->object, msg, axis);
    }
}

int cellMessage(YMessage* msg) {
    if (msg->index.type != DT_index) return Y_RAISE(YE_IndexType, 0);
    const int row = msg->index.v.idx.first, col = msg->index.v.idx.second;
    const PK_Attribute attr = msg->attribute;
    switch (msg->number) {
    case YM_SETVAL:
        return YTableSetCellAttr(msg->object, row, col, attr, msg, attr,
                                 msg->mode & YMODE_NOUPDATE);
    case YM_SETVOID: return YTableResetCellAttr(msg->object, row, col, attr, attr, msg);
    default: return ytcell::getCell(msg->object, msg);
    }
}

} // namespace

bool YTableCellMessage(YMessage* msg, int* result) {
    if (msg->number != YM_SETVAL && msg->number != YM_SETVOID && msg->number != YM_GETVAL)
        return false;
    if (const int axis = ytcell::lineAxis(msg->attribute); axis >= 0) {
        *result = lineMessage(msg, axis);
        return true;
    }
    if (!ytcell::isCellAttr(msg->attribute)) return false;
    if (msg->index.type == DT_void && tableWide(msg->number, msg->attribute)) return false;
    *result = cellMessage(msg);
    return true;
}
