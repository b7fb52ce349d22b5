// Win32 window side of the class `window`: top-level windows, MDI frames and their children,
// dialog boxes; the frame messages that become the window's events; the system menu.
#pragma once

#include <cstdint>

#include "wsi/imonitor.h"

constexpr const char* YI_FRAME_WINDOW = "TPK_FrameWindow";
constexpr const char* YI_MDI_CLIENT = "mdiclient";

struct YiTask;
struct YiFilterArgs;

// Class slots of `window`; what they leave goes to the group box's.
int YiWindowHandler(YiTask* task);
intptr_t YiWindowInqval(void* object, uint32_t attribute, intptr_t arg);
intptr_t YiWindowFilter(void* object, YiFilterArgs* args);

// A window object's own frame messages: nonzero when it handled the message, with the answer
// in `*result`.
int YiWindowFrameMessage(void* object, YiMsg* msg, intptr_t* result);

// Keeps the system menu in line with `.moveable` and `.closeable`.
void YiWindowSysMenu(void* object);
// Greys the system menu's entries the window's flags forbid, as it opens.
void YiWindowSysMenuPopup(void* object, uintptr_t menu);
