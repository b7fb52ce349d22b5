// The `record` class. Records cannot be made yet: the class has no part of its own to keep
// its parent, so every creation is refused with a reason the loader can show.
#include "object/decl/record.h"

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "object/record";
}

void* YRecordCreate(YCreateArgs*) {
    Y_RAISE(YE_CreateFailed, 0);
    return nullptr;
}

// The class records.
YClassRecord YFormClassRec = {
    .parent = &YRecordClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('F', 'D'),
    .name = "form",
    .keyword = "FORM",
    .datatype = DT_form,
    .flags = YCF_TOPLEVEL,
};
YClassRecord YRecordClassRec = {
    .parent = &YInheritClassRec,
    .number = YCLASS_UNNUMBERED,
    .code = YCode('R', 'E'),
    .name = "record",
    .keyword = "RECORD",
    .datatype = DT_record,
    .flags = YCF_TOPLEVEL,
    .createfunc = YRecordCreate,
};
