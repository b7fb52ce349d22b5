// The printer of timers.
#pragma once

#include "pk.h"

struct YStream;
int YPrintTimer(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
