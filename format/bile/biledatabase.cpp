// Databases and cursors in binary dialog files. A database lists its cursors ('@C', written
// after it in pass 1) and carries its four names as strings (',d' .database, ',u' .username,
// ',P' .password, ',y' .dbtype), each marked in its image. A cursor carries only its
// settings: titles and rows come from a database binding at run time, so its image holds
// no counts or marks of them, and one that does is corrupt.
#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/decl/database.h"

namespace {

constexpr uint16_t kCursors = YTag('@', 'C');

struct NameRecord {
    uint16_t tag;
    const char* mark; // the image field that marks it
    char* YDatabasePart::*slot;
};
constexpr NameRecord kBiledatabaseNames[] = {
    {YTag(',', 'd'), "database", &YDatabasePart::database},
    {YTag(',', 'u'), "username", &YDatabasePart::username},
    {YTag(',', 'P'), "password", &YDatabasePart::password},
    {YTag(',', 'y'), "dbtype", &YDatabasePart::dbtype},
};

// Where the cursor part starts in an image.
uint32_t cursorPartAt() {
    return YBileImageSize(&YResrcClassRec);
}

// A string record whose presence the image marks.
int biledatabaseReadMarkedString(const YClassRecord* cls, uint16_t tag, const char* mark,
                                 char** text) {
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), mark) != 0;
    if (!YBileReadString(tag, text)) return 0;
    return marked == (*text != nullptr) ? 1 : YBileCorrupt(__LINE__);
}

} // namespace

void YBileDbcursorFix(const void*, uint8_t* image) {
    for (const YFieldDesc& f : YDbcursorFields)
        if (f.memOffset >= offsetof(YDbcursorObject, cursor.colcount))
            for (unsigned k = 0; k < f.width; ++k) image[cursorPartAt() + f.fileOffset + k] = 0;
}

PK_ID YBileDbcursorRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YDbcursorClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    const uint8_t* image = YBileCurrentImage();
    for (const char* field : {"colcount", "titles", "rowcount", "rows"})
        if (YBileImageValue(cls, image, field)) return YBileCorrupt(__LINE__);
    return id;
}

int YBileDatabaseWrite(void* object, PK_ID id, int pass) {
    if (!YDatabaseClassRec.parent->writefunc(object, id, pass)) return 0;
    YDatabasePart* p = YDatabasePartOf(object);
    if (pass == 1) return YBileWriteIdList(p->cursors, YIdModuleObject(id));
    if (!YBileWriteIds(kCursors, p->cursors)) return 0;
    for (const NameRecord& n : kBiledatabaseNames)
        if (!YBileWriteString(n.tag, p->*n.slot)) return 0;
    return 1;
}

PK_ID YBileDatabaseRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YDatabaseClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YDatabasePart* p = YDatabasePartOf(YObjectPeek(id));
    if (!YBileReadListOf(cls, kCursors, &p->cursors, "cursors.count")) return 0;
    for (const NameRecord& n : kBiledatabaseNames)
        if (!biledatabaseReadMarkedString(cls, n.tag, n.mark, &(p->*n.slot))) return 0;
    return id;
}
