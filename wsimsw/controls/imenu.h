// The Win32 halves of the menu classes: native menus built from `menubox`, `menuitem` and
// `menusep` objects, kept in line with their attributes, and chosen commands turned into events.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiMenuboxHandler(YiTask* task);
intptr_t YiMenuboxInqval(void* object, uint32_t attribute, intptr_t arg);
int YiMenuitemHandler(YiTask* task);
intptr_t YiMenuitemInqval(void* object, uint32_t attribute, intptr_t arg);
int YiMenusepHandler(YiTask* task);

// Set while a window's menu bar is built: nothing is redrawn before the bar is set.
inline bool YiMenuBuildingBar = false;

// Shows the popup menu `.menu`[index] of an object at a point of `window`'s client area until
// the user closes it; a chosen command reaches its item before the menu's peer goes. 0 when
// there is no menu to show (none, not really sensitive, or another one is open).
int YiPopupMenu(void* object, uintptr_t window, int x, int y, int index);

// Takes an entry out of the menu it sits in and redraws the menu bar it belongs to; 0 when the
// system refused.
int YiMenuRemove(void* object);
