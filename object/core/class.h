// Class records and the class table. Every object's behaviour comes from a static
// YClassRecord: fixed data (sizes, code, names, attribute lists, datatype, flags) and a row
// of operation slots. Classes form one tree under the root class `thing`; YClassInit
// numbers the registered classes, completes every record from its parent and builds the
// sorted table through which two-letter class codes are turned into records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/evnames.h"
#include "pk.h"

struct YCreateArgs;
struct YMessage;
struct YStream;
struct YiTask;
struct YiFilterArgs;
struct YExchange;
struct YVaresrcEntry;
struct YClassRecord;

// Two-letter class codes: the first letter in the high byte.
constexpr uint16_t YCode(char a, char b) {
    return static_cast<uint16_t>(static_cast<unsigned char>(a) << 8 |
                                 static_cast<unsigned char>(b));
}

// Class flags.
enum : uint32_t {
    YCF_INSTANCES = 0x1, // instance-capable: models and instances with inherited values
    YCF_OPERABLE = 0x2,  // set and method calls are refused during a pending cut
    YCF_TOPLEVEL = 0x4,  // read by the class and window-system layers
    YCF_LABELS = 0x8,    // owns a label table (module-like)
    YCF_TEXTRES1 = 0x10, // with 0x80: .text can be re-applied as a resource
    YCF_NOTEPAGE = 0x20, // the classes whose objects a notebook takes as pages
    YCF_MENU = 0x40,     // menu classes
    YCF_TEXTRES2 = 0x80,
    YCF_MENUENTRY = 0x80,  // the classes whose objects a menu box takes as entries
    YCF_QUERYBOX = 0x100,  // can be shown as a modal query box
    YCF_STARTSTOP = 0x200, // receives the start and stop messages
    YCF_RESOLVED = 0x400,  // inheritance resolved by YClassInit
    YCF_INHERITED = YCF_STARTSTOP | YCF_INSTANCES | YCF_OPERABLE | YCF_LABELS,
};

// One predefined attribute that a class adds: identifier, datatype, access flags.
struct YTypedAttr {
    uint16_t attribute;
    uint16_t datatype;
    uint32_t flags;
};
// Flags of a typed attribute: bits 0-3 are access bits that the attribute access records
// (YUserExpandAttr) carry as they are, bits 4-5 say how the attribute is indexed.
enum : uint32_t {
    YTA_ACCESS = 0x7, // the access bits of an ordinary stored attribute
    YTA_ACCESS_BITS = 0xF,
    YTA_INDEX_INTEGER = 0x10, // indexed by an integer (an item number)
    YTA_INDEX_PAIR = 0x20,    // indexed by an index pair
    YTA_INDEX_BITS = 0x30,
};

// One field of a class's part, for the binary object images: where it lives in memory and
// where, how wide and of what kind it is in the 32-bit image that dialog files carry.
enum class YFieldKind : uint8_t {
    Int,     // an integer of the given width (1, 2 or 4 bytes)
    Id,      // a PK_ID (4 bytes)
    Pointer, // a pointer, written as a 4-byte presence mark (0 or not 0)
    Value,   // a YValue (9 bytes: flags, datatype, payload)
};
struct YFieldDesc {
    const char* name;
    uint16_t memOffset;  // offset in the in-memory record
    uint16_t fileOffset; // offset in the 32-bit image
    uint8_t width;       // bytes in the image
    YFieldKind kind;
};
// The size of a 32-bit image described by a field table (for static_asserts).
constexpr size_t YFieldImageSize(const YFieldDesc* fields, size_t count) {
    size_t end = 0;
    for (size_t i = 0; i < count; ++i)
        if (fields[i].fileOffset + fields[i].width > end)
            end = fields[i].fileOffset + fields[i].width;
    return end;
}

// A record's fields as a 32-bit image after its field table, and back (format/bile/fieldimg.cpp):
// integers and identifiers little-endian in their width (at most 4 bytes are carried), a
// pointer as a presence mark (0 or 1) that is read back as null. The reader passes each
// identifier through `rebase` when given.
void YFieldsEncode(uint8_t* image, const void* record, const YFieldDesc* fields, unsigned n);
void YFieldsDecode(void* record, const uint8_t* image, const YFieldDesc* fields, unsigned n,
                   PK_ID (*rebase)(PK_ID) = nullptr);

