// The class `scrollbar`: a stand-alone scroll bar (or, without arrows, a slider) whose value,
// range and steps are integer attributes. The class keeps the values as they are set, without
// relating them to each other; the window system decides what an inconsistent set shows.
// Halves: object/controls/scrollbar.cpp, wsi/controls/iscroll.*, wsimsw/controls/iscroll.cpp,
// format/print/scrollprint.cpp, format/bile/bilevis.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/types.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "pk.h"

struct YStream;

// Inherited bits of the values, and the value bit of `.arrows`.
enum : uint32_t {
    YSB_CURVALUE = 0x1,
    YSB_MINVALUE = 0x2,
    YSB_MAXVALUE = 0x4,
    YSB_LINEMOTION = 0x8,
    YSB_PAGEMOTION = 0x10,
    YSB_ARROWS = 0x20,
    YSB_DIRECTION = 0x40,
    YSB_PROPORTION = 0x80,
    YSB_ARROWS_VALUE = 0x100,
};

struct YScrollbarPart {
    uint32_t flags;
    uint8_t direction; // 1 vertical, 2 horizontal, 0 (the default): by the shape
    int16_t curvalue, minvalue, maxvalue;
    int16_t linemotion, pagemotion;
    uint16_t proportion;
};

struct YScrollbarRecord {
    YPlainRecord plain;
    YScrollbarPart scroll;
};

extern const YScrollbarPart YScrollbarDefaults;

#define YSB_AT(f) static_cast<uint16_t>(offsetof(YScrollbarPart, f))
inline constexpr YKitRow YScrollbarRows[] = {
    YKitField("flags", YSB_AT(flags), 0, 4),
    YKitBool(YA_arrows, YSB_ARROWS, YSB_ARROWS_VALUE).Line(1),
    YKitInt(YA_direction, YKitKind::UInt8, YSB_AT(direction), YSB_DIRECTION, 1, 2)
        .Image("direction", 4)
        .Line(2),
    YKitInt(YA_curvalue, YKitKind::Int16, YSB_AT(curvalue), YSB_CURVALUE, -32767, 32767)
        .Image("curvalue", 6)
        .Line(3),
    YKitInt(YA_minvalue, YKitKind::Int16, YSB_AT(minvalue), YSB_MINVALUE, -32767, 32767)
        .Image("minvalue", 8)
        .Line(4),
    YKitInt(YA_maxvalue, YKitKind::Int16, YSB_AT(maxvalue), YSB_MAXVALUE, -32767, 32767)
        .Image("maxvalue", 10)
        .Line(5),
    YKitInt(YA_linemotion, YKitKind::Int16, YSB_AT(linemotion), YSB_LINEMOTION, -32767, 32767)
        .Image("linemotion", 12)
        .Line(6),
    YKitInt(YA_pagemotion, YKitKind::Int16, YSB_AT(pagemotion), YSB_PAGEMOTION, -32767, 32767)
        .Image("pagemotion", 14)
        .Line(7),
    YKitInt(YA_proportion, YKitKind::UInt16, YSB_AT(proportion), YSB_PROPORTION, 0, 10000)
        .Image("proportion", 16)
        .Line(8),
};
#undef YSB_AT
inline constexpr YKitPart YScrollbarKit = {
    "object/scroll",        offsetof(YScrollbarRecord, scroll),
    sizeof(YScrollbarPart), &YScrollbarDefaults,
    YScrollbarRows,         YCount(YScrollbarRows)};
inline constexpr auto YScrollbarFields =
    YKitFields<YKitFieldCount(YScrollbarRows)>(YScrollbarRows, offsetof(YScrollbarRecord, scroll));
constexpr size_t YSCROLLBAR_IMAGE =
    YPLAIN_IMAGE + YFieldImageSize(YScrollbarFields.data(), YScrollbarFields.size());
static_assert(YSCROLLBAR_IMAGE == 198);

int YScrollbarClassFunc(YMessage* msg);
int YPrintScrollbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// An image whose values leave the class's ranges (a direction other than 0, 1 and 2) or
// that carries unknown flag bits is corrupt.
bool YScrollbarImageSound(const void* record);
