// Records in binary dialog files: the record's part travels in its image (its flags, the
// generator's counters and its parent). An image whose flags the class does not know, or
// that marks a list of child records the file does not carry (or carries a list it does not
// mark), is a corrupt record.
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/decl/record.h"

namespace {
constexpr uint32_t kBilerecordKnownFlags =
    YRF_CONFIG_VOID | YRF_CONFIGURABLE | YRF_PARAMETER | YRF_GENERATED;
} // namespace

PK_ID YBileRecordRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YRecordClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    if (YRecordPartOf(object)->flags & ~kBilerecordKnownFlags) return YBileCorrupt(__LINE__);
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "records") != 0;
    const bool listed = static_cast<YRecordObject*>(object)->userdata.records.count != 0;
    return marked == listed ? id : YBileCorrupt(__LINE__);
}
