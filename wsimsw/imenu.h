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

// Takes an entry out of the menu it sits in and redraws the menu bar it belongs to; 0 when the
// system refused.
int YiMenuRemove(void* object);
