// The window-system half of `editable` and `edittext`: the class slots, focus gained and
// lost with the events they queue, the keys and characters of a field that holds the focus,
// and the clipboard messages. A plain field lets its native control edit and reads the text
// back when the engine needs it; a formatted field edits through its format and writes the
// format's display back to the control after each change. Portable: each side reaches the
// control through YiEditControl, Win32's filter (wsimsw/controls/ieditable.cpp) feeds the keys in.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

// Window-data flags of a field.
enum : uint32_t {
    YIED_CHANGED = 0x1,     // changed by the program since the focus was gained
    YIED_ENGINEFILLS = 0x2, // the engine writes the control's text
    YIED_ENTERED = 0x4,     // the field has the engine's focus
    YIED_CELLEDITOR = 0x8,  // the control is a table's cell editor, made by the table
};

// Clipboard messages (as the Win32 numbers) the notify step and the keys use.
enum : uint32_t {
    YI_WM_CUT = 0x300,
    YI_WM_COPY = 0x301,
    YI_WM_PASTE = 0x302,
    YI_WM_CLEAR = 0x303,
};

int YiEditableHandler(YiTask* task);
intptr_t YiEditableInqval(void* object, uint32_t attribute, intptr_t arg);
int YiEdittextHandler(YiTask* task);
// `.borderwidth` by the number of lines; the rest as `editable`. Win32 answers `.Raster` and
// `.PrefSize` in front of it (it measures the font).
intptr_t YiEdittextInqval(void* object, uint32_t attribute, intptr_t arg);
// The edit text's own requests. YiEdittextHandler passes every request to it, those of a
// table's cell editor through the editor's request wrapper (wsi/items/itbledit.h).
int YiEdittextPeerHandler(YiTask* task);

// Focus gained: `fromOther` when it came from another object's window (then activate and
// select are queued).
void YiEditableEnter(void* object, bool fromOther);
// Focus lost: `deselect` (with `deselect_enter` after Return, `modified` when the content
// changed) is queued and a formatted field tells its format.
void YiEditableLeave(void* object);
// Whether the field is the one whose keys the engine takes now.
bool YiEditableOwnsFocus(void* object);

// What a key pressed in the focused field comes to.
enum class YiKeyOutcome : uint8_t {
    Control,   // the control's own procedure (and the plain filter) handle it
    Used,      // done here
    MoveCaret, // a formatted field's caret key: the control moves the caret, then
               // YiEditableCaretMoved gives the move to the format
};
YiKeyOutcome YiEditableKeyDown(void* object, uint8_t key, uint8_t modifiers, int repeat);
// A formatted field's selection written to its control before a caret key; the display's
// anchor and cursor.
int YiEditableCaretFrom(void* object);
int YiEditableCaretOf(void* object);
// The control moved a formatted field's caret from `oldCaret` to `newCaret` for `key`.
void YiEditableCaretMoved(void* object, uint8_t key, int oldCaret, int newCaret, bool extend);
// A character typed into the focused field: true when used here (the control gets nothing).
bool YiEditableChar(void* object, char ch, int repeat);
// A clipboard message (YI_WM_*) for the field: true when handled here.
bool YiEditableClipboard(void* object, uint32_t message);
// The mouse set the control's selection: a formatted field's format takes it.
void YiEditableMouseSelected(void* object);
// The control's font changed: the margins are set again.
void YiEditableFontChanged(void* object);

// Win32: the filter of a field's control, and an edit text's inquiries with `.PrefSize`.
intptr_t YiEditableFilter(void* object, YiFilterArgs* args);
intptr_t YiEdittextNativeInqval(void* object, uint32_t attribute, intptr_t arg);
