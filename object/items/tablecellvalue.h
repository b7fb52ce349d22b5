// Table fields: a cell value made ready before any record changes, so that a wrong value or
// a failed assignment leaves the storage as it was, then stored into the target cell.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "object/items/table.h"
#include "pk.h"

namespace ytcell {

struct NewValue {
    PK_Attribute attr = 0;
    uint32_t bit = 0;     // `.active`, `.sensitive`
    char* text = nullptr; // `.content`: an own copy unless it is the cell's text already
    bool ownText = false;
    PK_ID ref = 0;         // colours, font, format
    bool refHeld = false;  // `ref` is a reference of its own, released when not stored
    PK_ID oldFormat = 0;   // the format the assignment started from
    uint16_t maxchars = 0; // the value's low 16 bits
    YTypedSlot userdata;   // an own copy
};

// Checks and copies the message's value for attribute `attr` of the cell that `cur` resolved
// (`cur` null: a cell without any record yet). 1, or 0 after the error was raised.
int makeValue(void* table, const YTableCursor* cur, PK_Attribute attr, YValue* value,
              NewValue* out);
// Stores a made value into the cell (extended when the attribute needs it): whether it
// changed. The cell's old own value is released.
bool storeValue(void* table, YTableCell* cell, NewValue* v);
// Releases a made value that was not stored.
void dropValue(void* table, NewValue* v);

} // namespace ytcell
