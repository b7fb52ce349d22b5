// The record writers and readers of the classes whose parts binary dialog files carry beyond
// the object image (the `writefunc` and `readfunc` slots of their class records).
#pragma once

#include <cstdint>

#include "object/core/class.h"
#include "pk.h"

struct YUserdataPart;
struct YUserAttrEntry;
struct YPoptextList;

// Runs the drop slot of the class's parent, as each class's drop does first.
inline void YBileParentDrop(const YClassRecord& cls, void* object) {
    if (const YDropFunc drop = cls.parent->dropfunc) drop(object);
}

// The member table of a userdata part and each member's values (bilemember.cpp); 1, or 0
// after a write error or a corrupt record. A member read is freed without its label.
int YBileWriteMembers(YUserdataPart* ud);
int YBileReadMembers(const YClassRecord* cls, YUserdataPart* ud);
void YBileFreeMember(YUserAttrEntry* e);

int YBileUserdataWrite(void* object, PK_ID id, int pass);
PK_ID YBileUserdataRead(YClassRecord* cls, PK_ID parent);
// Frees the members of an object read by a failed load without giving back their labels
// (the module's label table goes with it) and forgets an object value.
void YBileUserdataDrop(void* object);
// Puts the presence mark of a string `.userdata` into an encoded image.
void YBileUserdataFix(const void* object, uint8_t* image);
int YBileInheritWrite(void* object, PK_ID id, int pass);
PK_ID YBileInheritRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileRecordRead(YClassRecord* cls, PK_ID parent); // bilerecord.cpp
int YBilePlainWrite(void* object, PK_ID id, int pass);
PK_ID YBilePlainRead(YClassRecord* cls, PK_ID parent);
// Static texts and rectangles: an image outside the class's ranges is corrupt.
PK_ID YBileStatictextRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileRectangleRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileScrollbarRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileImageRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileCanvasRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileCheckboxRead(YClassRecord* cls, PK_ID parent);
// Lists: the items ('$F') and their strings; a failed load's list forgets the objects its
// items' userdata name before it dies.
int YBileListWrite(void* object, PK_ID id, int pass);
PK_ID YBileListRead(YClassRecord* cls, PK_ID parent);
void YBileListDrop(void* object);
// The item lists of pop-up texts and spin boxes (bileitems.cpp): the items ('.I') and their
// string userdata ('.i'). The read takes the image's count from the list and is told whether
// the rest of the image is sound; 1, or 0 after a write error or a corrupt record. The drop
// makes a failed load's list forget the objects its items name before it dies.
int YBileItemsWrite(const YPoptextList& list);
int YBileItemsRead(const YClassRecord* cls, const YPoptextList& list, bool sound);
void YBileItemsDrop(const YPoptextList& list);
void YBileSpinboxDrop(void* object);
void YBilePoptextDrop(void* object);
// Entry fields: the text as a string record, the field's own format after it.
int YBileEditableWrite(void* object, PK_ID id, int pass);
PK_ID YBileEditableRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileEdittextRead(YClassRecord* cls, PK_ID parent);
int YBileAggregWrite(void* object, PK_ID id, int pass);
PK_ID YBileAggregRead(YClassRecord* cls, PK_ID parent);
int YBileMenuboxWrite(void* object, PK_ID id, int pass);
PK_ID YBileMenuboxRead(YClassRecord* cls, PK_ID parent);
// Menu items and separators: a style the class does not know is corrupt.
PK_ID YBileMenuitemRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileMenusepRead(YClassRecord* cls, PK_ID parent);
// Soft-key bars: a key's inherited flag other than 0 or 1 is corrupt.
PK_ID YBileSoftkeysRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileMessageboxRead(YClassRecord* cls, PK_ID parent);
// Applications: a string record per stored string-typed passed attribute (bileappl.cpp).
int YBileApplicationWrite(void* object, PK_ID id, int pass);
PK_ID YBileApplicationRead(YClassRecord* cls, PK_ID parent);
// The passed attributes of an object just read, after its parent classes' parts: the stored
// strings its image marks from their records, the others from the class defaults. 1, or 0
// for a corrupt record (a mark without its record, a string whose length disagrees).
int YPassattrRead(void* object, void* block);
int YBileWindowWrite(void* object, PK_ID id, int pass);
PK_ID YBileWindowRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileStatusbarRead(YClassRecord* cls, PK_ID parent);
// Notebooks and note pages: values outside their ranges and enumerations are corrupt.
PK_ID YBileNotebookRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileNotepageRead(YClassRecord* cls, PK_ID parent);
int YBileModuleWrite(void* object, PK_ID id, int pass);
PK_ID YBileModuleRead(YClassRecord* cls, PK_ID parent);
int YBileDialogWrite(void* object, PK_ID id, int pass);
// Forgets what a dialog image marks as names still pending (never a file's): a dialog read by
// a failed load then dies without looking for them.
void YBileDialogDrop(void* object);
PK_ID YBileDialogRead(YClassRecord* cls, PK_ID parent);
int YBileTextWrite(void* object, PK_ID id, int pass);
PK_ID YBileTextRead(YClassRecord* cls, PK_ID parent);
// Frees the entries of a text read by a failed load: it then dies without looking for itself
// in its module's string table, which the failed load emptied.
void YBileTextDrop(void* object);
// The entries of a text as they follow its image (into out unless null); their length.
uint32_t YBileTextExtra(const void* object, uint8_t* out);
// Resources with variants: the entries in their file form and, for a message, its parameters,
// as they follow the image (into the image's end unless null; the image gets the total size
// and the parameters' mark); their length.
uint32_t YBileVaresrcExtra(const void* object, uint8_t* image);
int YBileVaresrcWrite(void* object, PK_ID id, int pass);
PK_ID YBileVaresrcRead(YClassRecord* cls, PK_ID parent);
int YBileDataexchWrite(void* object, PK_ID id, int pass);
PK_ID YBileDataexchRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileMessageRead(YClassRecord* cls, PK_ID parent);
// Forgets the parameter labels of a message read by a failed load, so that it dies without
// giving back uses the file's label table may not count.
void YBileMessageDrop(void* object);
int YBileVariableWrite(void* object, PK_ID id, int pass);
PK_ID YBileVariableRead(YClassRecord* cls, PK_ID parent);
// Puts the presence mark of a string value into an encoded image (set in a dump only).
void YBileVariableFix(const void* object, uint8_t* image);
// Databases: the cursor list ('@C') and the four name strings; cursors carry their settings
// only (the fix clears the counts and marks of titles and rows in a cursor's image).
int YBileDatabaseWrite(void* object, PK_ID id, int pass);
PK_ID YBileDatabaseRead(YClassRecord* cls, PK_ID parent);
PK_ID YBileDbcursorRead(YClassRecord* cls, PK_ID parent);
void YBileDbcursorFix(const void* object, uint8_t* image);
int YBileFunctionWrite(void* object, PK_ID id, int pass);
PK_ID YBileFunctionRead(YClassRecord* cls, PK_ID parent);
// Timers: the start and increment texts as string records (biletimer.cpp).
int YBileTimerWrite(void* object, PK_ID id, int pass);
PK_ID YBileTimerRead(YClassRecord* cls, PK_ID parent);
int YBileRuleWrite(void* object, PK_ID id, int pass);
PK_ID YBileRuleRead(YClassRecord* cls, PK_ID parent);
// Drops the tree and string pool of a rule read by a failed load, so that it dies without
// giving back references and label uses the file may not have given it.
void YBileRuleDrop(void* object);
// Imports, links and definitions. While a module writer holds the links (after its imports),
// a link writer writes nothing: links follow their import. A definition read in a dump is
// followed by the objects of the module it holds (YBileReadDefmodModule reads them).
void YBileHoldLinks(bool held);
bool YBileLinksHeld();
int YBileImportWrite(void* object, PK_ID id, int pass);
PK_ID YBileImportRead(YClassRecord* cls, PK_ID parent);
int YBileLinkWrite(void* object, PK_ID id, int pass);
PK_ID YBileLinkRead(YClassRecord* cls, PK_ID parent);
int YBileDefmodWrite(void* object, PK_ID id, int pass);
PK_ID YBileDefmodRead(YClassRecord* cls, PK_ID parent);
int YBileReadDefmodModule(PK_ID defmod);
// A file of one dialog or module carries no definitions: the labels of the module's
// definitions leave its label table while it is written, and come back after.
void YBileDefinitionLabelsAside(PK_ID module);
void YBileDefinitionLabelsBack();
// Table fields: the row and column lines, the row records and the cells with their texts
// (biletable.cpp, biletableread.cpp). The drop makes a table read by a failed load own only
// the arrays it has.
int YBileTablefieldWrite(void* object, PK_ID id, int pass);
PK_ID YTableBinRead(YClassRecord* cls, PK_ID parent);
void YBileTablefieldDrop(void* object);
