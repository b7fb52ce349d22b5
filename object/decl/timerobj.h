// The `timer` class: an object that raises its event (select) at the points in time its
// texts give, repeated by an increment and limited by a count. Its wake-ups come from the
// window-system layer at most a minute apart, so that changes of the wall clock are caught.
// Halves: object/decl/timer*.cpp, wsi/core/itimer.* (the wake-ups), format/bile/biletimer.cpp
// (its records), format/print/timerprint.*.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/inherit.h"
#include "object/core/timer.h"
#include "pk.h"

// Flags of the timer part: bits 0..3 say the value still follows the model.
enum : uint32_t {
    YTF_VOID_ACTIVE = 0x1,
    YTF_VOID_COUNT = 0x2,
    YTF_VOID_START = 0x4,
    YTF_VOID_INCR = 0x8,
    YTF_VOID_ALL = 0xF,
    YTF_ACTIVE = 0x10,
};

struct YTimerPart {
    uint32_t flags;     // YTF_*
    uint16_t count;     // `.count`: events to raise, 0 = no limit
    uint16_t remaining; // events still to raise while running
    uint16_t elapsed;   // periods elapsed since the last delivered event
    PK_ID parent;
    char* startText; // `.starttime` as set, or null
    char* incrText;  // `.incrtime` as set, or null
    YTimeSpec start;
    YTimeSpec incr;
    YTimeSpec due; // the next due point (absolute)
};

struct YTimerObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YInheritPart inherit;
    YTimerPart timer;
};

inline YTimerPart* YTimerPartOf(void* object) {
    return &static_cast<YTimerObject*>(object)->timer;
}

// The window-system part: the flag word and room for the side's record of the wake-up.
struct YTimerWsi {
    uint32_t flags;
    uint32_t room[3];
};

struct YCreateArgs;
struct YMessage;
// The class slots.
int YTimerClassFunc(YMessage* msg);
intptr_t YTimerQuery(void* object, PK_Attribute query, intptr_t arg);
int YTimerSetParent(void* object, PK_ID parent, int* position, intptr_t arg);

// Running a timer (its locked record): starts it at the current time; schedules the next
// wake-up `seconds` and `thousandths` ahead (at most 60 s; none ahead: it fires at once);
// queues its event and works out the next due point.
void YTimerStart(void* object);
void YTimerSchedule(void* object, int seconds, int thousandths);
void YTimerFire(void* object);
// Cancels the wake-up of a running timer.
void YTimerCancel(void* object);
// The window-system layer's wake-up of a timer object.
void YTimerExpired(PK_ID object);

// The part in the 32-bit image of binary dialog files: 130 bytes, the texts as presence
// marks and each time as its nine 4-byte words.
#define YTI_OFF(f) static_cast<uint16_t>(offsetof(YTimerObject, timer.f))
#define YTI_SPEC(name, f, at)                                                                      \
    {name ".flags", YTI_OFF(f.flags), (at), 4, YFieldKind::Int},                                   \
        {name ".hour", YTI_OFF(f.hour), (at) + 4, 4, YFieldKind::Int},                             \
        {name ".minute", YTI_OFF(f.minute), (at) + 8, 4, YFieldKind::Int},                         \
        {name ".second", YTI_OFF(f.second), (at) + 12, 4, YFieldKind::Int},                        \
        {name ".thousandths", YTI_OFF(f.thousandths), (at) + 16, 4, YFieldKind::Int},              \
        {name ".month", YTI_OFF(f.month), (at) + 20, 4, YFieldKind::Int},                          \
        {name ".day", YTI_OFF(f.day), (at) + 24, 4, YFieldKind::Int},                              \
        {name ".year", YTI_OFF(f.year), (at) + 28, 4, YFieldKind::Int}, {                          \
        name ".weekday", YTI_OFF(f.weekday), (at) + 32, 4, YFieldKind::Int                         \
    }
constexpr uint16_t YTIMER_FIELDS = 34;
inline constexpr YFieldDesc YTimerFields[YTIMER_FIELDS] = {
    {"flags", YTI_OFF(flags), 0, 4, YFieldKind::Int},
    {"count", YTI_OFF(count), 4, 2, YFieldKind::Int},
    {"remaining", YTI_OFF(remaining), 6, 2, YFieldKind::Int},
    {"elapsed", YTI_OFF(elapsed), 8, 2, YFieldKind::Int},
    {"parent", YTI_OFF(parent), 10, 4, YFieldKind::Id},
    {"starttime", YTI_OFF(startText), 14, 4, YFieldKind::Pointer},
    {"incrtime", YTI_OFF(incrText), 18, 4, YFieldKind::Pointer},
    YTI_SPEC("start", start, 22),
    YTI_SPEC("incr", incr, 58),
    YTI_SPEC("due", due, 94),
};
#undef YTI_SPEC
#undef YTI_OFF
static_assert(YFieldImageSize(YTimerFields, YTIMER_FIELDS) == 130);
static_assert(YFieldImageSize(YThingFields, YTHING_FIELDS) +
                  YFieldImageSize(YUserdataFields, YUSERDATA_FIELDS) +
                  YFieldImageSize(YInheritFields, YINHERIT_FIELDS) +
                  YFieldImageSize(YTimerFields, YTIMER_FIELDS) ==
              228);
