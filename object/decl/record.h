// The `record` class: structured data items of a dialog. Their objects are not made yet.
#pragma once

#include "object/core/dispatch.h"

// Refuses the new record (and the objects of its subclasses) with CreateFailed: null.
void* YRecordCreate(YCreateArgs* args);
