// Deferred window-system updates. The queue holds the updates of one object at a time: an
// update of another object hands the waiting ones over first. A flush takes the waiting
// updates out of the queue before it hands them over, so whatever the window-system
// handlers queue meanwhile stays for the next flush and every flush ends.
#include "object/core/wsiupd.h"

#include <algorithm>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

namespace {
constexpr uint16_t kQueueSize = 64;

YWsiUpdate wsiupdQueue[kQueueSize];
uint16_t wsiupdQueued = 0; // entries waiting, from the start of the queue
YIndex lastPair = {0, 0};  // the index pair of the last index value queued
bool flushing = false;
bool wsiRunning = false;

bool wsiupdRealized(void* object) {
    YClassRecord* cls = YHeader(object)->cls;
    return cls && cls->queryfunc && cls->queryfunc(object, YA_Realized, 0);
}

// Hands one run (the updates of one object) over and checks what the handler reports. The
// run is dropped when its object is gone or no longer realized.
void wsiupdHandOver(YWsiUpdate* run, int count) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(run->id);
    if (!lock || !wsiupdRealized(lock.object())) return;
    int handled = YiSetval(lock.object(), run, count);
    for (int k = 0; k < count; ++k) {
        if (run[k].status == YUPD_FAILED)
            YReport('E', "WSI error processing $T$A", lock.object(), run[k].attribute);
        if (run[k].status == YUPD_FAILED || run[k].status == YUPD_DONE) --handled;
    }
    if (handled) YReport('E', "YiSetval status discrepancy: %d", handled);
}

YIndex pairOf(const YValue& index) {
    switch (index.type) {
    case DT_integer: return {static_cast<int16_t>(index.v.i), 0};
    case DT_index: return index.v.idx;
    default: return {0, 0};
    }
}
} // namespace

void YWsiMarkChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, msg->attribute, 0, 0);
}

int YWsiQueueUpdate(void* object, PK_Attribute attribute, int i, int j) {
    if (!wsiupdRealized(object)) return 0;
    PK_ID id = YHeader(object)->id;
    if (!flushing &&
        ((wsiupdQueued && wsiupdQueue[wsiupdQueued - 1].id != id) || wsiupdQueued == kQueueSize)) {
        YWsiFlushUpdates();
        if (!wsiupdRealized(object)) return 0;
    }
    if (wsiupdQueued == kQueueSize) { // only while a flush runs
        YReport('E', "WSI update $T$A not queued: the queue is full", object, attribute);
        return 0;
    }
    wsiupdQueue[wsiupdQueued] = {static_cast<uint16_t>(attribute), static_cast<int16_t>(i),
                                 static_cast<int16_t>(j), 0, id};
    return ++wsiupdQueued;
}

void YWsiFlushUpdates() {
    if (flushing || !wsiupdQueued) return;
    struct Flushing {
        Flushing() { flushing = true; }
        ~Flushing() { flushing = false; }
    } mark;
    YWsiUpdate taken[kQueueSize];
    const int count = wsiupdQueued;
    std::copy(wsiupdQueue, wsiupdQueue + count, taken);
    wsiupdQueued = 0;
    for (int first = 0; first < count;) {
        int last = first + 1;
        while (last < count && taken[last].id == taken[first].id) ++last;
        wsiupdHandOver(taken + first, last - first);
        first = last;
    }
}

void YWsiFlush() {
    if (flushing) return;
    YWsiFlushUpdates();
    if (wsiRunning) YiSystemMessageLoop();
}

void YWsiSetRunning(bool running) {
    wsiRunning = running;
}

bool YWsiRunning() {
    return wsiRunning;
}

int YObjectNotifyChange(void* object, PK_Attribute attr, const YValue* index, const YValue* second,
                        uint32_t flags) {
    int position = 0;
    if (flags & YNOTIFY_UPDATE) {
        if (index) lastPair = pairOf(*index);
        position = YWsiQueueUpdate(object, attr, lastPair.first, lastPair.second);
    }
    if ((flags & YNOTIFY_NOEVENT) && !(flags & YNOTIFY_EVENT)) return position;
    static const YValue kEmpty;
    return YEvQueueChanged(YHeader(object)->id, attr, index ? index : &kEmpty,
                           second ? second : &kEmpty);
}
