// The classes `statictext` (a text label, also a pane of a status bar) and `rectangle` (a
// frame or a filled box): their parts after `plain`'s, the field tables of their images and
// their class slots.
// Halves: object/windows/statictext.cpp, object/windows/rectangle.cpp, wsi/windows/istatic.*,
// wsimsw/windows/istatic.*, format/print/staticprint.cpp, format/bile/bilevis.cpp,
// map/c_stext.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/assign.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"

struct YStream;

// Static text flags: default bits of the values, the option's value and the repository mark.
enum : uint32_t {
    YST_ALIGNMENT = 0x1,
    YST_TEXT = 0x2,
    YST_USE_WIDGET = 0x4,
    YST_DEPTH = 0x8,
    YST_USE_WIDGET_VALUE = 0x10,
    YST_FROM_REPOS = 0x20, // `.text` was taken from the repository
};

struct YStatictextPart {
    uint32_t flags;
    int16_t alignment; // > 0 left, 0 centred, < 0 right
    int16_t depth;
    PK_ID text; // counted
};

struct YStatictextRecord {
    YPlainRecord plain;
    YStatictextPart statictext;
};

// Rectangle flags: default bits and the value of `.filled`.
enum : uint32_t {
    YRC_FILLED = 0x1,
    YRC_BORDERWIDTH = 0x2,
    YRC_FILLED_VALUE = 0x4,
};

struct YRectanglePart {
    uint32_t flags;
    uint8_t borderwidth;
};

struct YRectangleRecord {
    YPlainRecord plain;
    YRectanglePart rectangle;
};

extern const YStatictextPart YStatictextDefaults;
extern const YRectanglePart YRectangleDefaults;

// The attributes of each part and the rest of its image. `.options` [opt_use_widget] of a
// static text prints itself after the rows (object/windows/statictext.cpp).
#define YST_AT(f) static_cast<uint16_t>(offsetof(YStatictextPart, f))
inline constexpr YKitRow YStatictextRows[] = {
    YKitField("flags", YST_AT(flags), 0, 4),
    YKitInt(YA_alignment, YKitKind::Int16, YST_AT(alignment), YST_ALIGNMENT, -32767, 32767)
        .Image("alignment", 4)
        .Line(2),
    YKitInt(YA_depth, YKitKind::Int16, YST_AT(depth), YST_DEPTH, -32767, 32767)
        .Image("depth", 6)
        .Line(3),
    YKitRef(YA_text, YST_AT(text), YST_TEXT, DT_text, YAssignObject, YA_text)
        .Image("text", 8)
        .Line(1),
};
#undef YST_AT
inline constexpr YKitPart YStatictextKit = {
    "object/statext",        offsetof(YStatictextRecord, statictext),
    sizeof(YStatictextPart), &YStatictextDefaults,
    YStatictextRows,         YCount(YStatictextRows)};
inline constexpr auto YStatictextFields = YKitFields<YKitFieldCount(YStatictextRows)>(
    YStatictextRows, offsetof(YStatictextRecord, statictext));
constexpr size_t YSTATICTEXT_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YStatictextFields.data(), YStatictextFields.size());
static_assert(YSTATICTEXT_IMAGE == 192);

inline constexpr YKitRow YRectangleRows[] = {
    YKitField("flags", offsetof(YRectanglePart, flags), 0, 4),
    YKitBool(YA_filled, YRC_FILLED, YRC_FILLED_VALUE).Line(2),
    YKitInt(YA_borderwidth, YKitKind::UInt8, offsetof(YRectanglePart, borderwidth), YRC_BORDERWIDTH,
            0, 255)
        .Image("borderwidth", 4)
        .Line(1),
};
inline constexpr YKitPart YRectangleKit = {
    "object/rect",          offsetof(YRectangleRecord, rectangle),
    sizeof(YRectanglePart), &YRectangleDefaults,
    YRectangleRows,         YCount(YRectangleRows)};
inline constexpr auto YRectangleFields = YKitFields<YKitFieldCount(YRectangleRows)>(
    YRectangleRows, offsetof(YRectangleRecord, rectangle));
constexpr size_t YRECTANGLE_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YRectangleFields.data(), YRectangleFields.size());
static_assert(YRECTANGLE_IMAGE == 185);

int YStatictextClassFunc(YMessage* msg);
intptr_t YStatictextQuery(void* object, PK_Attribute query, intptr_t arg);
int YPrintStatictext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// Images whose values leave the class's ranges or carry unknown flag bits are corrupt.
bool YStatictextImageSound(const void* record);

int YRectangleClassFunc(YMessage* msg);
int YPrintRectangle(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
bool YRectangleImageSound(const void* record);