// Operation slots.
using YCreateFunc = void* (*)(YCreateArgs* args); // the new record, locked; null on failure
using YClassFunc = int (*)(YMessage* msg);        // 1 handled, 0 not handled or failed
using YPrintIdFunc = int (*)(void* object, unsigned flags, YStream* s, PK_ID rule);
using YQueryFunc = intptr_t (*)(void* object, PK_Attribute query, intptr_t arg);
using YAcceptFunc = int (*)(void* parent, PK_ID child, int* position, intptr_t arg);
using YParentFunc = int (*)(void* object, PK_ID parent, int* position, intptr_t arg);
using YValueFunc = void* (*)(void* object);
// Reads an object of the class (its records in a binary dialog file) under the parent: the new
// object, locked, or 0.
using YReadFunc = PK_ID (*)(YClassRecord* cls, PK_ID parent);
using YWriteFunc = int (*)(void* object, PK_ID id, int pass);
// Empties what an object read by a failed binary load holds of other objects, so that it can
// die alone; a class's drop runs its parent's first.
using YDropFunc = void (*)(void* object);
using YExchangeFunc = int (*)(YExchange* exchange);
using YPrintFunc = int (*)(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
using YVarPrintFunc = int (*)(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
using YiHandlerFunc = int (*)(YiTask* task);
using YiFilterFunc = intptr_t (*)(void* object, YiFilterArgs* args);
using YiInqvalFunc = intptr_t (*)(void* object, uint32_t attribute, intptr_t arg);
using YControlFunc = intptr_t (*)(void* object, int operation, intptr_t arg);

struct YClassRecord {
    YClassRecord* parent;    // null only for `thing`
    uint16_t number;         // 0xFFFF until YClassInit
    uint16_t instanceSize;   // bytes of an object's record (0: the parent's)
    uint16_t wsiSize;        // bytes of the window-system part (0: the parent's)
    uint16_t code;           // two letters, the first in the high byte
    const char* name;        // "pushbutton"
    const char* keyword;     // "PUSHBUTTON", or null
    uint16_t childAttrCount; // vector attributes that hold children
    const uint32_t* childAttrs;
    uint32_t eventMask;      // the events of the class (YEB_*)
    const YTypedAttr* attrs; // predefined attributes this class adds
    uint16_t attrCount;
    void* extension;  // empty extension point
    uint8_t datatype; // of references to objects of this class (0: the parent's)
    uint32_t flags;
    const YFieldDesc* fields; // this class's part in the 32-bit image
    uint16_t fieldCount;

    // Slots; a null function slot is taken from the parent by YClassInit.
    YCreateFunc createfunc;
    YClassFunc classfunc;
    YPrintIdFunc printidfunc;
    YQueryFunc queryfunc;
    YAcceptFunc acceptfunc;
    YParentFunc parentfunc;
    YValueFunc valuefunc;
    YReadFunc readfunc;
    YWriteFunc writefunc;
    YDropFunc dropfunc;
    YExchangeFunc exchangefunc;
    const void* classdefaults; // data slots: never inherited
    uint16_t passCount;
    const void* passTable;
    YPrintFunc printfunc;
    YVarPrintFunc varprintfunc;
    YiHandlerFunc wsiHandler; // YIHANDLER
    YiFilterFunc wsiFilter;   // YIFILTER
    YiInqvalFunc wsiInqval;   // YIINQVAL
    YControlFunc controlfunc;
};

// The number of a class record until YClassInit numbers it (the abstract bases keep it).
constexpr uint16_t YCLASS_UNNUMBERED = 0xFFFF;
// The length of a class's list of child attributes, for its record.
template <size_t N>
constexpr uint16_t YChildAttrCount(const uint32_t (&)[N]) {
    return static_cast<uint16_t>(N);
}

// The numbering tables: 30 classes of dialog objects (0-29), then 22 resource and engine
// classes (30-51).
constexpr unsigned YCLASS_OBJECTS = 30;
constexpr unsigned YCLASS_RESOURCES = 22;
extern YClassRecord* const YClassTable1[YCLASS_OBJECTS];
extern YClassRecord* const YClassTable2[YCLASS_RESOURCES];
extern unsigned YClassObjectCount; // the count of table 1, published by YClassInit

void YClassInit();
void YClassInherit(YClassRecord* record);
int YClassCodeTableBuild();
YClassRecord* YClassByCode(uint16_t code, int* table = nullptr);
YClassRecord* YClassByCodeLinear(uint16_t code);
YClassRecord* YClassByNumber(unsigned number);
int YClassDerives(const YClassRecord* record, const YClassRecord* base);
int YClassHasCode(const YClassRecord* record, uint16_t code);
void YClassSetExtension(YClassRecord* record, void* extension);
bool YClassInitDone();

// The slots of the classes that the format side gives: the binary read, write and drop slots
// and the print slots. YClassInit has each side put its rows (format/bile/bileslots.cpp,
// format/print/printslots.cpp) before the classes inherit; a null entry leaves the slot.
struct YClassFormatSlots {
    YClassRecord* cls;
    YReadFunc read;
    YWriteFunc write;
    YPrintFunc print;
    YVarPrintFunc varprint;
    YDropFunc drop;
};
void YClassFormatSlotsPut(const YClassFormatSlots* rows, unsigned count);
void YBileClassSlots();
void YPrintClassSlots();

// Every class record, each in its class's file: the abstract bases, then table 1, then
// table 2.
extern YClassRecord YThingClassRec, YUserdataClassRec, YInheritClassRec, YObjectClassRec,
    YOperableClassRec, YPlainClassRec, YButtonClassRec, YEditableClassRec, YListClassRec,
    YAggregClassRec, YResrcClassRec, YVaresrcClassRec, YDataexchClassRec, YRootClassRec;
extern YClassRecord YCanvasClassRec, YCheckboxClassRec, YControlClassRec, YEdittextClassRec,
    YListboxClassRec, YFormClassRec, YImageClassRec, YMenuboxClassRec, YMenuitemClassRec,
    YMenusepClassRec, YMessageboxClassRec, YPoptextClassRec, YGroupboxClassRec, YNotebookClassRec,
    YNotepageClassRec, YPushbuttonClassRec, YRadiobuttonClassRec, YRecordClassRec,
    YRectangleClassRec, YScrollbarClassRec, YSpinboxClassRec, YStatictextClassRec,
    YStatusbarClassRec, YTablefieldClassRec, YTimerClassRec, YTreeviewClassRec, YWindowClassRec,
    YSoftkeysClassRec, YDbcursorClassRec, YDatabaseClassRec;
extern YClassRecord YClipboardClassRec, YColorClassRec, YCursorClassRec, YTextClassRec,
    YFunctionClassRec, YFormatClassRec, YVariableClassRec, YFontClassRec, YTileClassRec,
    YRuleClassRec, YAcceleratorClassRec, YApplicationClassRec, YDialogClassRec, YImportClassRec,
    YLinkClassRec, YMessageClassRec, YModuleClassRec, YDefmoduleClassRec, YThisevClassRec,
    YSetupClassRec, YSourceClassRec, YTargetClassRec;
