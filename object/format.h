// Formats applied from outside an edit field: the display text of a value through a format
// object or an application format function.
#pragma once

#include "pk.h"

// The display text of `value` through a format object or format function (0: the format
// text alone says how), or null when it cannot be formatted. The text lives until the next
// call.
const char* YFormatApply(PK_ID format, const char* formatText, const char* value);
