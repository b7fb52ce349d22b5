// The abstract class `plain`, base of every visible class: geometry and its anchoring, the
// raster flags, the one popup menu, the validation rule, the tool help, the drag-and-drop
// source and target. Its part follows `operable`'s.
// Halves: object/visual/plain*.cpp, wsi/visual/iplain.*, wsimsw/visual/iplain.cpp,
// format/print/oprintvis.cpp, format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/printflags.h"
#include "object/core/types.h"
#include "object/visual/operable.h"
#include "object/visual/partkit.h"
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

extern const YPlainPart YPlainDefaults;

// Whether a geometry line of an axis is written: always when forced, else unless the
// object's anchoring (`Anchor`) is `hidden` (the near edge is not written for an object
// that hangs on the far one, -1; the extent not for one that hangs on both, 0; the far edge
// not for one that hangs on the near one, 1).
template <int8_t YPlainPart::*Anchor, int hidden>
bool YPlainGeometryShown(const void* part, unsigned flags) {
    return (flags & YPF_FORCE) || static_cast<const YPlainPart*>(part)->*Anchor != hidden;
}

// The attributes of the part and the rest of its image; the popup menu is a child, never
// copied or inherited. The validation rule prints itself after the rows (a rule still
// pending by name is not written: format/print/oprintvis.cpp).
#define YPL_AT(f) static_cast<uint16_t>(offsetof(YPlainPart, f))
inline constexpr int32_t YPLAIN_COORD = 32767;
inline constexpr YKitRow YPlainRows[] = {
    YKitField("flags", YPL_AT(flags), 0, 4),
    YKitInt(YA_xleft, YKitKind::Int16, YPL_AT(xleft), YPL_XLEFT, -YPLAIN_COORD, YPLAIN_COORD)
        .Image("xleft", 4)
        .Line(5, YPlainGeometryShown<&YPlainPart::xauto, -1>),
    YKitInt(YA_xright, YKitKind::Int16, YPL_AT(xright), YPL_XRIGHT, -YPLAIN_COORD, YPLAIN_COORD)
        .Image("xright", 6)
        .Line(7, YPlainGeometryShown<&YPlainPart::xauto, 1>),
    YKitInt(YA_width, YKitKind::UInt16, YPL_AT(width), YPL_WIDTH, 0, 65535)
        .Image("width", 12)
        .Line(6, YPlainGeometryShown<&YPlainPart::xauto, 0>),
    YKitInt(YA_xauto, YKitKind::Int8, YPL_AT(xauto), YPL_XAUTO, -1, 1).Image("xauto", 16).Line(4),
    YKitInt(YA_ytop, YKitKind::Int16, YPL_AT(ytop), YPL_YTOP, -YPLAIN_COORD, YPLAIN_COORD)
        .Image("ytop", 8)
        .Line(9, YPlainGeometryShown<&YPlainPart::yauto, -1>),
    YKitInt(YA_ybottom, YKitKind::Int16, YPL_AT(ybottom), YPL_YBOTTOM, -YPLAIN_COORD, YPLAIN_COORD)
        .Image("ybottom", 10)
        .Line(11, YPlainGeometryShown<&YPlainPart::yauto, 1>),
    YKitInt(YA_height, YKitKind::UInt16, YPL_AT(height), YPL_HEIGHT, 0, 65535)
        .Image("height", 14)
        .Line(10, YPlainGeometryShown<&YPlainPart::yauto, 0>),
    YKitInt(YA_yauto, YKitKind::Int8, YPL_AT(yauto), YPL_YAUTO, -1, 1).Image("yauto", 17).Line(8),
    YKitBool(YA_posraster, YPL_POSRASTER, YPL_POSRASTER_VALUE).Line(12),
    YKitBool(YA_sizeraster, YPL_SIZERASTER, YPL_SIZERASTER_VALUE).Line(13),
    // The rule is not shown by the window system: it is never queued.
    YKitRef(YA_validationrule, YPL_AT(validationRule), YPL_VALIDATIONRULE, DT_rule, YAssignRule, 0,
            YKIT_NOUPDATE)
        .Image("validationrule", 22),
    YKitRef(YA_toolhelp, YPL_AT(toolhelp), YPL_TOOLHELP, DT_text, YAssignObject, YA_text)
        .Image("toolhelp", 26)
        .Line(1),
    YKitRef(YA_source, YPL_AT(source), YPL_SOURCE, DT_source, YAssignSource, YA_cursor)
        .Image("source", 30)
        .Line(2),
    YKitRef(YA_target, YPL_AT(target), YPL_TARGET, DT_target, YAssignTarget, YA_cursor)
        .Image("target", 34)
        .Line(3),
    YKitField("popupmenu", YPL_AT(popupMenu), 18, 4, YFieldKind::Id),
};
#undef YPL_AT
inline constexpr YKitPart YPlainKit = {"object/plain",     offsetof(YPlainRecord, plain),
                                       sizeof(YPlainPart), &YPlainDefaults,
                                       YPlainRows,         YCount(YPlainRows)};
inline constexpr auto YPlainFields =
    YKitFields<YKitFieldCount(YPlainRows)>(YPlainRows, offsetof(YPlainRecord, plain));
constexpr size_t YPLAIN_IMAGE =
    YOPERABLE_IMAGE + YFieldImageSize(YPlainFields.data(), YPlainFields.size());
static_assert(YPLAIN_IMAGE == 180);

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
// The methods `:cut`, `:paste` and `:copy` (YM_CALLMETHOD): 1 handled, -1 not one of them.
int YPlainCallMethod(YMessage* msg);

// Object images read from a binary dialog file. A sound image anchors its geometry with
// -1, 0 or 1 only; a loaded record keeps no pending rule name (none is carried).
bool YPlainImageSound(const void* record);
void YPlainImageLoaded(void* record);
