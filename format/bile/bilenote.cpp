// Notebooks and note pages in binary dialog files: an image outside what a set stores (a
// value outside its range or enumeration, unknown flag bits) is corrupt; a page's title
// must name a text and its picture a tile.
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/windows/notebook.h"

PK_ID YBileNotebookRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YNotebookClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return YNotebookImageSound(YObjectPeek(id)) ? id : YBileCorrupt(__LINE__);
}

// The title is counted here (the field table counts the text and the picture).
PK_ID YBileNotepageRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YNotepageClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* record = YObjectPeek(id);
    if (!YNotepageImageSound(record)) return YBileCorrupt(__LINE__);
    YNotepagePart* p = YNotepagePartOf(record);
    YBileNoteId(&p->title, true, &YTextClassRec);
    YBileNoteId(&p->text, false, &YTextClassRec);
    YBileNoteId(&p->picture, false, &YTileClassRec);
    return id;
}
