// Printing the static classes: the attribute lines of a rectangle, a static text and a
// status bar after those of their parent classes.
#include "file/stream.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/print/oprint.h"
#include "object/windows/statictext.h"
#include "object/windows/statusbar.h"

// Each line passes its inherited bit from the part's flag word, and YPrintLines::Want prints only
// what YPrintWanted accepts for these print flags, starting the attribute line first.
int YPrintRectangle(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YRectangleClassRec, object, s, context, flags, module)) return 1;
    const YRectanglePart& p = static_cast<YRectangleRecord*>(object)->rectangle;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.UInt(YA_borderwidth, p.flags & YRC_BORDERWIDTH, p.borderwidth);
    // The filled value is a second bit in the same flag word, so both bits come from p.flags.
    l.Bool(YA_filled, p.flags & YRC_FILLED, p.flags & YRC_FILLED_VALUE);
    return 1;
}

int YPrintStatictext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YStatictextClassRec, object, s, context, flags, module)) return 1;
    const YStatictextPart& p = static_cast<YStatictextRecord*>(object)->statictext;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Ref(YA_text, p.flags & YST_TEXT, p.text);
    // Alignment and depth go through Int and print signed with %d, unlike the unsigned border
    // width.
    l.Int(YA_alignment, p.flags & YST_ALIGNMENT, p.alignment);
    l.Int(YA_depth, p.flags & YST_DEPTH, p.depth);
    // This prints as an indexed `.options` line that names the use_widget option, with its value
    // taken from YST_USE_WIDGET_VALUE.
    l.Option(YEN_opt_use_widget, p.flags & YST_USE_WIDGET, p.flags & YST_USE_WIDGET_VALUE);
    return 1;
}

int YPrintStatusbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YStatusbarClassRec, object, s, context, flags, module)) return 1;
    const YStatusbarPart& p = static_cast<YStatusbarRecord*>(object)->statusbar;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    // Only the help position and the size-raster flag are written here, because the parent
    // classes' lines have already been printed.
    l.Int(YA_helppos, p.flags & YSB_HELPPOS, p.helppos);
    l.Bool(YA_sizeraster, p.flags & YSB_SIZERASTER, p.flags & YSB_SIZERASTER_VALUE);
    return 1;
}
