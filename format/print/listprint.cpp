// Printing lists: the option, the selection style, then the items (their count when one has
// no text, the texts, the insensitive items, the selection, the top item and the userdata),
// then the look by the list's kit rows. The selection style comes before the items: a
// selected item of a multiple-selection list reads back only once the list is one. The first
// character prints when it is not the class default, and the style (which no other line
// carries) by its inherited bit.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/list.h"

namespace {
void listprintPrintItems(const YListPart& p, const YPrintLines& l, bool forced, bool sensitivity) {
    bool someEmpty = false;
    for (unsigned i = 0; i < p.count; ++i) someEmpty |= p.items[i].string == nullptr;
    if (someEmpty && l.Want(false)) YStreamPrintf(l.s, "$A %u;\n", YA_itemcount, p.count);
    for (unsigned i = 0; i < p.count; ++i) {
        const char* text = p.items[i].string;
        if ((text || forced) && l.Want(false))
            YStreamPrintf(l.s, "$A[%d] %S;\n", YA_content, static_cast<int>(i + 1),
                          text ? text : "");
    }
    for (unsigned i = 0; sensitivity && i < p.count; ++i)
        if (!(p.items[i].flags & YLI_SENSITIVE) && l.Want(false))
            YStreamPrintf(l.s, "$A[%d] false;\n", YA_sensitive, static_cast<int>(i + 1));
    if (p.selstyle == YEN_single) {
        if (p.active && l.Want(false)) YStreamPrintf(l.s, "$A %u;\n", YA_activeitem, p.active);
    } else {
        for (unsigned i = 0; i < p.count; ++i)
            if ((p.items[i].flags & YLI_SELECTED) && l.Want(false))
                YStreamPrintf(l.s, "$A[%d] true;\n", YA_active, static_cast<int>(i + 1));
    }
    if (p.top > 1 && l.Want(false)) YStreamPrintf(l.s, "$A %u;\n", YA_topitem, p.top);
    for (unsigned i = 0; i < p.count; ++i) {
        const YTypedSlot slot = YListValue(p.items[i]);
        if (slot.type == DT_void || !l.Want(false)) continue;
        const YValue value{0, slot.type, slot.v};
        YStreamPrintf(l.s, "$A[%d] $#402V;\n", YA_userdata, static_cast<int>(i + 1), &value);
    }
}
} // namespace

void YPrintListLines(void* object, YStream* s, PK_ID context, unsigned flags, bool sensitivity) {
    const YListPart& p = *YListPartOf(object);
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    l.Option(YEN_opt_old_select, p.flags & YLI_OLD_SELECT, p.flags & YLI_OLD_SELECT_VALUE);
    if (l.Want(p.flags & YLI_SELSTYLE)) {
        const YValue style = YValueInt(p.selstyle, DT_enum);
        YStreamPrintf(s, "$A $#402V;\n", YA_selstyle, &style);
    }
    listprintPrintItems(p, l, flags & YPF_FORCE, sensitivity);
    if (p.firstchar != YListDefaults.firstchar && l.Want(false))
        YStreamPrintf(s, "$A %u;\n", YA_firstchar, p.firstchar);
    YPrintKit({&YListKit}, object, l);
}

int YPrintItemList(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (YPrintParentFirst(YListClassRec, object, s, context, flags, module))
        YPrintListLines(object, s, context, flags, true);
    return 1;
}
