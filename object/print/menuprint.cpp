// Printing the menu classes: a menu box's title, help mark and tear-off option with its
// entries as "child" blocks, a menu item's style, text, default mark and widget option, a
// separator's style.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/enums.h"
#include "object/controls/menu.h"
#include "object/print/oprint.h"
#include "object/core/types.h"

// The entries come before the definitions of the parent classes, as an aggregate's children.
int YPrintMenubox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    const YMenuboxPart& p = static_cast<YMenuboxRecord*>(object)->menu;
    if ((flags & YPF_DEFS) && !foreign)
        YPrintList(p.entries, s, context, flags | YPF_CHILD, module);
    YMenuboxClassRec.parent->printfunc(object, s, context, flags, module);
    if (foreign) return 1;
    if (flags & YPF_ATTRS) {
        const YPrintLines l = YPrintLinesOf(object, s, context, flags);
        l.Ref(YA_title, p.flags & YMB_TITLE, p.title);
        l.Bool(YA_helpmenu, p.flags & YMB_HELPMENU, p.flags & YMB_HELPMENU_VALUE);
        l.Option(YEN_opt_enable_tearoff, p.flags & YMB_TEAROFF, p.flags & YMB_TEAROFF_VALUE);
    }
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintChildList(p.entries, s, module, flags);
    return 1;
}

int YPrintMenuitem(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YMenuitemClassRec, object, s, context, flags, module)) return 1;
    const YMenuitemPart& p = static_cast<YMenuitemRecord*>(object)->item;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.UInt(YA_style, p.flags & YMI_STYLE, p.style);
    l.Ref(YA_text, p.flags & YMI_TEXT, p.text);
    l.Bool(YA_defbutton, p.flags & YMI_DEFBUTTON, p.flags & YMI_DEFBUTTON_VALUE);
    l.Option(YEN_opt_use_widget, p.flags & YMI_USE_WIDGET, p.flags & YMI_USE_WIDGET_VALUE);
    return 1;
}

int YPrintMenusep(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YMenusepClassRec, object, s, context, flags, module)) return 1;
    const YMenusepPart& p = static_cast<YMenusepRecord*>(object)->sep;
    YPrintLinesOf(object, s, context, flags).UInt(YA_style, p.flags & YMS_STYLE, p.style);
    return 1;
}
