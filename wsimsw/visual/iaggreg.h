// Win32 side of `aggreg`: the messages a container's window gets on behalf of its children.
#pragma once

#include <cstdint>

#include "wsi/imonitor.h"
#include "wsi/itask.h"

// Routes a message a container's window got for one of its children, or for itself, by
// control ID: commands (a menu or accelerator command, with no control in lParam, selects a
// container), notifications, colour requests, owner drawing, child scroll bars.
// True when it was taken; `result` is then the answer.
bool YiAggregRoute(void* object, const YiMsg* m, intptr_t* result);
// The filter of `aggreg`: the routing above, else the plain filter.
intptr_t YiAggregFilter(void* object, YiFilterArgs* args);

// Whether a message is a colour request of a child (WM_CTLCOLOR* and the one of old).
bool YiIsColorRequest(uint32_t message);

// The 3-D control library's colour answer to a WM_CTLCOLOR* message: 0 when it is not loaded.
intptr_t YiCtl3dCtlColor(uint32_t message, uintptr_t wParam, intptr_t lParam);
