// Rows of the engine's error table.
#pragma once

#include "file/error.h"

struct YErrorRow {
    const char* name;
    const char* message;
};
extern const YErrorRow YErrorTable[YE_COUNT];
