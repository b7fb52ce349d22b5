// The portable window-system logic of the spin box (see wsi/controls/ispinbox.h).
#include "wsi/controls/ispinbox.h"

#include <algorithm>

#include "object/controls/spinbox.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "rule/event/evqueue.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/windows/inodebox.h"

namespace {
YSpinboxPart& ispinboxPart(void* object) {
    return static_cast<YSpinboxRecord*>(object)->spinbox;
}

// The value is clamped in 64 bits, so a wide sum never wraps before it is narrowed.
int32_t clamp(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// The new integer value of a step to p from `old`.
int32_t stepped(const YSpinboxPart& p, int32_t old, int32_t to, bool* sync) {
    const int64_t distance = int64_t{to} - old;
    // Only a one-step move in integer style with a delta other than 1 is scaled. Example: old 10,
    // to 11, delta 5 gives 15, and sync asks the caller to clamp and redisplay.
    if (p.deltavalue == 1 || p.style != YSP_STYLE_INTEGER || (distance != 1 && distance != -1))
        return to;
    *sync = true;
    return clamp(old + distance * p.deltavalue, INT32_MIN, INT32_MAX);
}
} // namespace

bool YiSpinboxClamp(void* object) {
    YSpinboxPart& p = ispinboxPart(object);
    if (p.style == YSP_STYLE_STRING) {
        // In string style an active item above the count becomes the count; with no items it
        // becomes 0.
        if (p.active <= p.count) return false;
        p.active = p.count;
        return true;
    }
    if (p.style != YSP_STYLE_INTEGER) return false;
    // A reversed range is read either way: min 10 and max 0 clamp to 0..10.
    const int32_t lo = std::min(p.minvalue, p.maxvalue), hi = std::max(p.minvalue, p.maxvalue);
    const int32_t v = clamp(p.curvalue, lo, hi);
    if (v == p.curvalue) return false;
    p.curvalue = v;
    return true;
}

YiSpinRange YiSpinboxRange(void* object) {
    // Asking for the range clamps first, so it may change `.curvalue` or `.active`.
    YiSpinboxClamp(object);
    const YSpinboxPart& p = ispinboxPart(object);
    // For strings `lower` is the count and `upper` is 1, so 5 items show 5..1.
    if (p.style == YSP_STYLE_STRING)
        return p.count ? YiSpinRange{p.count, 1, p.active} : YiSpinRange{0, 0, 0};
    if (p.style == YSP_STYLE_INTEGER) return {p.minvalue, p.maxvalue, p.curvalue};
    return {0, 0, 0};
}

bool YiSpinboxStep(void* object, int code, int32_t to) {
    // Only the final thumb position is acted on; any other code returns false.
    if (code != YI_SB_THUMBPOSITION) return false;
    YSpinboxPart& p = ispinboxPart(object);
    const PK_ID id = YHeader(object)->id;
    if (p.style == YSP_STYLE_STRING) {
        // A position outside 1..count, or the item already active, changes nothing.
        if (to < 1 || to > p.count || to == p.active) return false;
        p.active = static_cast<uint16_t>(to);
        // The active item becomes the object's own. Scroll is queued before the child's text is
        // written.
        p.flags &= ~uint32_t{YSP_ACTIVEITEM};
        YiQueueEventValue(YEB_SCROLL, object, static_cast<uint32_t>(to));
        YSpinboxWriteChild(id, YA_activeitem);
        // The string path always returns false, because the control already shows the position it
        // reported.
        return false;
    }
    const int32_t old = p.curvalue;
    bool sync = false;
    p.curvalue = stepped(p, old, to, &sync);
    // A scaled step may leave the range, so it is clamped before it is queued.
    if (sync) YiSpinboxClamp(object);
    if (to != old) {
        p.flags &= ~uint32_t{YSP_CURVALUE};
        // The event carries the stored value after scaling and clamping, not the reported
        // position.
        YiQueueEventValue(YEB_SCROLL, object, static_cast<uint32_t>(p.curvalue));
        YSpinboxWriteChild(id, YA_curvalue);
    }
    return sync;
}

// A replayed scroll sets the recorded values and is queued once, carrying the value a user's
// step carries: the active item of a string spin box, else the current value.
int YiSpinboxReplay(YiTask* task) {
    YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SCROLL)) return 0;
    void* object = task->object;
    YiReplayApply(object, event);
    const YSpinboxPart& p = ispinboxPart(object);
    // The replayed value follows the style, as a user's step does: `.activeitem` for strings and
    // `.curvalue` otherwise. The current one is used when the record has none.
    const int32_t value = p.style == YSP_STYLE_STRING
                              ? YiReplayValue(event, YA_activeitem, p.active)
                              : YiReplayValue(event, YA_curvalue, p.curvalue);
    YiQueueEventValue(YEB_SCROLL, object, static_cast<uint32_t>(value));
    return 1;
}
