// The Win32 half of `scrollbar`: a native scroll bar or a slider.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiScrollbarHandler(YiTask* task);
intptr_t YiScrollbarFilter(void* object, YiFilterArgs* args);
// `.borderwidth` and `.PrefSize` by the orientation; the rest as `plain`.
intptr_t YiScrollbarInqval(void* object, uint32_t attribute, intptr_t arg);
