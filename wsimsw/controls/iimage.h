// The Win32 half of `image` (see wsi/controls/iimage.h for the portable one).
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiImageNativeHandler(YiTask* task);
// `.PrefSize` from the text's extent in the control's font; the rest portable.
intptr_t YiImageNativeInqval(void* object, uint32_t attribute, intptr_t arg);
