// Printing the visible base classes: the attribute lines of `object`, `operable`, `plain` and
// `groupbox` (each after its parent class's), `plain`'s geometry by its anchoring, and its
// popup menu as a "child" block in the definitions pass.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/print/oprint.h"
#include "object/windows/groupbox.h"

bool YPrintLines::Want(bool inherited) const {
    if (!YPrintWanted(flags, inherited)) return false;
    YPrintAttrStart(s, context, object, flags);
    return true;
}

void YPrintLines::Bool(PK_Attribute attribute, bool inherited, bool value) const {
    if (Want(inherited)) YStreamPrintf(s, "$A $B;\n", attribute, value);
}

void YPrintLines::Ref(PK_Attribute attribute, bool inherited, PK_ID value) const {
    if (Want(inherited)) YStreamPrintf(s, "$A $#402I;\n", attribute, value);
}

void YPrintLines::Int(PK_Attribute attribute, bool inherited, int value) const {
    if (Want(inherited)) YStreamPrintf(s, "$A %d;\n", attribute, value);
}

void YPrintLines::UInt(PK_Attribute attribute, bool inherited, unsigned value) const {
    if (Want(inherited)) YStreamPrintf(s, "$A %u;\n", attribute, value);
}

void YPrintLines::Option(unsigned option, bool inherited, bool value) const {
    if (Want(inherited)) YStreamPrintf(s, "$A[$N] $B;\n", YA_options, option, value);
}

bool YPrintParentFirst(const YClassRecord& cls, void* object, YStream* s, PK_ID context,
                       unsigned flags, PK_ID module) {
    cls.parent->printfunc(object, s, context, flags, module);
    return (flags & YPF_ATTRS) && (!YPrintForeign(object) || (flags & YPF_INTERFACE));
}

YPrintLines YPrintLinesOf(void* object, YStream* s, PK_ID context, unsigned flags) {
    return {s, context, YHeader(object)->id, flags};
}

namespace {

void objectLines(const YObjectPart& p, const YPrintLines& l) {
    const uint32_t f = p.flags;
    l.Bool(YA_visible, f & YOB_VISIBLE, f & YOB_VISIBLE_VALUE);
    l.Bool(YA_sensitive, f & YOB_SENSITIVE, f & YOB_SENSITIVE_VALUE);
    l.Bool(YA_navigable, f & YOB_NAVIGABLE, f & YOB_NAVIGABLE_VALUE);
    l.Ref(YA_fgc, f & YOB_FGC, p.fgc);
    l.Ref(YA_bgc, f & YOB_BGC, p.bgc);
    l.Ref(YA_font, f & YOB_FONT, p.font);
    l.Ref(YA_cursor, f & YOB_CURSOR, p.cursor);
    l.Ref(YA_help, f & YOB_HELP, p.help);
    l.Ref(YA_statushelp, f & YOB_STATUSHELP, p.statusHelp);
}

void operableLines(const YOperablePart& p, const YPrintLines& l) {
    l.Bool(YA_active, p.flags & YOP_ACTIVE, p.flags & YOP_ACTIVE_VALUE);
    l.Ref(YA_function, p.flags & YOP_FUNCTION, p.function);
    l.Ref(YA_accelerator, p.flags & YOP_ACCELERATOR, p.accelerator);
}

// One axis of the geometry: the anchoring, then the near edge unless the object hangs on the
// far one (-1), the extent unless it hangs on both (0), the far edge unless on the near one
// (1). A forced print writes all four.
struct Axis {
    PK_Attribute autoAttr, nearAttr, sizeAttr, farAttr;
    uint32_t autoBit, nearBit, sizeBit, farBit;
};
constexpr Axis kX = {YA_xauto,  YA_xleft,  YA_width,  YA_xright,
                     YPL_XAUTO, YPL_XLEFT, YPL_WIDTH, YPL_XRIGHT};
constexpr Axis kY = {YA_yauto,  YA_ytop,  YA_height,  YA_ybottom,
                     YPL_YAUTO, YPL_YTOP, YPL_HEIGHT, YPL_YBOTTOM};

void axisLines(const Axis& a, uint32_t f, int anchor, int nearEdge, unsigned size, int farEdge,
               const YPrintLines& l) {
    const bool all = l.flags & YPF_FORCE;
    l.Int(a.autoAttr, f & a.autoBit, anchor);
    if (all || anchor != -1) l.Int(a.nearAttr, f & a.nearBit, nearEdge);
    if (all || anchor != 0) l.UInt(a.sizeAttr, f & a.sizeBit, size);
    if (all || anchor != 1) l.Int(a.farAttr, f & a.farBit, farEdge);
}

void plainLines(const YPlainPart& p, const YPrintLines& l) {
    const uint32_t f = p.flags;
    l.Ref(YA_toolhelp, f & YPL_TOOLHELP, p.toolhelp);
    l.Ref(YA_source, f & YPL_SOURCE, p.source);
    l.Ref(YA_target, f & YPL_TARGET, p.target);
    axisLines(kX, f, p.xauto, p.xleft, p.width, p.xright, l);
    axisLines(kY, f, p.yauto, p.ytop, p.height, p.ybottom, l);
    l.Bool(YA_posraster, f & YPL_POSRASTER, f & YPL_POSRASTER_VALUE);
    l.Bool(YA_sizeraster, f & YPL_SIZERASTER, f & YPL_SIZERASTER_VALUE);
    // A rule still pending by name is not written (as `.reffont` of a module).
    const bool pending = f & YPL_PENDINGRULE;
    l.Ref(YA_validationrule, (f & YPL_VALIDATIONRULE) || pending, pending ? 0 : p.validationRule);
}

} // namespace

int YPrintObject(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YObjectClassRec, object, s, context, flags, module))
        objectLines(static_cast<YObjectRecord*>(object)->base,
                    YPrintLinesOf(object, s, context, flags));
    return 1;
}

int YPrintOperable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YOperableClassRec, object, s, context, flags, module))
        operableLines(static_cast<YOperableRecord*>(object)->operable,
                      YPrintLinesOf(object, s, context, flags));
    return 1;
}

// The popup menu is a definition of its own, printed before the parent classes' definitions
// (the object's rules may name it); in the children pass its own children follow.
int YPrintPlain(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YPlainPart& p = static_cast<YPlainRecord*>(object)->plain;
    PK_ID menu = p.popupMenu;
    const YIdVector held = {&menu, 1, static_cast<uint16_t>(menu ? 1 : 0)};
    const bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    if ((flags & YPF_DEFS) && !foreign) YPrintList(held, s, context, flags | YPF_CHILD, module);
    if (YPrintParentFirst(YPlainClassRec, object, s, context, flags, module))
        plainLines(p, YPrintLinesOf(object, s, context, flags));
    if ((flags & YPF_CHILDREN) && !foreign) YPrintChildList(held, s, module, flags);
    return 1;
}

int YPrintGroupbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YGroupboxClassRec, object, s, context, flags, module))
        YPrintKit({&YGroupboxKit[0], &YGroupboxKit[1]}, object,
                  YPrintLinesOf(object, s, context, flags));
    return 1;
}
