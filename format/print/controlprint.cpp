// Printing a control: its attribute lines after `inherit`'s (`.mode`, the three identifiers,
// `.picture`, `.connect`, each unless it follows the model), and its child as a "child" block
// in the definitions pass.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/control.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"

namespace {
// Writes a text attribute as a quoted-string line when wanted; a null text is printed as an empty
// string.
void controlprintText(const YPrintLines& l, PK_Attribute attribute, bool inherited,
                      const char* text) {
    if (l.Want(inherited)) YStreamPrintf(l.s, "$A %S;\n", attribute, text ? text : "");
}

// Prints the control's six lines in a fixed order, each guarded by its own inherited bit, so a
// line appears only when forced or when the control does not follow the model for it.
void controlLines(const YControlPart& p, const YPrintLines& l) {
    l.Enum(YA_mode, p.flags & YCTL_MODE_INH, static_cast<int>(p.mode));
    controlprintText(l, YA_name, p.flags & YCTL_NAME_INH, p.name);
    controlprintText(l, YA_uuid, p.flags & YCTL_UUID_INH, p.uuid);
    controlprintText(l, YA_interfaceid, p.flags & YCTL_INTERFACEID_INH, p.interfaceid);
    l.Ref(YA_picture, p.flags & YCTL_PICTURE_INH, p.picture);
    l.Bool(YA_connect, p.flags & YCTL_CONNECT_INH, p.flags & YCTL_CONNECT);
}
} // namespace

int YPrintControl(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YControlPart& p = *YControlPartOf(object);
    PK_ID child = p.child;
    // Wraps the single child in a one-entry list for the list printers; the count is 0 when there
    // is no child, so both list calls then print nothing.
    const YIdVector held = {&child, 1, static_cast<uint16_t>(child ? 1 : 0)};
    const bool foreign = YPrintForeign(object) && !(flags & YPF_INTERFACE);
    YControlClassRec.parent->printfunc(object, s, context, flags, module);
    // The child's definition comes after the parent classes' output and is marked YPF_CHILD; a
    // foreign control prints it only in interface mode.
    if ((flags & YPF_DEFS) && !foreign) YPrintList(held, s, context, flags | YPF_CHILD, module);
    // The control's own lines are written for a control whose label is its own module's, or for
    // any control in interface mode.
    if ((flags & YPF_ATTRS) && (!YPrintForeign(object) || (flags & YPF_INTERFACE)))
        controlLines(p, {s, context, YHeader(object)->id, flags});
    if ((flags & YPF_CHILDREN) && !foreign) YPrintChildList(held, s, module, flags);
    return 1;
}
