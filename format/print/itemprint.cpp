// Printing the item lists of pop-up texts and spin boxes: each text by its inherited bit,
// the userdata set on the object itself, the count when the model holds at least as many
// items, the active item when there are items and one of them is active.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/popitems.h"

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
} // namespace

void YPrintItemTexts(const YPoptextList& list, const YPrintLines& l) {
    const YPoptextItem* items = *list.items;
    for (unsigned i = 0; i < *list.count; ++i)
        if (l.Want(items[i].flags & YPI_TEXT))
            YStreamPrintf(l.s, "$A[%d] $#402I;\n", YA_text, static_cast<int>(i + 1), items[i].text);
}

void YPrintItemValues(const YPoptextList& list, const YPoptextOps& ops, const YPrintLines& l) {
    const unsigned count = *list.count;
    const YPoptextItem* items = *list.items;
    for (unsigned i = 0; i < count; ++i) {
        const YTypedSlot& slot = items[i].value;
        if (slot.type == DT_void || (items[i].flags & YPI_USERDATA) || !l.Want(false)) continue;
        const YValue value{0, slot.type, slot.v};
        YStreamPrintf(l.s, "$A[%d] $#402V;\n", YA_userdata, static_cast<int>(i + 1), &value);
    }
    if (modelCount(l.object) >= static_cast<int>(count) && l.Want(*list.flags & ops.followBit))
        YStreamPrintf(l.s, "$A %u;\n", YA_itemcount, count);
    // A pop-up text whose typed content names no item has none (0): no script can set it.
    if (count && *list.active && l.Want(*list.flags & ops.activeBit))
        YStreamPrintf(l.s, "$A %u;\n", YA_activeitem, *list.active);
}
