// The list classes: the abstract `list` (an ordered, 1-based sequence of text items, each with
// a selected and a sensitive flag and one value, its userdata; the selection style, the active
// and the first visible item, colours and border) and the control `listbox`, which adds one
// word for its window-system half. The part follows `plain`'s.
// Halves: object/items/list*.cpp, wsi/items/ifinder.*, wsimsw/items/ifinder.*,
// format/print/listprint.cpp, format/bile/bilelist.cpp, map/c_lstbox.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/visual/partkit.h"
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

extern const YListPart YListDefaults;

// The border, style, colours and content function are the kit's; the count, the positions,
// the selection style and the items keep their own rules (object/items/list.cpp) and print
// themselves before the rows (format/print/listprint.cpp).
#define YLI_AT(f) static_cast<uint16_t>(offsetof(YListPart, f))
inline constexpr YKitRow YListRows[] = {
    YKitField("flags", YLI_AT(flags), 0, 4),
    YKitInt(YA_borderwidth, YKitKind::UInt8, YLI_AT(borderwidth), YLI_BORDERWIDTH, 0, 255)
        .Image("borderwidth", 4)
        .Line(1),
    YKitInt(YA_style, YKitKind::UInt8, YLI_AT(style), YLI_STYLE, 0, 255).Image("style", 5).Line(2),
    YKitRef(YA_textfgc, YLI_AT(textfgc), YLI_TEXTFGC, DT_color, YAssignColor, YA_color)
        .Image("textfgc", 6)
        .Line(3),
    YKitRef(YA_textbgc, YLI_AT(textbgc), YLI_TEXTBGC, DT_color, YAssignColor, YA_color)
        .Image("textbgc", 10)
        .Line(4),
    YKitRef(YA_bordercolor, YLI_AT(bordercolor), YLI_BORDERCOLOR, DT_color, YAssignColor, YA_color)
        .Image("bordercolor", 14)
        .Line(5),
    YKitRef(YA_contentfunc, YLI_AT(contentfunc), YLI_CONTENTFUNC, DT_function, YAssignFunction, 0)
        .Image("contentfunc", 18)
        .Line(6),
    YKitField("itemcount", YLI_AT(count), 22, 2),
    YKitField("activeitem", YLI_AT(active), 24, 2),
    YKitField("topitem", YLI_AT(top), 26, 2),
    YKitField("firstchar", YLI_AT(firstchar), 28, 2),
    YKitField("selstyle", YLI_AT(selstyle), 30, 2),
    YKitField("items", YLI_AT(items), 32, 4, YFieldKind::Pointer),
};
#undef YLI_AT
inline constexpr YKitPart YListKit = {"object/list",     offsetof(YListRecord, list),
                                      sizeof(YListPart), &YListDefaults,
                                      YListRows,         YCount(YListRows)};
inline constexpr auto YListFields =
    YKitFields<YKitFieldCount(YListRows)>(YListRows, offsetof(YListRecord, list));
constexpr size_t YLIST_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YListFields.data(), YListFields.size());
static_assert(YLIST_IMAGE == 216);

constexpr uint16_t YLISTBOX_FIELDS = 1;
inline constexpr YFieldDesc YListboxFields[YLISTBOX_FIELDS] = {
    {"word", static_cast<uint16_t>(offsetof(YListboxRecord, word)), 0, 4, YFieldKind::Int},
};
constexpr size_t YLISTBOX_IMAGE = YLIST_IMAGE + 4;

// The bytes of one item in a binary dialog file: text mark, flags, datatype, payload.
constexpr uint32_t YLIST_ITEM_IMAGE = 13;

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
