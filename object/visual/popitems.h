// The item list of the pop-up text and the spin box: items with a counted text object and a
// userdata value each, one of them active, following the model's list until the object's
// own list is changed. The list lives in the owning class's part; the class hands the module
// a view of its fields and its own differences (flag bits, what a new active item or a new
// text of the active item does, `:clear`, `:delete`'s checks).
// Users: object/controls/spinbox*.cpp, object/controls/poptext*.cpp; the module:
// object/visual/pop*.cpp.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

struct YMessage;
struct YVectorLenArgs;

// Item flags: the text follows the model's item; the userdata follows it.
enum : uint32_t {
    YPI_TEXT = 0x1,
    YPI_USERDATA = 0x2,
};

// One item: a text object (counted reference, 0 none) and a stored userdata value (void at
// first). Its 13 bytes in a file are written by the class's records.
struct YPoptextItem {
    uint32_t flags;
    PK_ID text;
    YTypedSlot value;
};

constexpr unsigned YPOPTEXT_MAXCOUNT = 32766;

// The fields of a class part that hold a list.
struct YPoptextList {
    uint32_t* flags; // the part's flags word
    uint16_t* count;
    uint16_t* active; // 1-based; 1 for an empty list
    uint16_t* capacity;
    YPoptextItem** items;
};

// What the owning class says about its list.
struct YPoptextOps {
    const char* module; // tag of the errors raised
    uint32_t followBit; // the list (count and items) follows the model
    uint32_t activeBit; // `.activeitem` follows the model
    YPoptextList (*listOf)(void* object);
    // The list inherited values come from: the model's, else the class defaults'.
    YPoptextList (*modelOf)(const YMessage* msg);
    // After the active item, or the text of the active item, changed (the object's own
    // reaction: the content string, the spin box's child).
    void (*activeShown)(YMessage* msg);
    bool spin; // the spin box's differences
    // What `.text` of the active item reads while no item is active (null: AttrGetProhib).
    const char* (*noActiveText)(void* object) = nullptr;
    // The active item a propagation takes from the model's (null: as it is).
    unsigned (*inheritedActive)(void* object, unsigned modelActive) = nullptr;
};

// An empty item.
inline YPoptextItem YPoptextNewItem() {
    return {0, 0, YTypedSlot{}};
}

// Resizes the list to n items; quiet: no updates and no active-item notice. 0 after a
// storage failure (nothing changed).
int YPoptextSetCount(YMessage* msg, const YPoptextOps& ops, unsigned n, bool quiet);
// Copies of the source list's items (own text references and userdata, the item flags kept)
// into the object's empty list; false after a storage failure, the list then empty with
// item 1 active.
bool YPoptextCopyItems(YMessage* msg, const YPoptextOps& ops, const YPoptextList& from);
// The model's count and new items, while the list follows the model.
void YPoptextInheritCount(YMessage* msg, const YPoptextOps& ops);
// The model's texts (i = 0: all items) into items whose texts follow it; 0 for an index
// beyond the model's list.
int YPoptextInheritTexts(YMessage* msg, const YPoptextOps& ops, unsigned i, bool updates);
int YPoptextInheritUserdata(YMessage* msg, const YPoptextOps& ops, unsigned i);

// `.text`, `.userdata`, `.itemcount` and `.activeitem` (set, setvoid, get): -1 for another
// attribute, or `.userdata` without an integer index (the parent's).
int YPoptextAttribute(YMessage* msg, const YPoptextOps& ops);
// Propagation of the list and then of an inherited active item (level above 1).
void YPoptextPropagate(YMessage* msg, const YPoptextOps& ops);
// The item methods: -1 when the call is not the list's (the parent's).
int YPoptextMethod(YMessage* msg, const YPoptextOps& ops);

// Vectors of `.text` and `.userdata` and content entries, set and read (0 after a failure).
int YPoptextSetVector(YMessage* msg, const YPoptextOps& ops);
int YPoptextGetVector(YMessage* msg, const YPoptextOps& ops);
int YPoptextSetContent(YMessage* msg, const YPoptextOps& ops);
int YPoptextGetContent(YMessage* msg, const YPoptextOps& ops);
// `.VectorLen` for `.text`, `.contentvec` and `.userdata`: the range's length (0 after the
// error), -1 for another attribute.
int YPoptextVectorLen(void* object, const YPoptextOps& ops, YVectorLenArgs* args);

// The store's walks over the items' references.
void YPoptextDestroy(YMessage* msg, const YPoptextOps& ops);
void YPoptextReleaseRefs(YMessage* msg, const YPoptextOps& ops);
void YPoptextRemap(YMessage* msg, const YPoptextOps& ops);
void YPoptextRebase(YMessage* msg, const YPoptextOps& ops);
void YPoptextDropForeign(YMessage* msg, const YPoptextOps& ops);
void YPoptextRebind(YMessage* msg, const YPoptextOps& ops);
void YPoptextMarkImports(YMessage* msg, const YPoptextOps& ops);
// A changed `.text` resource: every item with a text is shown again.
void YPoptextResource(YMessage* msg, const YPoptextOps& ops);
// Unresolved userdata names of a loaded list: false when one stays unresolved.
bool YPoptextFinish(YMessage* msg, const YPoptextOps& ops);
// The memory the items hold.
size_t YPoptextMemory(const YPoptextList& list);

// The text of item i (1-based) in the current language; "" for none.
const char* YPoptextItemString(const YPoptextList& list, unsigned i);
// The search of `:find` over all items (`match_exact` ..., 0 none, -1 an unknown mode).
int YPoptextFind(const YPoptextList& list, const char* text, uint32_t mode, bool caseSensitive);
