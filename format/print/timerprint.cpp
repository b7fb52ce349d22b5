// Timers printed back as script text: after the base classes, `.active`, `.count`,
// `.starttime` and `.incrtime`, each unless it follows the model.
#include "format/print/timerprint.h"

#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/types.h"
#include "object/decl/timerobj.h"

int YPrintTimer(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YTimerClassRec, object, s, context, flags, module)) return 1;
    const YTimerPart* p = YTimerPartOf(object);
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Bool(YA_active, p->flags & YTF_VOID_ACTIVE, p->flags & YTF_ACTIVE);
    l.UInt(YA_count, p->flags & YTF_VOID_COUNT, p->count);
    if (l.Want(p->flags & YTF_VOID_START))
        YStreamPrintf(s, "$A %S;\n", YA_starttime, p->startText ? p->startText : "");
    if (l.Want(p->flags & YTF_VOID_INCR))
        YStreamPrintf(s, "$A %S;\n", YA_incrtime, p->incrText ? p->incrText : "");
    return 1;
}
