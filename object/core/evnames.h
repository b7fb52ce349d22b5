// The event table: the name of each event number (event i is bit i-1 of an event mask), as
// the `$E` directive of the formatter prints it and the script scanner reads it.
#pragma once

constexpr unsigned YREV_EVENT_MAX = 28; // the highest event number

// The name of an event number (0 noevent .. 28 open), null for another number.
const char* YEventName(unsigned event);
// Makes the formatter's `$E` print event names (done before the first event diagnostic).
void YEventNamesRegister();
