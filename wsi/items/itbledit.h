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
    YI_CEC_CHANGED = 2,    // after a table attribute change
    YI_CEC_MOVED = 3,      // after a move or resize (with YI_CEB_SHOWN)
    YI_CEC_KEY = 4,        // Tab, Shift+Tab, Enter
    YI_CEC_ESC = 8,        // Esc
    YI_CEC_COUNT = 10,     // counts changed: discard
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

// --- the editor's own parts (wsi/items/itbledit*.cpp) ---------------------------------------

// The modes of the attribute table: without the editor shown over the cell, with it, and with
// it in a table that counts raster units.
enum : uint8_t {
    YI_CEM_KEEP = 1,   // the editor stays where the dialog puts it
    YI_CEM_OVER = 3,   // shown over the focus cell while editing
    YI_CEM_RASTER = 7, // over the cell, which may take several lines
};
// One row of the attribute table: an editor attribute and the modes it takes part in (a row
// is used when the mode has a bit of its mask).
struct YiCellEditAttr {
    uint16_t attribute;
    uint8_t mask;
};
extern const YiCellEditAttr YiCellEditAttrTable[19];
// The table's mode: YI_CEM_KEEP, YI_CEM_OVER or YI_CEM_RASTER.
uint8_t YiCellEditMode(void* table);

// How YiCellEditClose deals with the text.
enum : int {
    YI_CEX_BYTYPE = 0, // stored as `.edittype` says (a locking table keeps its cell)
    YI_CEX_CANCEL = 1, // not stored
    YI_CEX_FORCE = 2,  // stored whatever the type
};
// Ends the edit of the edited cell: the text stored (or not), `modified` queued with the cell
// when the editor reports a change, the editor emptied through the queue and, when it is shown
// over the cell, hidden. `editor` is the table's editor, locked.
void YiCellEditClose(void* table, void* editor, int how);
// Sets the editor from the table: the queue becomes every row of the mode (`full` and shown
// over the cell), else the content rows; applied to the editor's control, or stored on the
// editor and its control made when it has none.
void YiCellEditReset(void* table, void* editor, bool full);
// The editor's setval: the values of the queued attributes computed from its table and stored
// on the editor; an entry whose value cannot be stored, and the content and selection asked
// for while the table is not applying, are marked failed, one that changes nothing done. The
// entries it leaves waiting are the edit text's to show. The count it marked.
int YiCellEditSetval(YiTask* task);
// The attributes waiting in the queue.
int YiCellEditPending(const struct YWsiUpdate** entries);

// What the editor asks of a screen: a message handed to its control as if typed there, the
// control's rectangle on the screen, and the editor's window procedure put on its control.
struct YiCellEditSideOps {
    void (*forward)(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool (*screenRect)(uintptr_t window, int32_t rect[4]); // left, top, right, bottom
    void (*subclass)(uintptr_t window);
};
const YiCellEditSideOps& YiCellEditSide();
