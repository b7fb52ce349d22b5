// Printing the visible base classes: the attribute lines of `object`, `operable`, `plain` and
// `groupbox` by their kit rows (each after its parent class's), `plain`'s validation rule
// after them, and its popup menu as a "child" block in the definitions pass.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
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

void YPrintLines::Enum(PK_Attribute attribute, bool inherited, int value) const {
    const YValue v = YValueInt(value, DT_enum);
    if (Want(inherited)) YStreamPrintf(s, "$A $#402V;\n", attribute, &v);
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

// The rows of `plain`, then its validation rule: a rule still pending by name is not
// written (as `.reffont` of a module).
void plainLines(void* object, const YPlainPart& p, const YPrintLines& l) {
    YPrintKit({&YPlainKit}, object, l);
    const bool pending = p.flags & YPL_PENDINGRULE;
    l.Ref(YA_validationrule, (p.flags & YPL_VALIDATIONRULE) || pending,
          pending ? 0 : p.validationRule);
}

} // namespace

int YPrintObject(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YObjectClassRec, object, s, context, flags, module))
        YPrintKit({&YObjectKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}

int YPrintOperable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YOperableClassRec, object, s, context, flags, module))
        YPrintKit({&YOperableKit}, object, YPrintLinesOf(object, s, context, flags));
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
        plainLines(object, p, YPrintLinesOf(object, s, context, flags));
    if ((flags & YPF_CHILDREN) && !foreign) YPrintChildList(held, s, module, flags);
    return 1;
}

int YPrintGroupbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YGroupboxClassRec, object, s, context, flags, module))
        YPrintKit({&YGroupboxKit[0], &YGroupboxKit[1]}, object,
                  YPrintLinesOf(object, s, context, flags));
    return 1;
}
