// Status bars in binary dialog files: an image the class would not hold (a help part outside
// the range a set accepts, flag bits it does not know) is corrupt.
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/windows/statusbar.h"

PK_ID YBileStatusbarRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YStatusbarClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return YStatusbarImageSound(YObjectPeek(id)) ? id : YBileCorrupt(__LINE__);
}
