// Printing the static classes: the attribute lines of a rectangle, an image, a static text
// and a status bar after those of their parent classes.
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/image.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/windows/statictext.h"
#include "object/windows/statusbar.h"

int YPrintRectangle(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    // YPrintParentFirst prints the parent classes' lines first; when it returns false, this class
    // adds no lines of its own.
    if (YPrintParentFirst(YRectangleClassRec, object, s, context, flags, module))
        YPrintKit({&YRectangleKit}, object, YPrintLinesOf(object, s, context, flags));
    // The result is 1 on both paths, including when the parent step declined.
    return 1;
}

int YPrintImage(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YImageClassRec, object, s, context, flags, module))
        YPrintKit({&YImageKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}

int YPrintStatictext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YStatictextClassRec, object, s, context, flags, module)) return 1;
    // The part is read through a cast, so the object must be a static text record. It is only
    // touched after the parent step agreed to go on.
    const YStatictextPart& p = static_cast<YStatictextRecord*>(object)->statictext;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YStatictextKit}, object, l);
    // The use-widget option's line is decided by the YST_USE_WIDGET bit. Its printed value comes
    // from the separate YST_USE_WIDGET_VALUE bit, and it is printed after the kit's lines.
    l.Option(YEN_opt_use_widget, p.flags & YST_USE_WIDGET, p.flags & YST_USE_WIDGET_VALUE);
    return 1;
}

int YPrintStatusbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YStatusbarClassRec, object, s, context, flags, module))
        YPrintKit({&YStatusbarKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}
