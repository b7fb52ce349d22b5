// Printing notebooks and note pages: their attribute lines after those of `aggreg` and
// `groupbox`, in the order of the kit's rows.
#include "format/print/oprint.h"
#include "object/windows/notebook.h"

int YPrintNotebook(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YNotebookClassRec, object, s, context, flags, module))
        YPrintKit({&YNotebookKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}

int YPrintNotepage(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YNotepageClassRec, object, s, context, flags, module))
        YPrintKit({&YNotepageKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}
