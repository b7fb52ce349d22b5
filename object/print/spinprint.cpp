// Printing spin boxes: `.style` as a datatype name, the scalar lines of the kit rows, then
// the items as lists of text items print them: each text by its inherited bit, the userdata
// set here, the count when the model holds at least as many items, the active item.
#include "file/ffao.h"
#include "file/stream.h"
#include "object/controls/spinbox.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/print/oprint.h"

namespace {
// The item count of the object's model, -1 without one.
int modelCount(PK_ID id) {
    YValue model;
    if (!YObjectGetValue(id, YA_model, nullptr, nullptr, &model, YMODE_QUIET) || !model.v.id)
        return -1;
    YValue count;
    if (!YObjectGetValue(model.v.id, YA_itemcount, nullptr, nullptr, &count, YMODE_QUIET))
        return -1;
    return count.v.i;
}

void printItems(const YSpinboxPart& p, const YPrintLines& l) {
    for (unsigned i = 0; i < p.count; ++i)
        if (l.Want(p.items[i].flags & YPI_TEXT))
            YStreamPrintf(l.s, "$A[%d] $#402I;\n", YA_text, static_cast<int>(i + 1),
                          p.items[i].text);
    for (unsigned i = 0; i < p.count; ++i) {
        const YTypedSlot& slot = p.items[i].value;
        if (slot.type == DT_void || (p.items[i].flags & YPI_USERDATA) || !l.Want(false)) continue;
        const YValue value{0, slot.type, slot.v};
        YStreamPrintf(l.s, "$A[%d] $#402V;\n", YA_userdata, static_cast<int>(i + 1), &value);
    }
    if (modelCount(l.object) >= static_cast<int>(p.count) && l.Want(p.flags & YSP_ITEMS))
        YStreamPrintf(l.s, "$A %u;\n", YA_itemcount, p.count);
    if (p.count && l.Want(p.flags & YSP_ACTIVEITEM))
        YStreamPrintf(l.s, "$A %u;\n", YA_activeitem, p.active);
}
} // namespace

int YPrintSpinbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YSpinboxClassRec, object, s, context, flags, module)) return 1;
    const YSpinboxPart& p = static_cast<YSpinboxRecord*>(object)->spinbox;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    if (l.Want(p.flags & YSP_STYLE)) {
        const YValue style = YValueInt(p.style, DT_type);
        YStreamPrintf(s, "$A $#402V;\n", YA_style, &style);
    }
    YPrintKitLines({&YSpinboxKit}, object, l, 2, 8);
    printItems(p, l);
    return 1;
}
