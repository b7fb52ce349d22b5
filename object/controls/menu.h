// The menu classes: `menubox` (a titled list of entries: a menu bar's menu, a cascade or a
// popup menu), `menuitem` (an entry that can be chosen, as a push, radio or check item) and
// `menusep` (a separator line, which also ends a run of radio items).
// Halves: object/controls/menu*.cpp, wsi/controls/imenu.*, wsimsw/controls/imenu*,
// format/print/menuprint.cpp, format/bile/bilemod.cpp, format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"

#include "object/core/assign.h"
#include "object/core/enums.h"
#include "object/core/idvec.h"
#include "object/visual/objbase.h"
#include "object/visual/operable.h"
#include "object/visual/partkit.h"
#include "pk.h"

// `menubox` flags: inherited bits 0-2, option and boolean values 3-4.
enum : uint32_t {
    YMB_TITLE = 0x1,
    YMB_HELPMENU = 0x2,
    YMB_TEAROFF = 0x4,
    YMB_TEAROFF_VALUE = 0x8,
    YMB_HELPMENU_VALUE = 0x10,
};

struct YMenuboxPart {
    uint32_t flags;
    PK_ID title;       // text object, referenced
    YIdVector entries; // menu items, separators and cascades, in order
};

struct YMenuboxRecord {
    YObjectRecord object;
    YMenuboxPart menu;
};

// `menuitem` flags: inherited bits 0-3, values 4-5. The checked state is `operable`'s
// `.active`.
enum : uint32_t {
    YMI_DEFBUTTON = 0x1,
    YMI_TEXT = 0x2,
    YMI_STYLE = 0x4,
    YMI_USE_WIDGET = 0x8,
    YMI_DEFBUTTON_VALUE = 0x10,
    YMI_USE_WIDGET_VALUE = 0x20,
};

// Menu item styles.
enum : uint8_t { YMI_PUSH = 0, YMI_RADIO = 1, YMI_CHECK = 2 };

struct YMenuitemPart {
    uint32_t flags;
    uint8_t style;
    PK_ID text; // text object, referenced
};

struct YMenuitemRecord {
    YOperableRecord operable;
    YMenuitemPart item;
};

// `menusep` flags: the inherited bit of `.style`.
enum : uint32_t { YMS_STYLE = 0x1 };

struct YMenusepPart {
    uint32_t flags;
    uint8_t style; // 0..2, drawn by the window system
};

struct YMenusepRecord {
    YObjectRecord object;
    YMenusepPart sep;
};

extern const YMenuboxPart YMenuboxDefaults;
extern const YMenuitemPart YMenuitemDefaults;
extern const YMenusepPart YMenusepDefaults;

// Each part's attributes and the rest of its image; the options print themselves after the
// rows (format/print/menuprint.cpp). A menu box's entry list is no row: a copy or a
// propagation never shares it.
#define YMB_AT(f) static_cast<uint16_t>(offsetof(YMenuboxPart, f))
inline constexpr YKitRow YMenuboxRows[] = {
    YKitField("flags", YMB_AT(flags), 0, 4),
    YKitRef(YA_title, YMB_AT(title), YMB_TITLE, DT_text, YAssignObject, YA_text)
        .Image("title", 4)
        .Line(1),
    YKitBool(YA_helpmenu, YMB_HELPMENU, YMB_HELPMENU_VALUE).Line(2),
    YKitField("entries", YMB_AT(entries.data), 8, 4, YFieldKind::Pointer),
    YKitField("entries.cap", YMB_AT(entries.capacity), 12, 2),
    YKitField("entries.count", YMB_AT(entries.count), 14, 2),
};
inline constexpr YKitPart YMenuboxKit = {"object/menubox", offsetof(YMenuboxRecord, menu),
                                         YMB_AT(entries),  &YMenuboxDefaults,
                                         YMenuboxRows,     YCount(YMenuboxRows)};
