// Pop-up texts in binary dialog files: the items as the spin box writes and reads them
// (bileitems.cpp). An image of a style, alignment or active item the class does not allow is
// corrupt.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/poptext.h"
#include "object/core/slot.h"

namespace {
YPoptextList bilepopList(void* object) {
    return YPoptextListOf(&static_cast<YPoptextRecord*>(object)->poptext);
}
} // namespace

int YBilePoptextWrite(void* object, PK_ID id, int pass) {
    if (!YPoptextClassRec.parent->writefunc(object, id, pass)) return 0;
    return pass == 1 || YBileItemsWrite(bilepopList(object));
}

PK_ID YBilePoptextRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YPoptextClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    return YBileItemsRead(cls, bilepopList(object), YPoptextImageSound(object)) ? id : 0;
}

void YBilePoptextDrop(void* object) {
    YBileParentDrop(YPoptextClassRec, object);
    YBileItemsDrop(bilepopList(object));
}
