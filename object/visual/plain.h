// The abstract class `plain`, base of every visible class: geometry and its anchoring, the
// raster flags, the one popup menu, the validation rule, the tool help, the drag-and-drop
// source and target. Its part follows `operable`'s.
// Halves: object/visual/plain*.cpp, wsi/visual/iplain.*, wsimsw/visual/iplain.cpp,
// object/print/oprintvis.cpp, file/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/visual/operable.h"
#include "pk.h"

struct YExchange;

// Bits of the flags word: one default bit per stored attribute (set: never set here, the
// value follows the model), the two raster values and the pending rule name.
enum : uint32_t {
    YPL_XLEFT = 0x1,
    YPL_XRIGHT = 0x2,
    YPL_YTOP = 0x4,
    YPL_YBOTTOM = 0x8,
    YPL_WIDTH = 0x10,
    YPL_HEIGHT = 0x20,
    YPL_XAUTO = 0x40,
    YPL_YAUTO = 0x80,
    YPL_POSRASTER = 0x100,
    YPL_SIZERASTER = 0x200,
    YPL_MENU = 0x400,
    YPL_VALIDATIONRULE = 0x800,
    YPL_TOOLHELP = 0x1000,
    YPL_SOURCE = 0x2000,
    YPL_TARGET = 0x4000,
    YPL_POSRASTER_VALUE = 0x8000,
    YPL_SIZERASTER_VALUE = 0x10000,
    YPL_PENDINGRULE = 0x20000, // the validation rule is still a name to resolve
};

struct YPlainPart {
    uint32_t flags;
    int16_t xleft, xright, ytop, ybottom;
    uint16_t width, height;
    int8_t xauto, yauto; // 1 left (top) edge, -1 right (bottom) edge, 0 both
    PK_ID popupMenu;     // a child
    PK_ID validationRule;
    PK_ID toolhelp; // text object
    PK_ID source, target;
    void* pendingRule; // with YPL_PENDINGRULE: the name reference (not in the image)
};

struct YPlainRecord {
    YOperableRecord operable;
    YPlainPart plain;
};

#define YPL_OFF(f) static_cast<uint16_t>(offsetof(YPlainRecord, plain.f))
constexpr uint16_t YPLAIN_FIELDS = 14;
inline constexpr YFieldDesc YPlainFields[YPLAIN_FIELDS] = {
    {"flags", YPL_OFF(flags), 0, 4, YFieldKind::Int},
    {"xleft", YPL_OFF(xleft), 4, 2, YFieldKind::Int},
    {"xright", YPL_OFF(xright), 6, 2, YFieldKind::Int},
    {"ytop", YPL_OFF(ytop), 8, 2, YFieldKind::Int},
    {"ybottom", YPL_OFF(ybottom), 10, 2, YFieldKind::Int},
    {"width", YPL_OFF(width), 12, 2, YFieldKind::Int},
    {"height", YPL_OFF(height), 14, 2, YFieldKind::Int},
    {"xauto", YPL_OFF(xauto), 16, 1, YFieldKind::Int},
    {"yauto", YPL_OFF(yauto), 17, 1, YFieldKind::Int},
    {"popupmenu", YPL_OFF(popupMenu), 18, 4, YFieldKind::Id},
    {"validationrule", YPL_OFF(validationRule), 22, 4, YFieldKind::Id},
    {"toolhelp", YPL_OFF(toolhelp), 26, 4, YFieldKind::Id},
    {"source", YPL_OFF(source), 30, 4, YFieldKind::Id},
    {"target", YPL_OFF(target), 34, 4, YFieldKind::Id},
};
#undef YPL_OFF
constexpr size_t YPLAIN_IMAGE = YOPERABLE_IMAGE + YFieldImageSize(YPlainFields, YPLAIN_FIELDS);
static_assert(YPLAIN_IMAGE == 180);

extern const YPlainPart YPlainDefaults;

// Class slots of `plain`.
int YPlainClassFunc(YMessage* msg);
intptr_t YPlainQuery(void* object, PK_Attribute query, intptr_t arg);
// A menu child becomes the one popup menu (position -1 lets it go); others go to `operable`.
int YPlainAccept(void* object, PK_ID child, int* position, intptr_t arg);
// The clipboard and drag-and-drop requests 1-5; others go to `operable`.
int YPlainExchange(YExchange* exchange);
// Request 5: the value list narrowed to the one record that the target takes first, by the
// order of types in the target's entry for its current variant key. 1 when the list is
// kept or narrowed, 0 when no record matches (the list is kept).
int YPlainExchangePick(YExchange* exchange);
// The methods `:cut`, `:paste` and `:copy` (message 19): 1 handled, -1 not one of them.
int YPlainCallMethod(YMessage* msg);

// Object images read from a binary dialog file. A sound image anchors its geometry with
// -1, 0 or 1 only; a loaded record keeps no pending rule name (none is carried).
bool YPlainImageSound(const void* record);
void YPlainImageLoaded(void* record);
