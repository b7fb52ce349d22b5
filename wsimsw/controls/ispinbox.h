// The Win32 half of `spinbox` (wsimsw/controls/ispinbox.cpp).
#pragma once

#include <windows.h>

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

LRESULT CALLBACK YiFrameSpinboxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK YiSpinboxUpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int YiSpinboxHandler(YiTask* task);
intptr_t YiSpinboxInqval(void* object, uint32_t attribute, intptr_t arg);
// Shows the clamped range and position on the up-down control.
void YiSpinboxSyncUpDown(void* object);
// The frame's border around (grow) or inside (shrink) a geometry.
void YiSpinboxGrowBorder(void* object, YiGeometry* g);
void YiSpinboxShrinkBorder(void* object, YiGeometry* g);
// The up-down's buddy: the child's window, or none.
void YiSpinboxSetBuddy(void* object, PK_ID child);
// Puts the class's window-system slots.
void YiSpinboxClassSlots();
