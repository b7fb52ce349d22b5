// The classes `statictext` (a text label, also a pane of a status bar) and `rectangle` (a
// frame or a filled box): their parts after `plain`'s, the field tables of their images,
// their class slots and the seam to the spin box that reads its value from a static text.
#pragma once

#include <cstddef>
#include <cstdint>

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

#define YST_OFF(f) static_cast<uint16_t>(offsetof(YStatictextRecord, statictext.f))
constexpr uint16_t YSTATICTEXT_FIELDS = 4;
inline constexpr YFieldDesc YStatictextFields[YSTATICTEXT_FIELDS] = {
    {"flags", YST_OFF(flags), 0, 4, YFieldKind::Int},
    {"alignment", YST_OFF(alignment), 4, 2, YFieldKind::Int},
    {"depth", YST_OFF(depth), 6, 2, YFieldKind::Int},
    {"text", YST_OFF(text), 8, 4, YFieldKind::Id},
};
#undef YST_OFF
constexpr size_t YSTATICTEXT_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YStatictextFields, YSTATICTEXT_FIELDS);
static_assert(YSTATICTEXT_IMAGE == 192);

#define YRC_OFF(f) static_cast<uint16_t>(offsetof(YRectangleRecord, rectangle.f))
constexpr uint16_t YRECTANGLE_FIELDS = 2;
inline constexpr YFieldDesc YRectangleFields[YRECTANGLE_FIELDS] = {
    {"flags", YRC_OFF(flags), 0, 4, YFieldKind::Int},
    {"borderwidth", YRC_OFF(borderwidth), 4, 1, YFieldKind::Int},
};
#undef YRC_OFF
constexpr size_t YRECTANGLE_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YRectangleFields, YRECTANGLE_FIELDS);
static_assert(YRECTANGLE_IMAGE == 185);

extern const YStatictextPart YStatictextDefaults;
extern const YRectanglePart YRectangleDefaults;

int YStatictextClassFunc(YMessage* msg);
intptr_t YStatictextQuery(void* object, PK_Attribute query, intptr_t arg);
int YPrintStatictext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// Images whose values leave the class's ranges or carry unknown flag bits are corrupt.
bool YStatictextImageSound(const void* record);

int YRectangleClassFunc(YMessage* msg);
int YPrintRectangle(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
bool YRectangleImageSound(const void* record);
