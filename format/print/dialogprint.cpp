// Printing a dialog: the module's print without "export " keywords, and in the attributes
// pass the dialog's own settings after the module's attributes.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dialog.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/types.h"

namespace {
void dialogLines(const YDialogPart& p, YStream* s, PK_ID context, PK_ID id, unsigned flags) {
    const YPrintLines l{s, context, id, flags};
    if (l.When(p.timeout != 0)) YStreamPrintf(s, "$A %u;\n", YA_timeout, unsigned{p.timeout});
    if (l.When(p.flags & YDI_OVERWRITEMODE))
        YStreamPrintf(s, "$A $B;\n", YA_overwritemode, (p.flags & YDI_OVERWRITEMODE) != 0);
    if (l.When(p.scope != 0)) YStreamPrintf(s, "$A %u;\n", YA_scope, unsigned{p.scope});
    for (unsigned k = 0; k < YDIALOG_BUTTONS; ++k) {
        const PK_ID text = p.msgboxpending[k] ? 0 : p.msgboxtext[k];
        if (l.When(text != 0))
            YStreamPrintf(s, "$A[$N] $#402I;\n", YA_msgboxtext, YDIALOG_FIRSTBUTTON + k, text);
    }
    if (l.When(!(p.flags & YDI_ETMARGIN)))
        YStreamPrintf(s, "$A[$N] $B;\n", YA_options, YEN_opt_et_margin,
                      (p.flags & YDI_ETMARGIN_VALUE) != 0);
    if (l.When(p.uuid != nullptr)) YStreamPrintf(s, "$A %S;\n", YA_uuid, p.uuid ? p.uuid : "");
    if (l.When(p.version != nullptr))
        YStreamPrintf(s, "$A %S;\n", YA_version, p.version ? p.version : "");
}
} // namespace

// A real dialog (not a module loaded as a dialog) writes no "export " keywords and its own
// settings.
int YPrintDialog(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const YDialogPart& p = *YDialogPartOf(object);
    const bool real = !(p.flags & YDI_MODULEBEHAVIOUR);
    YPrintModule(object, s, context, real ? flags | YPF_NOEXPORT : flags, module);
    if (real && (flags & YPF_ATTRS) && !(flags & YPF_INTERFACE))
        dialogLines(p, s, context, YHeader(object)->id, flags);
    return 1;
}
