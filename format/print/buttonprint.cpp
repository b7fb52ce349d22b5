// Printing the button classes by their kit rows: `button`'s text and options, `pushbutton`'s
// style and default mark, `checkbox`'s style and state. A radio button prints as a button.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/button.h"
#include "object/core/types.h"

int YPrintButton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YButtonClassRec, object, s, context, flags, module)) return 1;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YButtonKit}, object, l);
    YPrintKitOptions(YButtonOptions, static_cast<YButtonRecord*>(object)->button.flags, l);
    return 1;
}

int YPrintPushbutton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YPushbuttonClassRec, object, s, context, flags, module))
        YPrintKit({&YPushbuttonKit}, object, YPrintLinesOf(object, s, context, flags));
    return 1;
}

// The state is printed as its enumeration value's name.
int YPrintCheckbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YCheckboxClassRec, object, s, context, flags, module)) return 1;
    const YCheckboxPart& p = static_cast<YCheckboxRecord*>(object)->check;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YCheckboxKit}, object, l);
    if (l.Want(p.flags & YCB_STATE)) {
        const YValue state = YValueInt(p.state, DT_enum);
        YStreamPrintf(s, "$A $#402V;\n", YA_state, &state);
    }
    return 1;
}
