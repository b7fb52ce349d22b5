// The class `treeview`: a `list` whose items form a tree. Beside the list's items it keeps one
// record per item (level, open state, picture, parent) and one default record (record 0) whose
// values the items inherit until they get their own; the items stay in pre-order, so the
// children of an item are the items after it with a deeper level. The window-system halves
// read the records, the texts of the visible lines and the mapping of lines to items here.
// Halves: object/items/tree*.cpp, wsi/items/itreeview.*, wsimsw/items/itreeview.*,
// format/print/treeprint.cpp, format/bile/biletree.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/items/list.h"
#include "pk.h"

struct YMessage;
struct YStream;

// Bits of the style word: inherited bits 0-2, the values in bits 3-5.
enum : uint32_t {
    YTV_LINES_INH = 0x1,
    YTV_BUTTONS_INH = 0x2,
    YTV_ROOT_INH = 0x4,
    YTV_LINES = 0x8,
    YTV_BUTTONS = 0x10,
    YTV_ROOT = 0x20,
    YTV_INHERITED = 0x7,
};

// Bits of a record's flags: inherited bits 0-2, the open state in bit 3.
enum : uint32_t {
    YTI_OPEN_INH = 0x1,
    YTI_LEVEL_INH = 0x2,
    YTI_PICTURE_INH = 0x4,
    YTI_OPEN = 0x8,
    YTI_INHERITED = 0x7,
};

// One record: 16 bytes, also in binary dialog files.
struct YTreeItem {
    uint32_t flags;
    int32_t level;
    PK_ID picture;  // tile object, one reference per record that stores it; 0 none
    int32_t parent; // index of the parent item, 0 for a top-level item
};
static_assert(sizeof(YTreeItem) == 16);

struct YTreePart {
    uint32_t style;
    YTreeItem* items;      // record 0 the default, record i item i; null before they are built
    uint32_t capacity;     // records allocated
    uint32_t count;        // item count + 1 once built
    uint32_t* lines;       // visible line cache: item index per line, or null
    uint32_t lineCount;    // lines in the cache
    uint32_t lineCapacity; // entries allocated
};

struct YTreeRecord {
    YListRecord list;
    YTreePart tree;
};

// The image fields of the tree part (28 bytes after the list's).
inline constexpr YFieldDesc YTreeFields[] = {
    {"treestyle", offsetof(YTreeRecord, tree.style), 0, 4, YFieldKind::Int},
    {"treerecs", offsetof(YTreeRecord, tree.items), 4, 4, YFieldKind::Pointer},
    {"treecap", offsetof(YTreeRecord, tree.capacity), 8, 4, YFieldKind::Int},
    {"treecount", offsetof(YTreeRecord, tree.count), 12, 4, YFieldKind::Int},
    {"treelines", offsetof(YTreeRecord, tree.lines), 16, 4, YFieldKind::Pointer},
    {"treelinecount", offsetof(YTreeRecord, tree.lineCount), 20, 4, YFieldKind::Int},
    {"treelinecap", offsetof(YTreeRecord, tree.lineCapacity), 24, 4, YFieldKind::Int},
};
constexpr uint16_t YTREE_FIELDS = 7;
constexpr size_t YTREE_IMAGE = YLIST_IMAGE + 28;

// The bytes of one record in a binary dialog file.
constexpr uint32_t YTREE_ITEM_IMAGE = 16;

extern const YTreePart YTreeDefaults;
// The class default record: all inherited, closed, level 0, no picture, parent 0.
extern const YTreeItem YTreeDefaultItem;

YTreePart* YTreePartOf(void* object);
const YTreePart* YTreePartOf(const void* object);

// Whether a style bit (YTV_LINES, YTV_BUTTONS, YTV_ROOT) is on.
inline bool YTreeStyle(const YTreePart& p, uint32_t bit) {
    return (p.style & bit) != 0;
}
// Record i (0 the default, 1..item count the items); null when there is none.
const YTreeItem* YTreeItemOf(const void* object, int i);
// Whether item i is open (false for an item out of range).
inline bool YTreeItemOpen(const void* object, int i) {
    const YTreeItem* r = YTreeItemOf(object, i);
    return r && (r->flags & YTI_OPEN);
}

int YTreeviewClassFunc(YMessage* msg);
intptr_t YTreeviewQuery(void* object, PK_Attribute query, intptr_t arg);

// The text of item's visible line (indentation, a button marker with `style_buttons`, the
// item's text) and in *next the next visible item (0 at the end), for a walk that begins at
// item 1 and follows *next. The text lives in a shared buffer until the next call; item 0 or
// below frees the buffer and answers null, as does a failed allocation.
const char* YTreeItemText(void* tree, int item, int* next);
// 1 when the item after `item` lies deeper; 0 for the last item; for an item below 1, 1 when
// the tree has records.
int YTreeHasChildren(void* tree, int item);
// The item shown on visible line `line` (1-based); 0 when there is none.
int YTreeLineToItem(void* tree, int line);
// The visible line of item; for a hidden item the line of its outermost closed ancestor; 0
// for an item out of range.
int YTreeItemToLine(void* tree, int item);

// Flags of YTreeRevealItem: whether the change of `.activeitem` is queued to the window
// system and whether it posts an attribute-changed event.
enum : uint32_t {
    YTR_UPDATE = 0x1,
    YTR_EVENT = 0x2,
};
// Opens every closed ancestor of item (each queued as `.open` with the item's index and
// posted as changed) and makes it the active item: 1, or 0 (nothing done) for an item out of
// 0..item count.
int YTreeRevealItem(void* tree, int item, uint32_t flags);
// The user opened or closed item 1..item count on screen: its own open state follows (the
// inherited bit cleared), nothing queued. False for an item out of range.
bool YTreeSetItemOpen(void* tree, int item, bool open);

// Whether a loaded image holds what the class allows.
bool YTreeImageSound(const void* record);

int YPrintTreeview(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The binary record of the records: '.T', count x 16 bytes.
int YBileTreeviewWrite(void* object, PK_ID id, int pass);
PK_ID YBileTreeviewRead(YClassRecord* cls, PK_ID parent);
