// Printing the menu classes by their kit rows: a menu box's title, help mark and tear-off
// option with its entries as "child" blocks, a menu item's style, text, default mark and
// widget option, a separator's style.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/menu.h"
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
        YPrintKit({&YMenuboxKit}, object, l);
        YPrintKitOptions(YMenuboxOptions, p.flags, l);
    }
    if ((flags & YPF_CHILDREN) && !(flags & YPF_INTERFACE))
        YPrintChildList(p.entries, s, module, flags);
    return 1;
}

int YPrintMenuitem(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YMenuitemClassRec, object, s, context, flags, module)) return 1;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YMenuitemKit}, object, l);
    YPrintKitOptions(YMenuitemOptions, static_cast<YMenuitemRecord*>(object)->item.flags, l);
    return 1;
}

int YPrintMenusep(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YMenusepClassRec, object, s, context, flags, module))
        YPrintKit({&YMenusepKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}
