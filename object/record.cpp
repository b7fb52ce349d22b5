// The `record` class. Records cannot be made yet: the class has no part of its own to keep
// its parent, so every creation is refused with a reason the loader can show.
#include "object/record.h"

#include "file/error.h"

void* YRecordCreate(YCreateArgs*) {
    YErrorRaiseIndex(YE_CreateFailed, "object/record", __LINE__, 0);
    return nullptr;
}
