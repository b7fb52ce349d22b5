// Printing spin boxes: `.style` as a datatype name, the scalar lines of the kit rows, then
// the items as lists of text items print them (itemprint.cpp).
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/spinbox.h"
#include "object/core/slot.h"
#include "object/core/types.h"

int YPrintSpinbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YSpinboxClassRec, object, s, context, flags, module)) return 1;
    YSpinboxPart& p = static_cast<YSpinboxRecord*>(object)->spinbox;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    if (l.Want(p.flags & YSP_STYLE)) {
        const YValue style = YValueInt(p.style, DT_type);
        YStreamPrintf(s, "$A $#402V;\n", YA_style, &style);
    }
    YPrintKitLines({&YSpinboxKit}, object, l, 2, 8);
    const YPoptextList list = YSpinboxList(&p);
    YPrintItemTexts(list, l);
    YPrintItemValues(list, YSpinboxItemOps, l);
    return 1;
}
