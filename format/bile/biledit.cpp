// Entry fields in binary dialog files: the text follows the image as a string record ('.c'),
// and a field's own unnamed format follows the field in the file.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr uint16_t kContent = YTag('.', 'c');

YEditablePart* bileditPart(void* object) {
    return &static_cast<YEditableRecord*>(object)->editable;
}

// A format the field writes itself: set here, a format object and no named one.
bool ownFormat(const YEditablePart& p) {
    return p.format && !(p.flags & YED_FORMAT) && YObjectIsLive(p.format) &&
           YObjectClassRaw(p.format) == &YFormatClassRec && !YObjectQuery(p.format, YA_parent, 0);
}
} // namespace

int YBileEditableWrite(void* object, PK_ID id, int pass) {
    if (!YEditableClassRec.parent->writefunc(object, id, pass)) return 0;
    const YEditablePart& p = *bileditPart(object);
    if (pass == 0) return YBileWriteString(kContent, p.content);
    return !ownFormat(p) || YModuleBinWrite(p.format, YIdModuleObject(id));
}

// The text record is there exactly when the image marks a text; the values stay in the
// classes' ranges.
PK_ID YBileEditableRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YEditableClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* record = YObjectPeek(id);
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "content") != 0;
    YEditablePart* p = bileditPart(record);
    if (!YBileReadString(kContent, &p->content)) return 0;
    if (marked != (p->content != nullptr) || !YEditableImageSound(record))
        return YBileCorrupt(__LINE__);
    return id;
}

PK_ID YBileEdittextRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YEdittextClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return YEdittextImageSound(YObjectPeek(id)) ? id : YBileCorrupt(__LINE__);
}
