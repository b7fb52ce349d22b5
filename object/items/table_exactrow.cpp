// Table storage: the record of one row, found by its key.
#include "object/items/table.h"

YTableRow* YTableExactRow(const YTableStore* t, uint16_t row) {
    YTableRow* r = YTableFindRow(row, t->rows, t->rowCount);
    return r && r->row == row ? r : nullptr;
}
