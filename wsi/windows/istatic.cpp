// The portable side of static texts and rectangles: the frame plan of YiDrawFrame, the
// placement of a static text's focus frame, the hollow inside of a rectangle, and the text a
// static text shows, cut to its buffer.
#include "wsi/windows/istatic.h"

#include <algorithm>
#include <cstring>

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/windows/statictext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"

namespace {
YiBox istaticInset(const YiBox& b, int by) {
    return {b.left + by, b.top + by, b.right - by, b.bottom - by};
}
} // namespace

YiFramePlan YiFramePlanOf(const YiBox& client, int width, uint32_t options) {
    YiFramePlan plan{};
    plan.box = client;
    if (width == 0 && ((options & YIDF_GROW) || !(options & YIDF_3D)))
        plan.box = istaticInset(client, -1);
    plan.body = options & (YIDF_FILL | YIDF_OUTLINE);
    plan.edges = options & YIDF_3D;
    plan.lightTopLeft = !(options & YIDF_SUNKEN);
    plan.innerEdge = plan.edges && width > 2;
    plan.inner = istaticInset(plan.box, plan.innerEdge ? width - 1 : 0);
    return plan;
}

YiBox YiAlignedBox(const YiBox& client, int width, int height, int alignment) {
    const int room = client.right - client.left;
    int left = client.left;
    if (alignment == 0)
        left += (room - width) / 2;
    else if (alignment < 0)
        left = client.right - width;
    const int top = client.top + (client.bottom - client.top - height) / 2;
    YiBox b{left, top, left + width, top + height};
    b.left = std::max(b.left, client.left);
    b.top = std::max(b.top, client.top);
    b.right = std::min(b.right, client.right);
    b.bottom = std::min(b.bottom, client.bottom);
    return b;
}

bool YiHollowInside(const YiBox& client, int border, int x, int y) {
    const YiBox in = istaticInset(client, border);
    return x >= in.left && x < in.right && y >= in.top && y < in.bottom;
}

size_t YiStatictextText(void* object, char* out, size_t capacity) {
    return YiTextShown(static_cast<YStatictextRecord*>(object)->statictext.text, out, capacity);
}

bool YiStatictextIsPane(void* object) {
    const PK_ID parent = YiObjectPart(object)->parent;
    return parent && YObjectIsLive(parent) && YObjectClassRaw(parent) == &YStatusbarClassRec;
}

// A replayed click on a static text that takes clicks is queued again.
int YiStatictextReplay(YiTask* task) {
    const YParseEventRecord* event = task->record;
    if (!event || !(event->events & YEB_SELECT) ||
        !(YiObjectPart(task->object)->flags & YOB_SENSITIVE_VALUE))
        return 0;
    if (YiReplayEditedClick(task->object, event)) return 0;
    YiQueueEvent(event->events, task->object);
    return 1;
}

// A replayed click or double click on a rectangle is queued again.
int YiRectangleReplay(YiTask* task) {
    const YParseEventRecord* event = task->record;
    if (!event || !(event->events & (YEB_SELECT | YEB_DBSELECT)) ||
        YiReplayEditedClick(task->object, event))
        return 0;
    YiQueueEvent(event->events & (YEB_SELECT | YEB_DBSELECT), task->object);
    return 1;
}
