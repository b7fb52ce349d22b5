// The attribute lines of `scrollbar` after `plain`'s: arrows, direction, the values and the
// steps signed, the proportion unsigned.
#include "format/print/oprint.h"
#include "object/controls/scrollbar.h"

int YPrintScrollbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YScrollbarClassRec, object, s, context, flags, module))
        YPrintKit({&YScrollbarKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}
