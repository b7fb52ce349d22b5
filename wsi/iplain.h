// The window-system halves of `operable` and `plain`.
#pragma once

#include <cstdint>

#include "wsi/itask.h"

int YiOperableHandler(YiTask* task);
int YiPlainHandler(YiTask* task);
intptr_t YiPlainInqval(void* object, uint32_t attribute, intptr_t arg);

// A size as the inquiries answer it: the width in the low half, the height in the high half.
constexpr intptr_t YiPackSize(int width, int height) {
    return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(height)) << 16 |
                                 static_cast<uint16_t>(width));
}
