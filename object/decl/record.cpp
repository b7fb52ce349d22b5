// The `record` class. Records cannot be made yet: the class has no part of its own to keep
// its parent, so every creation is refused with a reason the loader can show.
#include "object/decl/record.h"

#include "file/error.h"

namespace {
constexpr const char* kModule = "object/record";
}

void* YRecordCreate(YCreateArgs*) {
    Y_RAISE(YE_CreateFailed, 0);
    return nullptr;
}
