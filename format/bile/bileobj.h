// The object records of binary dialog files: the routines the class writers and readers
// share, the 32-bit object image built from the field tables of a class chain, the root
// writer and reader, and the bookkeeping of one load (the objects placed so far, the ID
// lists read) through which a failed load takes back everything it built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "file/value.h"
#include "object/core/class.h"
#include "object/core/idvec.h"
#include "pk.h"

// Record tags: the first character in the high byte.
constexpr uint16_t YTag(char a, char b) {
    return YCode(a, b);
}

// --- shared routines ------------------------------------------------------------------------

// Each object of the list through YModuleBinWrite (of the module given); stops at the first
// failure.
int YBileWriteIdList(const YIdVector& list, PK_ID module);
// The list itself as one record (value = count, 4 bytes per ID); nothing for an empty list.
int YBileWriteIds(uint16_t tag, const YIdVector& list);
// A string record (value = length with its zero); nothing for null unless forced.
int YBileWriteString(uint16_t tag, const char* text, int force = 0);
// A block of n entries of the given size (value n); nothing for n = 0 unless forced.
int YBileWriteArray(uint16_t tag, uint32_t n, const void* data, uint32_t size, int force = 0);

// The record of a tag as a block the caller frees (the empty block when the writer skipped
// it); null after a read failure (XBinaryReadFailed on top).
void* YBileReadBlock(uint16_t tag, uint32_t* value, uint32_t* length);
// An ID list record into an empty list: 1, or 0 with the error raised. Identifiers are
// moved to the module being read; every one must name an object of the file by the end.
// A counted list holds a reference to each entry.
int YBileReadIdList(uint16_t tag, YIdVector* list, bool counted = true);
// The identifiers of an ID list record as an array of *count (null for none), moved to the
// module being read but not noted for the end of the load.
int YBileReadIdArray(uint16_t tag, PK_ID** data, uint16_t* count);
// An ID list whose count the image gives in the named field; 0 when they differ.
int YBileReadListOf(const YClassRecord* cls, uint16_t tag, YIdVector* list, const char* count);
// A string record: *text the string or null when absent; 0 for a corrupt record.
int YBileReadString(uint16_t tag, char** text);
// An array of entries of a fixed size: *count entries; 0 for a corrupt record.
void* YBileReadArray(uint16_t tag, uint32_t size, uint32_t* count);
// A corrupt record: the load fails (XBinaryReadFailed, module "object/oread"); answers 0.
int YBileCorrupt(unsigned line);

// --- the 32-bit image -----------------------------------------------------------------------

// Bytes of the image of an object of the class (every part of its chain).
uint32_t YBileImageSize(const YClassRecord* cls);
// The image of an object field by field; pointers become presence marks (0 or 1).
void YBileImageEncode(const YClassRecord* cls, const void* object, uint8_t* image);
// The object's fields from an image; pointer fields are left null, identifiers are moved
// to the module being read.
void YBileImageDecode(const YClassRecord* cls, void* object, const uint8_t* image);
// The same field by field through the class tables: what a big-endian host reads with, and
// what the decode above must always agree with.
void YBileImageDecodeFields(const YClassRecord* cls, void* object, const uint8_t* image);
// A field of the image by its name (the first of that name in the chain); a pointer field's
// value is its presence mark. The fields beside a pointer ("list.cap", "list.count") are
// decoded as 0, so their values are asked of the image.
// The name is a string literal (its address is remembered).
uint32_t YBileImageValue(const YClassRecord* cls, const uint8_t* image, const char* field);

// --- root writer and reader -----------------------------------------------------------------

// The `thing` slots: the object image record (pass 0), and the new object from it.
int YBileThingWrite(void* object, PK_ID id, int pass);
PK_ID YBileThingRead(YClassRecord* cls, PK_ID parent);
// The image of the object just read, until the next object is read (for the pointer marks).
const uint8_t* YBileCurrentImage();
// What the record of that object holds after the image (a text's entries), and its length.
const uint8_t* YBileCurrentExtra(uint32_t* length);

// --- one load -------------------------------------------------------------------------------

