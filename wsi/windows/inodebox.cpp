// The scroll arithmetic of a nodebox, the same on both sides of the seam.
#include "wsi/windows/inodebox.h"
#include "object/core/types.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"

#include <algorithm>

namespace {
int lineStep(const YiScrollAxis& a) {
    return a.lineStep > 0 ? a.lineStep : 1;
}

int pageStep(const YiScrollAxis& a) {
    return a.pageStep > 0 ? a.pageStep : std::max(a.visible - 1, 1);
}

// A pixel delta in units: in raster mode a forward delta is rounded up by one pixel first.
int unitsOfPixels(const YiScrollAxis& a, int pixels) {
    if (a.unit <= 1) return pixels;
    return (pixels > 0 ? pixels + 1 : pixels) / a.unit;
}
} // namespace

int YiScrollMax(const YiScrollAxis& axis) {
    return std::max(axis.virtSize - axis.visible, 0);
}

int YiScrollOrigin(const YiScrollAxis& axis, int command, int position) {
    int origin = 0;
    switch (command) {
    case YI_SB_LINEUP: origin = axis.origin - lineStep(axis); break;
    case YI_SB_LINEDOWN: origin = axis.origin + lineStep(axis); break;
    case YI_SB_PAGEUP: origin = axis.origin - pageStep(axis); break;
    case YI_SB_PAGEDOWN: origin = axis.origin + pageStep(axis); break;
    case YI_SB_THUMBTRACK:
    case YI_SB_ENDSCROLL: origin = axis.origin; break;
    case YI_SB_THUMBPOSITION: origin = position; break;
    case YI_SB_BOTTOM: origin = YiScrollMax(axis); break;
    case YI_SB_PIXELS: origin = axis.origin + unitsOfPixels(axis, position); break;
    default: origin = 0;
    }
    return std::clamp(origin, 0, YiScrollMax(axis));
}

YiScrollBar YiScrollBarFor(const YiScrollAxis& axis, bool barVisible, bool barOptional) {
    const bool overflows = axis.virtSize > axis.visible;
    if (!barVisible || (barOptional && !overflows)) return YiScrollBar{false, 0, 0, false, false};
    if (!overflows) return YiScrollBar{true, 0, 0, false, false};
    const int max = YiScrollMax(axis);
    const int position = std::clamp(axis.origin, 0, max);
    return YiScrollBar{true, max, position, position > 0, position < max};
}

int YiScrollVisible(int clientExtent, int otherBarWidth, bool otherOverflows) {
    return otherOverflows ? clientExtent - otherBarWidth - 1 : clientExtent;
}

std::vector<int> YiRasterGridLines(int extent, int step, bool border) {
    step = std::max(step, 1);
    std::vector<int> lines;
    for (int at = border ? step / 2 : step; at < extent; at += step) lines.push_back(at);
    return lines;
}

// A replayed click is queued again (with its position when it has one); a replayed scroll
// carries the recorded origin of its axis, as the user's did.
int YiGroupboxReplay(YiTask* task) {
    const YParseEventRecord* event = task->record;
    if (!event) return 0;
    void* object = task->object;
    const uint32_t bits = event->events;
    if (bits & (YEB_SELECT | YEB_DBSELECT)) {
        if (event->flags & YPEV_POS)
            return YiQueueEventPos(bits, object, static_cast<int16_t>(event->x),
                                   static_cast<int16_t>(event->y));
        return YiQueueEvent(bits, object);
    }
    if (!(bits & YEB_SCROLL)) return 0;
    const bool across = bits & YEB_HSCROLL;
    const int32_t origin = YiReplayValue(event, across ? YA_xorigin : YA_yorigin, 0);
    YiQueueEventValue(bits, object, static_cast<uint32_t>(origin));
    return 1;
}
