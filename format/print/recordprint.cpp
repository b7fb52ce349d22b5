// Records printed back as script text: after the base classes (the members and child records
// come from `userdata`), `.configurable` unless it follows the model and `.parameter` when
// the record is a parameter record.
#include "format/print/recordprint.h"

#include "format/print/oprint.h"
#include "object/core/types.h"
#include "object/decl/record.h"

int YPrintRecord(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YRecordClassRec, object, s, context, flags, module)) return 1;
    const YRecordPart* p = YRecordPartOf(object);
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Bool(YA_configurable, p->flags & YRF_CONFIG_VOID, p->flags & YRF_CONFIGURABLE);
    if (p->flags & YRF_PARAMETER) l.Bool(YA_parameter, false, true);
    return 1;
}
