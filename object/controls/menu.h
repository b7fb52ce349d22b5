// The menu classes: `menubox` (a titled list of entries: a menu bar's menu, a cascade or a
// popup menu), `menuitem` (an entry that can be chosen, as a push, radio or check item) and
// `menusep` (a separator line, which also ends a run of radio items).
// Halves: object/controls/menu*.cpp, wsi/controls/imenu.*, wsimsw/controls/imenu*,
// object/print/menuprint.cpp, file/bile/bilemod.cpp, file/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/idvec.h"
#include "object/visual/objbase.h"
#include "object/visual/operable.h"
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

#define YMB_OFF(f) static_cast<uint16_t>(offsetof(YMenuboxRecord, menu.f))
constexpr uint16_t YMENUBOX_FIELDS = 5;
inline constexpr YFieldDesc YMenuboxFields[YMENUBOX_FIELDS] = {
    {"flags", YMB_OFF(flags), 0, 4, YFieldKind::Int},
    {"title", YMB_OFF(title), 4, 4, YFieldKind::Id},
    {"entries", YMB_OFF(entries.data), 8, 4, YFieldKind::Pointer},
    {"entries.cap", YMB_OFF(entries.capacity), 12, 2, YFieldKind::Int},
    {"entries.count", YMB_OFF(entries.count), 14, 2, YFieldKind::Int},
};
#undef YMB_OFF
constexpr size_t YMENUBOX_IMAGE = YOBJECT_IMAGE + YFieldImageSize(YMenuboxFields, YMENUBOX_FIELDS);
static_assert(YMENUBOX_IMAGE == 146);

#define YMI_OFF(f) static_cast<uint16_t>(offsetof(YMenuitemRecord, item.f))
constexpr uint16_t YMENUITEM_FIELDS = 3;
inline constexpr YFieldDesc YMenuitemFields[YMENUITEM_FIELDS] = {
    {"flags", YMI_OFF(flags), 0, 4, YFieldKind::Int},
    {"style", YMI_OFF(style), 4, 1, YFieldKind::Int},
    {"text", YMI_OFF(text), 5, 4, YFieldKind::Id},
};
#undef YMI_OFF
constexpr size_t YMENUITEM_IMAGE =
    YOPERABLE_IMAGE + YFieldImageSize(YMenuitemFields, YMENUITEM_FIELDS);
static_assert(YMENUITEM_IMAGE == 151);

#define YMS_OFF(f) static_cast<uint16_t>(offsetof(YMenusepRecord, sep.f))
constexpr uint16_t YMENUSEP_FIELDS = 2;
inline constexpr YFieldDesc YMenusepFields[YMENUSEP_FIELDS] = {
    {"flags", YMS_OFF(flags), 0, 4, YFieldKind::Int},
    {"style", YMS_OFF(style), 4, 1, YFieldKind::Int},
};
#undef YMS_OFF
constexpr size_t YMENUSEP_IMAGE = YOBJECT_IMAGE + YFieldImageSize(YMenusepFields, YMENUSEP_FIELDS);
static_assert(YMENUSEP_IMAGE == 135);

extern const YMenuboxPart YMenuboxDefaults;
extern const YMenuitemPart YMenuitemDefaults;
extern const YMenusepPart YMenusepDefaults;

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
