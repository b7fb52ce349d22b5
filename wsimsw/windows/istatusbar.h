// Win32 side of `statusbar`: the system's status bar control at the bottom of a window, its
// parts made from the bar's panes, and the help text shown in it.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

int YiStatusbarHandler(YiTask* task);
intptr_t YiStatusbarInqval(void* object, uint32_t attribute, intptr_t arg);
// Lays the parts of a locked bar out again with the help text it shows.
void YiStatusbarLayout(void* object);
// Sets the parts of a locked bar with the help part at `help` (-1: none) showing `helpText`.
void YiStatusbarSetParts(void* object, int help, PK_ID helpText);
