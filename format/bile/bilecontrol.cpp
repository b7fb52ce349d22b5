// Controls in binary dialog files: the three identifiers follow the image as string records
// ('~n', '~u', '~i') when the image marks them, the child follows as an object of its own. A
// mark without its record, a mode outside the three, unknown flag bits or a container are a
// corrupt record.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/control.h"
#include "object/core/slot.h"

namespace {
constexpr uint16_t kNameTag = YTag('~', 'n');
constexpr uint16_t kUuidTag = YTag('~', 'u');
constexpr uint16_t kInterfaceTag = YTag('~', 'i');
constexpr uint32_t kBilecontrolKnownFlags = 0x1FF;

// A string the image marks: its record must follow.
bool bilecontrolText(const YClassRecord* cls, const char* mark, uint16_t tag, char** slot) {
    if (!YBileImageValue(cls, YBileCurrentImage(), mark)) return true;
    return YBileReadString(tag, slot) && *slot;
}
} // namespace

int YBileControlWrite(void* object, PK_ID id, int pass) {
    if (!YControlClassRec.parent->writefunc(object, id, pass)) return 0;
    const YControlPart& p = *YControlPartOf(object);
    if (pass == 0)
        return YBileWriteString(kNameTag, p.name) && YBileWriteString(kUuidTag, p.uuid) &&
               YBileWriteString(kInterfaceTag, p.interfaceid);
    PK_ID child = p.child;
    const YIdVector held = {&child, 1, static_cast<uint16_t>(child ? 1 : 0)};
    return YBileWriteIdList(held, YIdModuleObject(id));
}

PK_ID YBileControlRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YControlClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YControlPart& p = *YControlPartOf(YObjectPeek(id));
    const bool mode = p.mode >= YCTL_MODE_NONE && p.mode <= YCTL_MODE_CLIENT;
    const bool container = YBileImageValue(cls, YBileCurrentImage(), "container") != 0;
    if (!mode || (p.flags & ~kBilecontrolKnownFlags) || container) return YBileCorrupt(__LINE__);
    if (!bilecontrolText(cls, "name", kNameTag, &p.name) ||
        !bilecontrolText(cls, "uuid", kUuidTag, &p.uuid) ||
        !bilecontrolText(cls, "interfaceid", kInterfaceTag, &p.interfaceid))
        return YBileCorrupt(__LINE__);
    YBileNoteId(&p.picture, true, &YTileClassRec);
    YBileNoteId(&p.child, true, &YPlainClassRec);
    return id;
}