// Starts and ends the bookkeeping of one file's load. At the end, a failed load (ok 0)
// destroys every object it placed and gives back the modules it took; a sound one checks
// that every identifier read names an object, and fails the same way when one does not.
void YBileLoadBegin();
int YBileLoadFinish(int ok);
// An object the load placed (locked until the end) and the reference count its file gives.
void YBileLoadNotePlaced(PK_ID id, int fileCount);
// The image record of the object being read (owned by the load until the next one).
void YBileSetCurrentImage(uint8_t* image, uint32_t size, uint32_t length);
// Whether the image and the class records carry every part of the class chain: a class that
// keeps a part of its own without a field table would lose it, and is neither written nor
// read.
bool YBileDescribed(const YClassRecord* cls);
// A module number taken by the load (given back when the load fails).
void YBileLoadNoteModule(PK_ID module);
// A label that an object read names outside its identifier fields (a rule's tree and event
// list); with use, the object gives a use of the label back when it dies.
struct YBileLabelRead {
    PK_ID label;
    bool use;
};
// What the end of the load asks of an object placed, taken from its record once, when its
// reader is done with it (a dialog or module, which the rest of the file still fills, at the
// end): its class, its parent, its model and its own label, and whether it holds lists that
// the shape check walks. The identifiers its other fields name go to the load's lists.
struct YBilePlaced {
    PK_ID id = 0;
    void* object = nullptr; // null: not live when it was looked at
    const YClassRecord* cls = nullptr;
    uint32_t kinds = 0; // YBK_* of its class
    PK_ID parent = 0;
    PK_ID model = 0;
    PK_ID label = 0;         // its own label (0 for none)
    bool modelLabel = false; // the label is its model's, taken over rather than bound
    bool holds = false;      // a window, or a non-empty child, entry or instance list
    bool taken = false;      // looked at already
};
// Notes what the end of the load asks of an object whose reader is done with it.
void YBileLoadNoteRead(PK_ID id);
// The place of an object of the load among the objects placed, or SIZE_MAX.
size_t YBilePlaceOf(PK_ID id);
// Whether the label tables of the objects placed agree with the labels the objects name
// (their own labels, and the others named elsewhere: parameters, members, rules' trees).
bool YBileLabelsSound(const std::vector<YBilePlaced>& placed,
                      const std::vector<YBileLabelRead>& others);
// The identifier a file identifier stands for in this load (0 stays 0).
PK_ID YBileRebase(PK_ID id);
// A list read into the object read last: checked at the end, emptied when the load fails.
void YBileNoteList(YIdVector* list, bool counted);
// The entries of a list noted must be objects of a class (YObjectClassRaw derives from it).
void YBileNoteListClass(const YIdVector* list, const YClassRecord* cls);
// The module read last lists its event rules under the engine's clipboard (a counted ID
// list record): checked at the end of the load and handed to the clipboard when it is sound.
int YBileReadClipboardRules(uint16_t tag);
// A counted reference read into an object-typed value or a bare identifier of the object read
// last: moved to the module being read, checked at the end, dropped when the load fails.
void YBileNoteValue(PK_Type* type, YPayload* payload);
// A bare identifier may have to name an object of a class (cls).
void YBileNoteId(PK_ID* id, bool counted = true, const YClassRecord* cls = nullptr);
// A counted reference of the object read last that no identifier field holds (an object
// constant of a rule's tree, already moved to the module being read): checked and counted at
// the end. When the load fails the holder drops it itself (YBileRuleDrop).
void YBileNoteHeld(PK_ID id);
// A label the object read last names there (already moved to the module being read): it
// must be a label of a table of the file that counts at least the uses given back.
void YBileNoteLabel(PK_ID label, bool use);
// Sets the module into which identifiers of the file are moved (kinds 1 and 2).
void YBileSetReadModule(PK_ID module);

// --- the identifier fields of a class chain -------------------------------------------------

struct YBileIdField {
    uint16_t memOffset;
    bool counted; // holds a reference to the object it names
};
// Found once per class: where the object's own label lies (-1 for none), where the labels
// it only names lie (a function's parameters), and its other identifier fields but its ID.
// The classes a class derives from that the end of the load asks about (YBileClassFacts).
enum : uint32_t {
    YBK_WINDOW = 0x1,
    YBK_AGGREG = 0x2,
    YBK_MENUBOX = 0x4,
    YBK_INHERIT = 0x8,
    YBK_USERDATA = 0x10,
    YBK_MODULE = 0x20,
    YBK_TEXT = 0x40,
    YBK_OBJECT = 0x80,
    YBK_PLAIN = 0x100,
    YBK_LINK = 0x200,
    YBK_IMPORT = 0x400,
    YBK_CONTROL = 0x800,
};
struct YBileClassFacts {
    uint32_t kinds = 0; // YBK_* of the classes it derives from
    int label = -1;
    int parent = -1; // the object's parent, and its model (-1: the class has none)
    int model = -1;
    std::vector<uint16_t> names;
    std::vector<YBileIdField> ids;
};
const YBileClassFacts& YBileFactsOf(const YClassRecord* cls);
// The identifier an object holds at an offset of its record.
inline PK_ID YBileFieldId(const void* object, uint16_t memOffset) {
    PK_ID value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(object) + memOffset, sizeof value);
    return value;
}
// Whether every partner word of the objects placed names an object that names it back, one
// of the two a link (format/bile/bileimport.cpp).
bool YBilePartnersSound(const std::vector<YBilePlaced>& placed);
// After a dump is read: the connected imports that its definitions count are marked as counted
// (format/bile/bileimport.cpp).
void YBileCountImports(const std::vector<YBilePlaced>& placed);
// Whether the parent and model chains of the objects placed end, and every container's
// children and every model's instances name it back, each once (format/bile/bileshape.cpp).
bool YBileShapeSound(const std::vector<YBilePlaced>& placed);
