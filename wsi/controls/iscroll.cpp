// The scroll bar's value arithmetic, the same on both sides of the seam.
#include "wsi/controls/iscroll.h"

#include <algorithm>

#include "object/controls/scrollbar.h"
#include "object/core/types.h"
#include "rule/event/evqueue.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/windows/inodebox.h"

bool YiScrollIsSlider(bool arrows, unsigned versionWord) {
    return !arrows && versionWord >= 0x333;
}

// A square shape counts as vertical: 20 by 20 gives true.
bool YiScrollVertical(int direction, int width, int height) {
    if (direction == 1) return true;
    if (direction == 2) return false;
    return !(height < width);
}

YiScrollArrows YiScrollArrowsOf(const YiScrollValues& v) {
    // An empty range (min == max) turns off both arrows as well.
    if (v.min >= v.max) return {false, false};
    return {v.value != v.min, v.value != v.max};
}

bool YiScrollConsistent(const YiScrollValues& v) {
    return v.min <= v.max && v.min <= v.value && v.value <= v.max;
}

int YiScrollShown(const YiScrollValues& v) {
    int shown = v.value;
    if (shown < v.min) shown = v.min;
    if (shown > v.max) shown = v.max;
    return shown;
}

YiScrollMove YiScrollCommand(const YiScrollValues& v, int command, int position, bool slider) {
    int next = v.value; // 32 bits: a step past the 16-bit range is clamped, not wrapped
    switch (command) {
    case YI_SB_LINEUP: next = v.value - v.line; break;
    case YI_SB_LINEDOWN: next = v.value + v.line; break;
    case YI_SB_PAGEUP: next = v.value - v.page; break;
    case YI_SB_PAGEDOWN: next = v.value + v.page; break;
    case YI_SB_THUMBPOSITION:
    case YI_SB_THUMBTRACK: next = position; break;
    case YI_SB_TOP: next = v.min; break;
    case YI_SB_BOTTOM: next = v.max; break;
    default: break;
    }
    YiScrollArrows arrow{true, true};
    if (next <= v.min) {
        next = v.min;
        arrow.up = false;
    }
    if (next >= v.max) {
        next = v.max;
        arrow.down = false;
    }
    // store is false while a native bar's thumb is tracking, and also whenever the value is
    // unchanged.
    const bool tracking = command == YI_SB_THUMBTRACK && !slider;
    return {next, next != v.value && !tracking, arrow};
}

int YiSliderLength(const YiScrollValues& v, int thumb) {
    // Example: min 0, max 10 and a 6-pixel thumb give 16 * 2 + 5 = 37.
    return (v.max + thumb - v.min) * 2 + 5;
}

bool YiSliderTicks(int extent, int length) {
    return extent >= length;
}

YiSliderPlace YiSliderFit(YiSliderPlace place, bool vertical, bool extentGiven, int autoPlace,
                          int length) {
    // With an extent given, or with automatic placement 0, the place is returned as laid out.
    if (extentGiven || autoPlace == 0) {
        place.laidOut = true;
        return place;
    }
    int& at = vertical ? place.y : place.x;
    int& extent = vertical ? place.cy : place.cx;
    // Anchoring the far edge moves the start by the lost extent. Example: x 10, cx 100, length 37
    // gives x 73 and cx 37.
    if (autoPlace == -1) at += extent - length;
    extent = std::max(length, 0);
    place.laidOut = false;
    return place;
}

// A replayed scroll carries the recorded value, as the user's scroll carried the new one.
int YiScrollbarReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SCROLL)) return 0;
    YiReplayApply(task->object, event);
    const int32_t now = static_cast<YScrollbarRecord*>(task->object)->scroll.curvalue;
    // When the record carries no `.curvalue`, the value read after applying it is used.
    const int32_t value = YiReplayValue(event, YA_curvalue, now);
    YiQueueEventValue(YEB_SCROLL, task->object, static_cast<uint32_t>(value));
    return 1;
}
