// The visible base class `plain` in binary dialog files: it has no records of its own, but
// its popup menu follows it in the file, and what its image carries is checked on reading;
// so are the images of the classes below it, and of the message box, that carry no records.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/button.h"
#include "object/controls/canvas.h"
#include "object/controls/image.h"
#include "object/controls/menu.h"
#include "object/controls/scrollbar.h"
#include "object/controls/softkeys.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/visual/plain.h"
#include "object/windows/messagebox.h"
#include "object/windows/statictext.h"

int YBilePlainWrite(void* object, PK_ID id, int pass) {
    if (!YPlainClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 0) return 1;
    PK_ID menu = static_cast<YPlainRecord*>(object)->plain.popupMenu;
    const YIdVector held = {&menu, 1, static_cast<uint16_t>(menu ? 1 : 0)};
    return YBileWriteIdList(held, YIdModuleObject(id));
}

// An image the class refuses (an anchoring outside -1..1) is corrupt; what lives in memory
// only (a pending rule name) is cleared.
PK_ID YBilePlainRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YPlainClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* record = YObjectPeek(id);
    YPlainImageLoaded(record);
    return YPlainImageSound(record) ? id : YBileCorrupt(__LINE__);
}

namespace {
// The read of `plain`'s subclass, checked by the class's own rule.
PK_ID readChecked(YClassRecord* cls, PK_ID parent, const YClassRecord& own,
                  bool (*sound)(const void*)) {
    const PK_ID id = own.parent->readfunc(cls, parent);
    if (!id) return 0;
    return sound(YObjectPeek(id)) ? id : YBileCorrupt(__LINE__);
}
} // namespace

// The text is a counted field of its image (format/bile/bilefacts.cpp), as a button's is.
PK_ID YBileStatictextRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YStatictextClassRec, YStatictextImageSound);
}

PK_ID YBileRectangleRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YRectangleClassRec, YRectangleImageSound);
}

// The user word lives in memory only: a canvas read comes without one.
PK_ID YBileCanvasRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = readChecked(cls, parent, YCanvasClassRec, YCanvasImageSound);
    if (id) YCanvasUserData(YObjectPeek(id)) = 0;
    return id;
}

PK_ID YBileImageRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YImageClassRec, YImageImageSound);
}

// A check box whose state is no state of its style is corrupt.
PK_ID YBileCheckboxRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YCheckboxClassRec, YCheckboxImageSound);
}

// A scroll bar's direction is 0, 1 or 2; any other is corrupt.
PK_ID YBileScrollbarRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YScrollbarClassRec, YScrollbarImageSound);
}

PK_ID YBileMenuitemRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YMenuitemClassRec, YMenuitemImageSound);
}

PK_ID YBileMenusepRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YMenusepClassRec, YMenusepImageSound);
}

PK_ID YBileSoftkeysRead(YClassRecord* cls, PK_ID parent) {
    return readChecked(cls, parent, YSoftkeysClassRec, YSoftkeysImageSound);
}

// A message box carries no records of its own; its image is checked by the class's rule, and
// its title is counted here (the field table counts the text).
PK_ID YBileMessageboxRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = readChecked(cls, parent, YMessageboxClassRec, YMessageboxImageSound);
    if (id)
        YBileNoteId(&static_cast<YMessageboxRecord*>(YObjectPeek(id))->box.title, true,
                    &YTextClassRec);
    return id;
}
