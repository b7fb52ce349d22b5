// The attribute lines of `canvas` after `plain`'s: the border width unsigned, the border
// colour and the canvas function as references, then its three options.
#include "format/print/oprint.h"
#include "object/controls/canvas.h"

int YPrintCanvas(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YCanvasClassRec, object, s, context, flags, module)) return 1;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YCanvasKit}, object, l);
    YPrintKitOptions(YCanvasOptions, YCanvasPartOf(object)->flags, l);
    return 1;
}
