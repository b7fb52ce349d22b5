// Spin boxes in binary dialog files: the items as the pop-up text writes and reads them
// (bileitems.cpp). An image of a style, direction or active item the class does not allow is
// corrupt.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/spinbox.h"
#include "object/core/slot.h"

namespace {
YPoptextList bilespinList(void* object) {
    return YSpinboxList(&static_cast<YSpinboxRecord*>(object)->spinbox);
}
} // namespace

int YBileSpinboxWrite(void* object, PK_ID id, int pass) {
    if (!YSpinboxClassRec.parent->writefunc(object, id, pass)) return 0;
    return pass == 1 || YBileItemsWrite(bilespinList(object));
}

PK_ID YBileSpinboxRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YSpinboxClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    return YBileItemsRead(cls, bilespinList(object), YSpinboxImageSound(object)) ? id : 0;
}

void YBileSpinboxDrop(void* object) {
    YBileParentDrop(YSpinboxClassRec, object);
    YBileItemsDrop(bilespinList(object));
}
