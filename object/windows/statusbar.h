// The class `statusbar`: the bar of panes (static texts) at the bottom of a window, with the
// place of its help part and its own `.sizeraster`. Its part follows `aggreg`'s.
// Halves: object/windows/statusbar.cpp, object/windows/groupbox.cpp (its query),
// wsi/windows/istatusbar.*, wsimsw/windows/istatusbar.*, format/print/staticprint.cpp,
// format/bile/bilebar.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "object/core/types.h"
#include "object/visual/aggreg.h"
#include "object/visual/partkit.h"
#include "pk.h"

// The flags word: inherited bits 0-1, the value of `.sizeraster` in bit 2.
enum : uint32_t {
    YSB_HELPPOS = 0x1,
    YSB_SIZERASTER = 0x2,
    YSB_SIZERASTER_VALUE = 0x4,
};

struct YStatusbarPart {
    uint32_t flags;
    int16_t helppos; // the help part (from 1; 0 the whole bar, negative none)
};

struct YStatusbarRecord {
    YAggregObject aggreg;
    YStatusbarPart statusbar;
};

extern const YStatusbarPart YStatusbarDefaults;

// The attributes of the part and the rest of its image.
inline constexpr YKitRow YStatusbarRows[] = {
    YKitField("flags", offsetof(YStatusbarPart, flags), 0, 4),
    YKitInt(YA_helppos, YKitKind::Int16, offsetof(YStatusbarPart, helppos), YSB_HELPPOS, -32767,
            32767)
        .Image("helppos", 4)
        .Line(1),
    YKitBool(YA_sizeraster, YSB_SIZERASTER, YSB_SIZERASTER_VALUE).Line(2),
};
inline constexpr YKitPart YStatusbarKit = {
    "object/statbar",       offsetof(YStatusbarRecord, statusbar),
    sizeof(YStatusbarPart), &YStatusbarDefaults,
    YStatusbarRows,         YCount(YStatusbarRows)};
inline constexpr auto YStatusbarFields = YKitFields<YKitFieldCount(YStatusbarRows)>(
    YStatusbarRows, offsetof(YStatusbarRecord, statusbar));
constexpr size_t YSTATUSBAR_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YStatusbarFields.data(), YStatusbarFields.size());
static_assert(YSTATUSBAR_IMAGE == 209);

// Class slots of `statusbar` (its queryfunc is YStatusbarQuery of object/visual/aggreg.h).
int YStatusbarClassFunc(YMessage* msg);
// Whether a loaded image holds what a set could have stored.
bool YStatusbarImageSound(const void* record);
int YPrintStatusbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
