// Printing `qx_softkeys`: a `.text` line for each key that has a text of its own.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/softkeys.h"
#include "object/core/types.h"

int YPrintSoftkeys(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YSoftkeysClassRec, object, s, context, flags, module)) return 1;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    const YSoftkeysPart& p = static_cast<const YSoftkeysRecord*>(object)->keys;
    for (int k = 0; k < YSOFTKEYS_KEYS; ++k)
        if (p.texts[k] && l.Want(p.inherited[k] != 0))
            YStreamPrintf(s, "$A[%d] $#402I;\n", YA_text, k + 1, p.texts[k]);
    return 1;
}
