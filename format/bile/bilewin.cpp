// Windows and dialogs in binary dialog files: a window's menu bar ('@W') and its status bar
// follow it; a dialog carries its identity strings (0x6075 and 0x6076) and its references are
// checked and counted when the load ends.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/dialog.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/windows/window.h"

namespace {
// Forgets what a dialog image marks as names still pending (never a file's).
void bilewinForgetPending(void* object) {
    YDialogPart& p = *YDialogPartOf(object);
    p.flags &= ~uint32_t{YDI_PENDINGCURSOR};
    for (uint32_t& mark : p.msgboxpending) mark = 0;
}
} // namespace

int YBileWindowWrite(void* object, PK_ID id, int pass) {
    if (!YWindowClassRec.parent->writefunc(object, id, pass)) return 0;
    const YWindowPart& p = static_cast<YWindowRecord*>(object)->window;
    if (pass == 0) return YBileWriteIds(YTag('@', 'W'), p.menus);
    PK_ID bar = p.statusbar;
    const YIdVector held = {&bar, 1, static_cast<uint16_t>(bar ? 1 : 0)};
    return YBileWriteIdList(p.menus, YIdModuleObject(id)) &&
           YBileWriteIdList(held, YIdModuleObject(id));
}

// The menu list as the image marks it; the references must name objects of their kinds.
PK_ID YBileWindowRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YWindowClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YWindowPart& p = static_cast<YWindowRecord*>(YObjectPeek(id))->window;
    if (!YBileReadListOf(cls, YTag('@', 'W'), &p.menus, "menus.count")) return 0;
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "menus") != 0;
    if (marked != (p.menus.count != 0)) return YBileCorrupt(__LINE__);
    YBileNoteId(&p.title, true, &YTextClassRec);
    for (PK_ID* colour : {&p.titlefgc, &p.titlebgc, &p.menufgc, &p.menubgc})
        YBileNoteId(colour, true, &YColorClassRec);
    YBileNoteId(&p.icon, true, &YTileClassRec);
    YBileNoteId(&p.statusbar, true, &YStatusbarClassRec);
    return id;
}

// While a running dialog is written, its image says it is continued.
int YBileDialogWrite(void* object, PK_ID id, int pass) {
    YDialogPart& p = *YDialogPartOf(object);
    const uint32_t flags = p.flags;
    if (YWsiFlags(object) & YWSI_RUNNING) p.flags |= YDI_CONTINUED;
    int ok = YDialogClassRec.parent->writefunc(object, id, pass);
    p.flags = flags;
    if (!ok || pass != 0) return ok;
    return YBileWriteString(YTag('`', 'u'), p.uuid) && YBileWriteString(YTag('`', 'v'), p.version);
}

void YBileDialogDrop(void* object) {
    YBileParentDrop(YDialogClassRec, object);
    bilewinForgetPending(object);
}

// Names still pending belong to a dialog being loaded, never to a file: such an image is
// corrupt.
PK_ID YBileDialogRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YDialogClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    YDialogPart& p = *YDialogPartOf(object);
    if (!YBileReadString(YTag('`', 'u'), &p.uuid) || !YBileReadString(YTag('`', 'v'), &p.version))
        return 0;
    bool pending = p.flags & YDI_PENDINGCURSOR;
    for (uint32_t mark : p.msgboxpending) pending |= mark != 0;
    bilewinForgetPending(object);
    if (pending || p.scope > 3) return YBileCorrupt(__LINE__);
    YBileNoteId(&p.ignorecursor, true, &YObjectClassRec);
    for (PK_ID& text : p.msgboxtext) YBileNoteId(&text, true);
    return id;
}
