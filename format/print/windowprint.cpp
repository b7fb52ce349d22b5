// Printing a window: its attribute lines after `groupbox`'s (by its kit rows), each option
// on a line of its own, and its menus and status bar as "child" blocks in the definitions pass.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/windows/window.h"

namespace {
void windowLines(void* object, const YWindowPart& p, const YPrintLines& l) {
    YPrintKit({&YWindowKit}, object, l);
    for (const YWindowOption& o : YWindowOptions)
        if (l.Want(p.flags & o.inherit))
            YStreamPrintf(l.s, "$A[$N] $B;\n", YA_options, o.option, YWindowOptionValue(p, o));
}
} // namespace

// The menus, then the status bar, are definitions of their own inside the window's block.
int YPrintWindow(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YWindowPart& p = static_cast<YWindowRecord*>(object)->window;
    PK_ID bar = p.statusbar;
    const YIdVector held = {&bar, 1, static_cast<uint16_t>(bar ? 1 : 0)};
    const bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    YWindowClassRec.parent->printfunc(object, s, context, flags, module);
    if ((flags & YPF_DEFS) && !foreign) {
        YPrintList(p.menus, s, context, flags | YPF_CHILD, module);
        YPrintList(held, s, context, flags | YPF_CHILD, module);
    }
    if ((flags & YPF_ATTRS) && (!YPrintForeign(object) || (flags & YPF_INTERFACE)))
        windowLines(object, p, {s, context, YHeader(object)->id, flags});
    if ((flags & YPF_CHILDREN) && !foreign) {
        YPrintChildList(p.menus, s, module, flags);
        YPrintChildList(held, s, module, flags);
    }
    return 1;
}
