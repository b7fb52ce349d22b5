// What the Win32 window procedures share with the object filter.
#pragma once

#include <windows.h>

#include "wsi/imonitor.h"

// WM_SETCURSOR over a window of `object`: its effective cursor when it has a native one (a
// click where nothing may be clicked beeps); false when the default should set the cursor.
bool YiSetEffectiveCursor(void* object, const YiMsg* m);
