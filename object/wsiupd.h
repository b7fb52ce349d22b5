// Deferred window-system updates: changes of realized objects wait in a queue and reach
// the window-system layer in one call per object.
#pragma once

#include <cstdint>

#include "pk.h"

struct YWsiUpdate {
    uint16_t attribute;
    int16_t i;
    int16_t j;
    uint8_t status; // 0 waiting, 1 done, 255 failed
    PK_ID id;
};

// Hands every queued update to the window-system layer.
void YWsiFlush();
