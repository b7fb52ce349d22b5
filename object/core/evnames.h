// The event table: the name of each event number (event i is bit i-1 of an event mask), as
// the `$E` directive of the formatter prints it and the script scanner reads it, and the bit
// of each event that class records, rules and the window system write in event masks.
#pragma once

#include <cstdint>

constexpr unsigned YREV_EVENT_MAX = 28; // the highest event number

// Event bits: event i is bit i-1, named as the event table names event i.
enum : uint32_t {
    YEB_CHANGED = 1u << 0,
    YEB_ACTIVATE = 1u << 1,
    YEB_DEACTIVATE = 1u << 2,
    YEB_MOVE = 1u << 3,
    YEB_RESIZE = 1u << 4,
    YEB_CLOSE = 1u << 5,
    YEB_ICONIFY = 1u << 6,
    YEB_SCROLL = 1u << 7,
    YEB_VSCROLL = 1u << 8,
    YEB_HSCROLL = 1u << 9,
    YEB_SELECT = 1u << 10,
    YEB_DESELECT = 1u << 11,
    YEB_DBSELECT = 1u << 12,
    YEB_KEY = 1u << 13,
    YEB_START = 1u << 14,
    YEB_FINISH = 1u << 15,
    YEB_DESELECT_ENTER = 1u << 16,
    YEB_HELP = 1u << 17,
    YEB_FOCUS = 1u << 18,
    YEB_DEICONIFY = 1u << 19,
    YEB_CHARINPUT = 1u << 20,
    YEB_MODIFIED = 1u << 21,
    YEB_SCREENDUMP = 1u << 22,
    YEB_EXTEVENT = 1u << 23,
    YEB_REPARENT = 1u << 24,
    YEB_CUT = 1u << 25,
    YEB_PASTE = 1u << 26,
    YEB_OPEN = 1u << 27,
};

// The name of an event number (0 noevent .. 28 open), null for another number.
const char* YEventName(unsigned event);
// Makes the formatter's `$E` print event names (done before the first event diagnostic).
void YEventNamesRegister();
