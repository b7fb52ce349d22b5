// The portable window-system logic of `scrollbar`: which control shows it (a native scroll
// bar, or a slider when it has no arrows), its orientation, what a scroll command does to
// its value and arrows, and a slider's length, tick marks and placement. The scroll commands
// are the nodebox's (wsi/windows/inodebox.h). The native side is wsimsw/controls/iscroll.cpp.
#pragma once

#include <cstdint>

// A slider shows a scroll bar without arrows on a system that has one (version 3.51 on).
bool YiScrollIsSlider(bool arrows, unsigned versionWord);
// Direction 1 vertical, 2 horizontal, else by the shape: horizontal when lower than wide.
bool YiScrollVertical(int direction, int width, int height);

// A scroll bar's values (signed 16-bit in the object, computed here in 32 bits).
struct YiScrollValues {
    int value, min, max, line, page;
};
// Which arrows are enabled.
struct YiScrollArrows {
    bool up, down; // left/up and right/down
};
// The arrows of a value: none when the range is empty or reversed, else all but the one at
// the end the value sits on.
YiScrollArrows YiScrollArrowsOf(const YiScrollValues& v);
// Whether a set of value and range can be shown: min <= value <= max.
bool YiScrollConsistent(const YiScrollValues& v);
// The position a control shows for the values: the value brought into the range.
int YiScrollShown(const YiScrollValues& v);

// What a scroll command leads to.
struct YiScrollMove {
    int value;            // the new value, clamped to the range
    bool store;           // the value changes: stored, queued as scroll, shown
    YiScrollArrows arrow; // a native bar's arrows after the command
};
// The new value of a command (`position` for the thumb's): steps are computed before the
// clamp, which disables the arrow of the end it reaches. Thumb tracking on a native bar
// changes nothing until the thumb is released; a slider follows it.
YiScrollMove YiScrollCommand(const YiScrollValues& v, int command, int position, bool slider);

// The length a slider needs for its range with a thumb of `thumb` pixels.
int YiSliderLength(const YiScrollValues& v, int thumb);
// Whether a slider shows tick marks: only when its extent along the axis holds the length.
bool YiSliderTicks(int extent, int length);

// A slider's place in its parent.
struct YiSliderPlace {
    int x, y, cx, cy;
    bool laidOut; // left as the layout put it
};
// A slider of no given extent along its axis that is placed automatically gets the length it
// needs; one anchored at the far edge (automatic placement -1) keeps that edge.
YiSliderPlace YiSliderFit(YiSliderPlace place, bool vertical, bool extentGiven, int autoPlace,
                          int length);

// The replay of a scroll bar's recorded scroll; 0 for an event the plain handler takes.
struct YiTask;
int YiScrollbarReplay(YiTask* task);
