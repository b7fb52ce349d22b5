// The printer of records (forms print as records).
#pragma once

#include "pk.h"

struct YStream;
int YPrintRecord(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
