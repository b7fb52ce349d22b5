// The list classes: the abstract `list` (an ordered, 1-based sequence of text items, each with
// a selected and a sensitive flag and one value, its userdata; the selection style, the active
// and the first visible item, colours and border) and the control `listbox`, which adds one
// word for its window-system half. The part follows `plain`'s.
// Halves: object/items/list*.cpp, wsi/items/ifinder.*, wsimsw/items/ifinder.*,
// object/print/listprint.cpp, file/bile/bilelist.cpp, map/c_lstbox.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/visual/plain.h"
#include "pk.h"

struct YMessage;
struct YExchange;

// `list` flags: inherited bits 0-7, the value of option `opt_old_select` in bit 8.
enum : uint32_t {
    YLI_BORDERWIDTH = 0x1,
    YLI_TEXTFGC = 0x2,
    YLI_TEXTBGC = 0x4,
    YLI_BORDERCOLOR = 0x8,
    YLI_CONTENTFUNC = 0x10,
    YLI_STYLE = 0x20,
    YLI_SELSTYLE = 0x40, // also `.multisel`
    YLI_OLD_SELECT = 0x80,
    YLI_OLD_SELECT_VALUE = 0x100,
    YLI_INHERITED = 0xFF,
};

// Item flags.
enum : uint32_t {
    YLI_SELECTED = 0x1,
    YLI_SENSITIVE = 0x2,
};

// An item: the entry layout of a content vector (text owned, null for none; flags; the
// userdata's datatype and payload, owned as a stored value). Packed: the payload is read and
// written through YListValue and YListSetValue.
using YListItem = PK_ContentEntry;

struct YListPart {
    uint32_t flags;
    uint8_t borderwidth;
    uint8_t style;
    PK_ID textfgc, textbgc, bordercolor; // color objects, referenced
    PK_ID contentfunc;                   // function object, referenced
    uint16_t count;
    uint16_t active; // style single only; 0 none
    uint16_t top;    // at least 1
    uint16_t firstchar;
    uint16_t selstyle; // YEN_single, YEN_multiple, YEN_extended
    YListItem* items;  // `count` items, null when there are none
};

struct YListRecord {
    YPlainRecord plain;
    YListPart list;
};

struct YListboxRecord {
    YListRecord list;
    uint32_t word; // the window-system half's
};

#define YLI_OFF(f) static_cast<uint16_t>(offsetof(YListRecord, list.f))
constexpr uint16_t YLIST_FIELDS = 13;
inline constexpr YFieldDesc YListFields[YLIST_FIELDS] = {
    {"flags", YLI_OFF(flags), 0, 4, YFieldKind::Int},
    {"borderwidth", YLI_OFF(borderwidth), 4, 1, YFieldKind::Int},
    {"style", YLI_OFF(style), 5, 1, YFieldKind::Int},
    {"textfgc", YLI_OFF(textfgc), 6, 4, YFieldKind::Id},
    {"textbgc", YLI_OFF(textbgc), 10, 4, YFieldKind::Id},
    {"bordercolor", YLI_OFF(bordercolor), 14, 4, YFieldKind::Id},
    {"contentfunc", YLI_OFF(contentfunc), 18, 4, YFieldKind::Id},
    {"itemcount", YLI_OFF(count), 22, 2, YFieldKind::Int},
    {"activeitem", YLI_OFF(active), 24, 2, YFieldKind::Int},
    {"topitem", YLI_OFF(top), 26, 2, YFieldKind::Int},
    {"firstchar", YLI_OFF(firstchar), 28, 2, YFieldKind::Int},
    {"selstyle", YLI_OFF(selstyle), 30, 2, YFieldKind::Int},
    {"items", YLI_OFF(items), 32, 4, YFieldKind::Pointer},
};
#undef YLI_OFF
constexpr size_t YLIST_IMAGE = YPLAIN_IMAGE + YFieldImageSize(YListFields, YLIST_FIELDS);
static_assert(YLIST_IMAGE == 216);

constexpr uint16_t YLISTBOX_FIELDS = 1;
inline constexpr YFieldDesc YListboxFields[YLISTBOX_FIELDS] = {
    {"word", static_cast<uint16_t>(offsetof(YListboxRecord, word)), 0, 4, YFieldKind::Int},
};
constexpr size_t YLISTBOX_IMAGE = YLIST_IMAGE + 4;

// The bytes of one item in a binary dialog file: text mark, flags, datatype, payload.
constexpr uint32_t YLIST_ITEM_IMAGE = 13;

extern const YListPart YListDefaults;
extern const uint32_t YListboxDefaults;
extern const YTypedAttr YListAttrs[];
extern const uint16_t YLIST_ATTRS;

int YListClassFunc(YMessage* msg);
int YListboxClassFunc(YMessage* msg);
intptr_t YListQuery(void* object, PK_Attribute query, intptr_t arg);
int YListExchange(YExchange* ex);

YListPart* YListPartOf(void* object);
const YListPart* YListPartOf(const void* object);

// An item's userdata as a stored value, and back.
YTypedSlot YListValue(const YListItem& item);
void YListSetValue(YListItem* item, const YTypedSlot& slot);

// Sets or clears flag bits of an item (members of a packed item are never bound by reference).
inline void YListSetFlags(YListItem* item, uint32_t bits, bool on) {
    const uint32_t flags = item->flags;
    item->flags = on ? flags | bits : flags & ~bits;
}

// Whether item i (1-based) is selected: in style single the active item alone says so.
bool YListSelected(const YListPart& p, unsigned i);

// Whether a list's image holds what the class allows (a loaded record): selection style
// 290..292, the active item and the top item inside the count.
bool YListImageSound(const void* record);
