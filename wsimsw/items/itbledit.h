// The Win32 half of the table's cell editor: the window procedure put on the editor's edit
// control in front of the subclass procedure every control has (wsi/items/itbledit.h).
#pragma once

#include <windows.h>

// Focus gained and lost, Tab, Shift+Tab, Enter and Esc end the edit and go back to the table;
// a multi-line editor keeps its paging keys; everything else goes on to YiSubclassProc.
LRESULT CALLBACK YiCellEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
