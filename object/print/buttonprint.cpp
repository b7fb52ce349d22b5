// Printing the button classes: `button`'s text and options, `pushbutton`'s style and
// default mark, `checkbox`'s style and state. A radio button prints as a button.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/controls/button.h"
#include "object/core/enums.h"
#include "object/print/oprint.h"
#include "object/core/types.h"

namespace {
// One `.options` entry of a button: the option's enum value, the flag bit that says whether it is
// inherited, and the flag bit holding its true/false value.
struct OptionLine {
    uint32_t option, inherit, value;
};
// YPrintButton walks these rows in order, so use_widget always prints before push_like.
constexpr OptionLine kOptions[] = {
    {YEN_opt_use_widget, YBT_USE_WIDGET, YBT_USE_WIDGET_VALUE},
    {YEN_opt_push_like, YBT_PUSH_LIKE, YBT_PUSH_LIKE_VALUE},
};
} // namespace

// YPrintParentFirst writes the parent class's lines first and returns false when attribute lines
// are not asked for, or when the object is foreign outside an interface print; the button then
// writes nothing of its own but still returns 1.
int YPrintButton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YButtonClassRec, object, s, context, flags, module)) return 1;
    const YButtonPart& p = static_cast<YButtonRecord*>(object)->button;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Ref(YA_text, p.flags & YBT_TEXT, p.text);
    for (const OptionLine& o : kOptions) l.Option(o.option, p.flags & o.inherit, p.flags & o.value);
    return 1;
}

int YPrintPushbutton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YPushbuttonClassRec, object, s, context, flags, module)) return 1;
    const YPushbuttonPart& p = static_cast<YPushbuttonRecord*>(object)->push;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.UInt(YA_style, p.flags & YPB_STYLE, p.style);
    l.Bool(YA_defbutton, p.flags & YPB_DEFBUTTON, p.flags & YPB_DEFBUTTON_VALUE);
    return 1;
}

int YPrintCheckbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YCheckboxClassRec, object, s, context, flags, module)) return 1;
    const YCheckboxPart& p = static_cast<YCheckboxRecord*>(object)->check;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.UInt(YA_style, p.flags & YCB_STYLE, p.style);
    // The state goes through a DT_enum value so the stream prints it by its datatype; Want has
    // already started the attribute line when it returns true.
    if (l.Want(p.flags & YCB_STATE)) {
        const YValue state = YValueInt(p.state, DT_enum);
        YStreamPrintf(s, "$A $#402V;\n", YA_state, &state);
    }
    return 1;
}
