// The event table (see evnames.h).
#include "object/core/evnames.h"

#include <array>

#include "file/ffao.h"

namespace {
// Indexed by event number: 29 names for 0 (noevent) through YREV_EVENT_MAX (28, open); name i is
// also the name of mask bit i-1.
constexpr std::array<const char*, 29> kEventNames = {
    "noevent",  "changed",  "activate",  "deactivate", "move",     "resize",
    "close",    "iconify",  "scroll",    "vscroll",    "hscroll",  "select",
    "deselect", "dbselect", "key",       "start",      "finish",   "deselect_enter",
    "help",     "focus",    "deiconify", "charinput",  "modified", "screendump",
    "extevent", "reparent", "cut",       "paste",      "open",
};
} // namespace

const char* YEventName(unsigned event) {
    // Any number from 29 up yields null instead of reading past the table.
    return event < kEventNames.size() ? kEventNames[event] : nullptr;
}

void YEventNamesRegister() {
    // Already installed: return early, so repeated calls change nothing.
    if (YFormatGetNames().event == YEventName) return;
    // Only the event entry is filled; every other field of the record stays zero-initialized.
    YFormatNames names{};
    names.event = YEventName;
    YFormatSetNames(names);
}
