// Deferred window-system updates. The queue holds the updates of one object at a time: an
// update of another object hands the waiting ones over first.
#include "object/wsiupd.h"

#include "file/error.h"
#include "object/class.h"
#include "object/slot.h"
#include "object/thing.h"
#include "object/types.h"
#include "wsi/wsi.h"

namespace {
constexpr uint16_t kQueueSize = 64;
YWsiUpdate queue[kQueueSize];
uint16_t start = 0; // first update not handed over
uint16_t end = 0;   // next free entry

bool realized(void* object) {
    YClassRecord* cls = YHeader(object)->cls;
    return cls && cls->queryfunc && cls->queryfunc(object, YA_Realized, 0);
}

// Hands the run of one object that starts at `start` over; the run is dropped when its
// object is gone or no longer realized.
void flushRun() {
    uint16_t first = start;
    PK_ID id = queue[first].id;
    uint16_t last = first;
    while (last < end && queue[last].id == id) ++last;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    start = last;
    if (!lock || !realized(lock.object())) return;
    int count = YiSetval(lock.object(), &queue[first], last - first);
    for (uint16_t k = first; k < last; ++k) {
        if (queue[k].status == 255)
            YReport('E', "WSI error processing $T$A", lock.object(), queue[k].attribute);
        if (queue[k].status == 255 || queue[k].status == 1) --count;
    }
    if (count) YReport('E', "YiSetval status discrepancy: %d", count);
}
} // namespace

int YWsiQueueUpdate(void* object, PK_Attribute attribute, int i, int j) {
    if (!realized(object)) return 0;
    PK_ID id = YHeader(object)->id;
    if ((end > start && queue[end - 1].id != id) || end == kQueueSize) {
        YWsiFlush();
        if (!realized(object)) return 0;
    }
    queue[end] = {static_cast<uint16_t>(attribute), static_cast<int16_t>(i),
                  static_cast<int16_t>(j), 0, id};
    return ++end;
}

void YWsiFlush() {
    while (start < end) flushRun();
    start = end = 0;
}
