// Printing pop-up texts: `.alignment`, the mnemonic option, `.style` as a class name, then the
// items as lists of text items print them (itemprint.cpp) with `.showitem` between the texts
// and the userdata. The content string is the active item's, so `editable` leaves it out
// unless the print is forced (editprint.cpp).
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/poptext.h"
#include "object/core/slot.h"
#include "object/core/types.h"

int YPrintPoptext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YPoptextClassRec, object, s, context, flags, module)) return 1;
    YPoptextPart& p = static_cast<YPoptextRecord*>(object)->poptext;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKitLines({&YPoptextKit}, object, l, 1, 1);
    YPrintKitOptions(YPoptextOptions, p.flags, l);
    if (l.Want(p.flags & YPT_STYLE)) {
        const YValue style = YValueInt(static_cast<int>(p.style), DT_class);
        YStreamPrintf(s, "$A $#402V;\n", YA_style, &style);
    }
    const YPoptextList list = YPoptextListOf(&p);
    YPrintItemTexts(list, l);
    if (l.Want(p.flags & YPT_SHOWITEM)) YStreamPrintf(s, "$A %u;\n", YA_showitem, p.showitem);
    YPrintItemValues(list, YPoptextItemOps, l);
    return 1;
}
