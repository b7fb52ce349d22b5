// The Win32 halves of the button classes: the system's button control for push buttons,
// check boxes and radio buttons, with check marks set only by the engine.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiButtonHandler(YiTask* task);
intptr_t YiPushbuttonFilter(void* object, YiFilterArgs* args);
intptr_t YiMarkFilter(void* object, YiFilterArgs* args);
// `.PrefSize` of the button classes (the vertical offset through the argument); the rest as
// `plain`.
intptr_t YiButtonInqval(void* object, uint32_t attribute, intptr_t arg);

// Puts the button classes' slots into the class records.
void YiButtonClassSlots();
