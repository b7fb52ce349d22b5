// Printing a window: its attribute lines after `groupbox`'s, each option on a line of its
// own, and its menus and status bar as "child" blocks in the definitions pass.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/print/oprint.h"
#include "object/core/types.h"
#include "object/windows/window.h"

namespace {
// One boolean attribute line: the masked inherit bit of the part's flags goes to the printer's
// Bool as its second argument, and whether `value` is set in the part's style word is the value
// printed.
struct BoolLine {
    PK_Attribute attribute;
    uint32_t inherit, value; // the value in the style word
};
// Lines come out in this row order, because windowLines walks the table from front to back.
constexpr BoolLine kBools[] = {
    {YA_closeable, YWN_CLOSEABLE, YWS_CLOSEABLE},
    {YA_dialogbox, YWN_DIALOGBOX, YWS_DIALOGBOX},
    {YA_moveable, YWN_MOVEABLE, YWS_MOVEABLE},
    {YA_sizeable, YWN_SIZEABLE, YWS_SIZEABLE},
    {YA_iconic, YWN_ICONIC, YWS_ICONIC},
    {YA_maximized, YWN_MAXIMIZED, YWS_MAXIMIZED},
    {YA_iconifyable, YWN_ICONIFYABLE, YWS_ICONIFYABLE},
    {YA_titlebar, YWN_TITLEBAR, YWS_TITLEBAR},
    {YA_userplaced, YWN_USERPLACED, YWS_USERPLACED},
    {YA_ignorecursor, YWN_IGNORECURSOR, YWS_IGNORECURSOR},
};
// One `options` line: inStyle picks the word that `value` is tested in, the style word when true
// and the flags word when false; only the auto-close row uses the style word.
struct OptionLine {
    uint32_t option, inherit, value;
    bool inStyle;
};
constexpr OptionLine kOptions[] = {
    {YEN_opt_keep_window, YWN_OPT_KEEP_WINDOW, YWN_KEEP_WINDOW_VALUE, false},
    {YEN_opt_preload, YWN_OPT_PRELOAD, YWN_PRELOAD_VALUE, false},
    {YEN_opt_no_clipping, YWN_OPT_NO_CLIPPING, YWN_NO_CLIPPING_VALUE, false},
    {YEN_opt_use_3d, YWN_OPT_USE_3D, YWN_USE_3D_VALUE, false},
    {YEN_opt_help, YWN_OPT_HELP, YWN_HELP_VALUE, false},
    {YEN_opt_auto_close, YWN_OPT_AUTO_CLOSE, YWS_AUTO_CLOSE, true},
};

// Prints in a fixed order: the boolean lines, the four size limits, the six references, then the
// options. Each call gets only its own bit of the flags, masked out of the same word `f`.
void windowLines(const YWindowPart& p, const YPrintLines& l) {
    const uint32_t f = p.flags;
    for (const BoolLine& b : kBools) l.Bool(b.attribute, f & b.inherit, p.style & b.value);
    l.UInt(YA_minheight, f & YWN_MINHEIGHT, p.minheight);
    l.UInt(YA_minwidth, f & YWN_MINWIDTH, p.minwidth);
    l.UInt(YA_maxheight, f & YWN_MAXHEIGHT, p.maxheight);
    l.UInt(YA_maxwidth, f & YWN_MAXWIDTH, p.maxwidth);
    l.Ref(YA_title, f & YWN_TITLE, p.title);
    l.Ref(YA_titlefgc, f & YWN_TITLEFGC, p.titlefgc);
    l.Ref(YA_titlebgc, f & YWN_TITLEBGC, p.titlebgc);
    l.Ref(YA_menufgc, f & YWN_MENUFGC, p.menufgc);
    l.Ref(YA_menubgc, f & YWN_MENUBGC, p.menubgc);
    l.Ref(YA_icon, f & YWN_ICON, p.icon);
    // Options are written directly rather than through a helper: when Want accepts the inherit
    // bit, the line is YA_options indexed by the option's enumerator, and the value is reduced to
    // a bool by the != 0 test.
    for (const OptionLine& o : kOptions)
        if (l.Want(f & o.inherit))
            YStreamPrintf(l.s, "$A[$N] $B;\n", YA_options, o.option,
                          ((o.inStyle ? p.style : f) & o.value) != 0);
}
} // namespace

// The menus, then the status bar, are definitions of their own inside the window's block.
int YPrintWindow(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YWindowPart& p = static_cast<YWindowRecord*>(object)->window;
    PK_ID bar = p.statusbar;
    // The status bar is copied into `bar` so it can be passed as a one-element list. The last
    // field is 0 when the status bar id is 0, so the list printers see an empty list and print
    // nothing for it.
    const YIdVector held = {&bar, 1, static_cast<uint16_t>(bar ? 1 : 0)};
    // Foreign objects print their menus and status bar only when YPF_INTERFACE is in the flags.
    const bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    // The parent class prints first, in every pass, so its lines come before the window's. Its
    // return value is not used.
    YWindowClassRec.parent->printfunc(object, s, context, flags, module);
    if ((flags & YPF_DEFS) && !foreign) {
        // Menus come before the status bar, and both are marked YPF_CHILD.
        YPrintList(p.menus, s, context, flags | YPF_CHILD, module);
        YPrintList(held, s, context, flags | YPF_CHILD, module);
    }
    // The same test as `foreign`, evaluated again.
    if ((flags & YPF_ATTRS) && (!YPrintForeign(object) || (flags & YPF_INTERFACE)))
        windowLines(p, {s, context, YHeader(object)->id, flags});
    // The children pass keeps the order of the definitions pass: menus, then the status bar.
    if ((flags & YPF_CHILDREN) && !foreign) {
        YPrintChildList(p.menus, s, module, flags);
        YPrintChildList(held, s, module, flags);
    }
    // Always 1, whichever passes ran.
    return 1;
}
