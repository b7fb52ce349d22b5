// The Win32 halves of `list` and `listbox`: the system's list box control showing a list's
// items, with the user's selections, double clicks and scrolling turned into events.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "pk.h"
#include "wsi/itask.h"

// `list`: the control's place inside the object's, replays, the preferred size.
int YiListHandler(YiTask* task);
intptr_t YiListInqval(void* object, uint32_t attribute, intptr_t arg);

// `listbox`.
int YiListboxHandler(YiTask* task);
intptr_t YiListboxFilter(void* object, YiFilterArgs* args);
intptr_t YiListboxInqval(void* object, uint32_t attribute, intptr_t arg);

// Reads the control's selection into the items' flags; `bits` gains activate or deactivate
// for what changed. The current line: single selection the selected line, multiple the first
// changed one; else (and on a failure) -1.
int YiListboxReadSelection(void* object, uint32_t* bits);
// Fills the control from the list; the refresh mask of what it shows (wsi/items/ifinder.h).
uint32_t YiListboxFill(void* object);
// The user's scrolling: a new top line or first column becomes the list's and an event.
void YiListboxReadScroll(void* object);
// Scrolls to the list's first column: whether it could be shown.
bool YiListboxSetFirstChar(void* object);
// Shows the horizontal scroll bar when the widest line does not fit.
void YiListboxFitHScroll(void* object);
// Puts a 0-based line on top: false when the control refused.
bool YiListboxSetTopIndex(void* object, int line);

// The widest of the items' texts in the font selected into `dc`, in pixels. `measured`: each
// text measured on its own; else by the widths of the font's characters when a text is as wide
// as their sum (a font of a single-byte code page without overhang), measured otherwise.
LONG YiListboxWidest(HDC dc, std::span<const PK_ContentEntry> items, bool measured);

// Puts the slots of both classes into their class records.
void YiListClassSlots();
