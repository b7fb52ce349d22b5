// Value lists, the engine's clipboard and the `clipboard` class. A value list is an array
// of typed data blocks ended by an entry of type 0; the clipboard keeps one such list,
// and its standard object announces every change with an object event.
// Halves: object/core/clipboard*.cpp.
#pragma once

#include <cstdint>

#include "object/core/evnames.h"
#include "object/core/idvec.h"
#include "object/core/thing.h"
#include "pk.h"

// One entry of a value list: size in bytes, type, data. Packed like the engine's files.
#pragma pack(push, 1)
struct YValueList {
    int32_t size;
    int32_t type;
    void* data;
};
#pragma pack(pop)

enum : int32_t {
    YVL_END = 0,
    YVL_TEXT = 300,     // a C string (owned)
    YVL_ID = 301,       // an object ID held in the data field (nothing owned)
    YVL_USERDATA = 302, // `size` bytes (owned)
    YVL_FILES = 303,    // a C string of file names (owned)
};

// Appends one cleared entry to a list of `*count` entries (terminator included; 0 for a
// null list): the new entry, or null with the list unchanged when memory runs out.
YValueList* YValueListGrow(YValueList** list, int16_t* count);
// Appends an entry that takes `data` (freed when memory runs out); 1, or 0 with the list
// unchanged.
int YValueListAppend(YValueList** list, int32_t size, int32_t type, char* data);
// Frees the owned data of every entry and the array; null is ignored.
void YValueListFree(YValueList* list);
// A deep copy ended by {0, 0}; entries without data are left out. Null for a null list
// or when memory runs out (nothing leaks then).
YValueList* YValueListCopy(const YValueList* list);

// Converts the texts and file names of the exchange's list between two code pages (the
// old texts freed); 1, or 0 when a text does not convert (the entries before it are
// converted, the list stays whole).
struct YExchange;
int YValueListConvertTexts(YExchange* exchange, int from, int to);

// The clipboard: a deep copy of the current list (null when empty); always 1.
int YClipboardGet(YValueList** list);
// Takes the list (freeing the current one) and queues the clipboard's change event.
int YClipboardSet(YValueList* list);
// Empties the clipboard and queues its clear event.
int YClipboardClear();
// The standard clipboard object (0 while there is none), and its creation.
PK_ID YClipboardObject();
PK_ID YClipboardCreate(PK_ID module);
// The clipboard's event rules that belong to the module of an object, in the clipboard's
// order: a copy the caller frees (YMemFree of its data); empty without any or when memory
// runs out. No object of the module holds them: the module prints, writes and releases them.
YIdVector YClipboardModuleRules(PK_ID id);

// Event bits of the clipboard's events.
constexpr uint32_t YCLIP_SET_EVENT = YEB_ACTIVATE | YEB_SELECT;
constexpr uint32_t YCLIP_CLEAR_EVENT = YEB_DEACTIVATE | YEB_SELECT;
constexpr int32_t YCLIP_METHOD_CLEAR = 3;

// The clipboard object's record: the callback function (or a link to one, a counted
// reference) and the rules attached to it.
struct YClipboardRecord {
    YObjectHeader header;
    PK_ID function;
    YIdVector rules;
};
void YClipboardReset(); // the engine's end: the list is freed, the object forgotten

// Slots of the class.
int YClipboardClassFunc(YMessage* msg);
intptr_t YClipboardQuery(void* object, PK_Attribute query, intptr_t arg);
int YClipboardAccept(void* parent, PK_ID child, int* position, intptr_t arg);
void* YClipboardValueRef(void* object);
