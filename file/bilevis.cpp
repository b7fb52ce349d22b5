// The visible base class `plain` in binary dialog files: it has no records of its own, but
// its popup menu follows it in the file, and what its image carries is checked on reading.
#include "file/bile.h"
#include "file/bileclass.h"
#include "file/bileobj.h"
#include "object/plain.h"
#include "object/slot.h"

int YBilePlainWrite(void* object, PK_ID id, int pass) {
    if (!YPlainClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 0) return 1;
    PK_ID menu = static_cast<YPlainRecord*>(object)->plain.popupMenu;
    const YIdVector held = {&menu, 1, static_cast<uint16_t>(menu ? 1 : 0)};
    return YBileWriteIdList(held, YIdModuleObject(id));
}

// An anchoring outside -1..1 is corrupt. A pending rule name lives in memory only: the mark
// of one in the image is cleared.
PK_ID YBilePlainRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YPlainClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YPlainPart& p = static_cast<YPlainRecord*>(YObjectPeek(id))->plain;
    p.flags &= ~uint32_t{YPL_PENDINGRULE};
    p.pendingRule = nullptr;
    auto anchored = [](int8_t a) { return a >= -1 && a <= 1; };
    return anchored(p.xauto) && anchored(p.yauto) ? id : YBileCorrupt(__LINE__);
}
