// Table fields: the attributes of one cell, one row or one column, set, reset and read by
// index. The setters check the value, create and widen records through the cell storage
// (object/items/table.h), refresh the records that follow the changed one and queue the
// window-system updates. Errors are raised under the tag "object/table2".
#pragma once

#include <cstdint>

#include "pk.h"

struct YMessage;

// Sets attribute `attr` of cell [row,col] (0 addresses the default cells; a row or column one
// past the count appends a line) from the message's value; bit 1 of the value's flags tells a
// change. `notify` (0: none) is the attribute the update is queued under; `noUpdate` queues
// nothing. 1 on success, 0 after an error.
int YTableSetCellAttr(void* table, int row, int col, PK_Attribute attr, YMessage* msg,
                      PK_Attribute notify, bool noUpdate);
// The cell editor's store of typed text into `.content` of [row,col] (both from 1).
int YTableSetCellText(void* table, int row, int col, const char* text);
// Resets attribute `attr` of cell [row,col] to its model's or its source's value.
int YTableResetCellAttr(void* table, int row, int col, PK_Attribute attr, PK_Attribute notify,
                        YMessage* msg);

// Sets the row (axis YTA_ROWS) or column (YTA_COLS) attribute named by the message at its
// index (none: the axis default line) to the message's value.
int YTableSetRowColAttr(YMessage* msg, void* table, int axis, bool noUpdate);
int YTableResetRowColAttr(YMessage* msg, void* table, int axis);

// The remap of object references held in cells: `replace` moves references to `oldId` over to
// `newId`, `dropDying` drops references to objects being destroyed; the formats a cell made
// for itself replace theirs too, within what `remap` (the remap message, when there is one)
// leaves remaining. The number of changes.
int YTableReplaceCellRefs(void* table, bool replace, PK_ID oldId, PK_ID newId, bool dropDying,
                          const YMessage* remap = nullptr);

// The table field's messages 3, 4 and 5 (set, reset, get) of a cell or line attribute by
// index: true with `*result` when the message was one, false when the class goes on with the
// table-wide attribute or passes it on.
bool YTableCellMessage(YMessage* msg, int* result);
