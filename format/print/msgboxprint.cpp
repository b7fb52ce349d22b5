// Printing `messagebox`: the texts, each button slot of its own, then the default slot, the
// icon and the two flags.
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/types.h"
#include "object/windows/messagebox.h"

int YPrintMessagebox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YMessageboxClassRec, object, s, context, flags, module)) return 1;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKitLines({&YMessageboxKit}, object, l, 1, 2);
    for (int k = 1; k <= YMSGBOX_SLOTS; ++k) {
        const YKitRow& row = YMessageboxSlotRow(k);
        if (!l.Want(YKitInherited(YMessageboxKit, row, object))) continue;
        const YValue v = YValueInt(YKitValue(YMessageboxKit, row, object), DT_enum);
        YStreamPrintf(s, "$A[%d] $V;\n", YA_button, k, &v);
    }
    YPrintKitLines({&YMessageboxKit}, object, l, 3, 6);
    return 1;
}
