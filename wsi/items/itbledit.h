// The in-place cell editor of table fields: one edit text per table, made by the table when it
// is attached, placed over the focus cell, filled from the cell and emptied back into it. The
// table drives it with five private messages and a queue of editor attributes; the edit text's
// own requests pass YiCellEditRequest first.
// Halves: wsi/items/itbledit*.cpp (portable), wsimsw/items/itbledit.cpp (the edit control's
// window procedure).
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

// The table's private messages to its editor.
enum : uint32_t {
    YI_CE_STORE = 4859,   // store the text now
    YI_CE_OPEN = 4860,    // open on the focus cell
    YI_CE_CLOSE = 4861,   // close
    YI_CE_RESET = 4862,   // create or reset the editor
    YI_CE_DESTROY = 4863, // destroy the editor
};

// Close bits in wParam of 4861-4863.
enum : uintptr_t {
    YI_CEB_SHOWN = 0x1,   // act only when the editor shows only while editing
    YI_CEB_CANCEL = 0x2,  // cancel a tracked click first
    YI_CEB_FORCE = 0x4,   // store even in locking mode
    YI_CEB_DISCARD = 0x8, // discard the text
    YI_CEB_ALL = 0x10,    // reset every editor attribute
};

// Close codes the table passes (with the bits above).
enum : uintptr_t {
    YI_CEC_FOCUSLOST = 0,
    YI_CEC_CHANGED = 2,  // after a table attribute change
    YI_CEC_MOVED = 3,    // after a move or resize (with YI_CEB_SHOWN)
    YI_CEC_KEY = 4,      // Tab, Shift+Tab, Enter
    YI_CEC_ESC = 8,      // Esc
    YI_CEC_COUNT = 10,   // counts changed: discard
    YI_CEC_FOCUSCELL = 16, // the focus cell moved
};

// Message = WM_KEYDOWN, WM_CHAR, WM_LBUTTONDBLCLK or one of the five above. Nothing happens when
// the table has no editor. The answer: 1 when it acted.
intptr_t YiCellEditMessage(void* table, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues an editor attribute for cell [row,col] ([0,0]: any); `.Recompute` applies the queue.
void YiCellEditQueueAttr(void* table, uint32_t attribute, uint16_t row, uint16_t col);
// The edit text's requests when it is a table's cell editor (the edit text handler calls it;
// `handler` is the edit text's own).
int YiCellEditRequest(YiTask* task, int (*handler)(YiTask* task));
// The table of the editor `editor` is, or null when it is no table's editor.
void* YiCellEditTableOf(void* editor);