#undef YMB_AT
inline constexpr YKitOption YMenuboxOptions[] = {
    {YEN_opt_enable_tearoff, YMB_TEAROFF, YMB_TEAROFF_VALUE},
};
inline constexpr auto YMenuboxFields =
    YKitFields<YKitFieldCount(YMenuboxRows)>(YMenuboxRows, offsetof(YMenuboxRecord, menu));
constexpr size_t YMENUBOX_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YMenuboxFields.data(), YMenuboxFields.size());
static_assert(YMENUBOX_IMAGE == 146);

#define YMI_AT(f) static_cast<uint16_t>(offsetof(YMenuitemPart, f))
inline constexpr YKitRow YMenuitemRows[] = {
    YKitField("flags", YMI_AT(flags), 0, 4),
    YKitRef(YA_text, YMI_AT(text), YMI_TEXT, DT_text, YAssignObject, YA_text)
        .Image("text", 5)
        .Line(2),
    YKitInt(YA_style, YKitKind::UInt8, YMI_AT(style), YMI_STYLE, 0, 2).Image("style", 4).Line(1),
    YKitBool(YA_defbutton, YMI_DEFBUTTON, YMI_DEFBUTTON_VALUE).Line(3),
};
#undef YMI_AT
inline constexpr YKitPart YMenuitemKit = {"object/menuitem",     offsetof(YMenuitemRecord, item),
                                          sizeof(YMenuitemPart), &YMenuitemDefaults,
                                          YMenuitemRows,         YCount(YMenuitemRows)};
inline constexpr YKitOption YMenuitemOptions[] = {
    {YEN_opt_use_widget, YMI_USE_WIDGET, YMI_USE_WIDGET_VALUE},
};
inline constexpr auto YMenuitemFields =
    YKitFields<YKitFieldCount(YMenuitemRows)>(YMenuitemRows, offsetof(YMenuitemRecord, item));
constexpr size_t YMENUITEM_IMAGE =
    YOPERABLE_IMAGE + YFieldImageSize(YMenuitemFields.data(), YMenuitemFields.size());
static_assert(YMENUITEM_IMAGE == 151);

#define YMS_AT(f) static_cast<uint16_t>(offsetof(YMenusepPart, f))
inline constexpr YKitRow YMenusepRows[] = {
    YKitField("flags", YMS_AT(flags), 0, 4),
    YKitInt(YA_style, YKitKind::UInt8, YMS_AT(style), YMS_STYLE, 0, 2).Image("style", 4).Line(1),
};
#undef YMS_AT
inline constexpr YKitPart YMenusepKit = {"object/menusep",     offsetof(YMenusepRecord, sep),
                                         sizeof(YMenusepPart), &YMenusepDefaults,
                                         YMenusepRows,         YCount(YMenusepRows)};
inline constexpr auto YMenusepFields =
    YKitFields<YKitFieldCount(YMenusepRows)>(YMenusepRows, offsetof(YMenusepRecord, sep));
constexpr size_t YMENUSEP_IMAGE =
    YOBJECT_IMAGE + YFieldImageSize(YMenusepFields.data(), YMenusepFields.size());
static_assert(YMENUSEP_IMAGE == 135);

// Class slots.
int YMenuboxClassFunc(YMessage* msg);
intptr_t YMenuboxQuery(void* object, PK_Attribute query, intptr_t arg);
int YMenuboxAccept(void* object, PK_ID child, int* position, intptr_t arg);
int YMenuitemClassFunc(YMessage* msg);
int YMenusepClassFunc(YMessage* msg);
int YPrintMenubox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintMenuitem(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintMenusep(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// Checks or unchecks a locked menu item. Checking a radio item unchecks the other radio items
// of its run in the parent's entry list (between separators); `fromUser`: the user's choice,
// whose unchecked items raise a deactivate event, while a rule's set posts an attribute
// change for them. Only an item whose state really changes is queued and posted.
void YMenuitemSetActive(void* item, bool checked, bool fromUser);

// Whether a loaded image holds what a set could have stored (a style the class knows).
bool YMenuitemImageSound(const void* record);
bool YMenusepImageSound(const void* record);
