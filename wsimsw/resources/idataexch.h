// The Win32 side of data exchange: the data object, its format enumerator, the drop source
// and the drop target over the shared exchange steps (wsi/resources/idataexch.h), drag start,
// the OLE clipboard and the two registered formats.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <cstdint>

#include "object/core/clipboard.h"
#include "wsimsw/resources/icom.h"

// Registers the object and user formats; false when either fails.
int YiDataExcInit();
// Wide names in the ANSI code page (the side's converter of the shared file-list reader).
char* YiWideToAnsiSystem(const uint16_t* wide, size_t count, size_t* length);

// A new data object that takes the value list (freed with it): its IDataObject block with
// one reference; null when memory runs out (the list is freed then too).
YiComBlock* YiDataObjectNew(YValueList* list);
// A new drop source over a visible object's values: its IDropSource block, one reference;
// the object's IDataObject is reached through it. Null when there is nothing to give.
YiComBlock* YiDropSourceNew(void* object);
// A new drop target for a visible object with a `.target`: its IDropTarget block with one
// reference; null when the target has no entry or memory runs out.
YiComBlock* YiDropTargetNew(void* object);

// Starts the drag of a visible object with a source from its window (the plain filter).
bool YiDragStart(void* object, HWND window);
// The data object last put on the clipboard is left there for other programs (at exit).
void YiClipboardFlush();
