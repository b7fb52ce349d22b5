// The portable window-system logic of the spin box: the value kept inside its range, the
// range and position its up-down control shows, and a position the user stepped to turned
// into the new value, its scroll event and the child's text. Values are 32-bit throughout.
// The native side (wsimsw/controls/ispinbox.cpp) sends the messages.
#pragma once

#include <cstdint>

// What the up-down control shows.
struct YiSpinRange {
    int32_t lower, upper; // the system's order: `lower` at the bottom arrow
    int32_t pos;
};

// Keeps the value inside the range: in style string the active item at most the item count;
// in style integer `.curvalue` between `.minvalue` and `.maxvalue`, a reversed range (min
// above max) read the other way round. True when the value changed.
bool YiSpinboxClamp(void* object);
// The clamped value's range and position: items count..1 (0..0 without items) and the active
// item; integers min..max and `.curvalue`; 0..0 at 0 in style void.
YiSpinRange YiSpinboxRange(void* object);

// The up-down control reports position p after a step (`code`: the scroll command, only the
// final position counts). In style integer a step of one from the value moves by
// `.deltavalue` (computed wide, then clamped), another position is taken as it is; in style
// string p becomes the active item (1..count). A changed value queues scroll with it and is
// written into the child. True when the control must show the range and position again.
bool YiSpinboxStep(void* object, int code, int32_t p);

// The replay of a spin box's recorded scroll; 0 for an event its parent class takes.
struct YiTask;
int YiSpinboxReplay(YiTask* task);
