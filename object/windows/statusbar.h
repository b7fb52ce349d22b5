// The class `statusbar`: the bar of panes (static texts) at the bottom of a window, with the
// place of its help part and its own `.sizeraster`. Its part follows `aggreg`'s.
// Halves: object/windows/statusbar.cpp, wsi/windows/istatusbar.*, wsimsw/windows/istatusbar.*,
// file/bile/bilebar.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/visual/aggreg.h"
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

#define YSB_OFF(f) static_cast<uint16_t>(offsetof(YStatusbarRecord, statusbar.f))
constexpr uint16_t YSTATUSBAR_FIELDS = 2;
inline constexpr YFieldDesc YStatusbarFields[YSTATUSBAR_FIELDS] = {
    {"flags", YSB_OFF(flags), 0, 4, YFieldKind::Int},
    {"helppos", YSB_OFF(helppos), 4, 2, YFieldKind::Int},
};
#undef YSB_OFF
constexpr size_t YSTATUSBAR_IMAGE =
    YAGGREG_IMAGE + YFieldImageSize(YStatusbarFields, YSTATUSBAR_FIELDS);
static_assert(YSTATUSBAR_IMAGE == 209);

extern const YStatusbarPart YStatusbarDefaults;

// Class slots of `statusbar` (its queryfunc is YStatusbarQuery of object/visual/aggreg.h).
int YStatusbarClassFunc(YMessage* msg);
// Whether a loaded image holds what a set could have stored.
bool YStatusbarImageSound(const void* record);
int YPrintStatusbar(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
