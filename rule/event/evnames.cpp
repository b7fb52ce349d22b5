// The event table: the name of each event number (event i is bit i-1 of an event mask), as
// the `$E` directive of the formatter prints it.
#include <array>

#include "file/ffao.h"
#include "rule/rule.h"

namespace {
constexpr std::array<const char*, 29> kEventNames = {
    "noevent",  "changed",  "activate",  "deactivate", "move",     "resize",
    "close",    "iconify",  "scroll",    "vscroll",    "hscroll",  "select",
    "deselect", "dbselect", "key",       "start",      "finish",   "deselect_enter",
    "help",     "focus",    "deiconify", "charinput",  "modified", "screendump",
    "extevent", "reparent", "cut",       "paste",      "open",
};
} // namespace

const char* YEventName(unsigned event) {
    return event < kEventNames.size() ? kEventNames[event] : nullptr;
}

void YEventNamesRegister() {
    if (YFormatGetNames().event == YEventName) return;
    YFormatNames names{};
    names.event = YEventName;
    YFormatSetNames(names);
}
