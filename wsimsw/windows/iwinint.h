// What the Win32 modules of the window class share among themselves.
#pragma once

#include <cstdint>

struct YiTask;
struct YWindowPart;

// The window part of a locked window object.
YWindowPart& YiWindowPartOf(void* object);
// Both passes of a window's attribute updates around the group box's.
int YiWindowSetval(YiTask* task);
// Places a window with its show state, maximized position and track sizes, as a self-made
// change.
void YiWindowPlace(void* object);
// The icon of the frame window class.
uintptr_t YiWindowFrameIcon();
// Shows the window's `.icon` when its tile is an icon (a use of the tile held while shown),
// else the frame icon.
void YiWindowSetIcon(void* object);
// Sets the style and extended style from the window's facts: true when they changed.
bool YiWindowRestyle(void* object);
