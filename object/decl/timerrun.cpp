// A running timer: its start at the current time, the wake-ups it asks of the window-system
// layer (at most a minute ahead, so that the due point is computed again against the wall
// clock), and the firing that queues its event and works out the next due point.
#include <algorithm>
#include <map>

#include "file/error.h"
#include "object/core/evservices.h"
#include "object/core/types.h"
#include "object/decl/timer_int.h"
#include "wsi/wsi.h"

using namespace ytimer;

namespace {
constexpr int kLongestWakeSeconds = 60;
// Periods skipped to catch up with the clock at most: a start far in the past with a small
// increment switches the timer off rather than counting for ever.
constexpr int kMostPeriods = 1000000;

// What is left of an exact wait longer than one wake-up, by timer: the wake-up goes on
// until the whole wait has passed.
std::map<PK_ID, int> exactLeftMs;

void clearActive(void* object) {
    YTimerCancel(object);
    part(object)->flags &= ~uint32_t{YTF_ACTIVE};
}

void countElapsed(YTimerPart* p) {
    if (p->elapsed < 0xFFFF) ++p->elapsed;
}

// One event of the count is used.
void countDown(YTimerPart* p) {
    if (p->count && p->remaining) --p->remaining;
}

// An exact wait: at most a minute at a time.
void waitExact(void* object, int ms) {
    const int longest = kLongestWakeSeconds * 1000;
    if (ms > longest) {
        exactLeftMs[idOf(object)] = ms - longest;
        ms = longest;
    }
    YTimerSchedule(object, ms / 1000, ms % 1000);
}

int exactMs(const YTimeSpec& t) {
    return t.second * 1000 + t.thousandths;
}

// The next due point, from the start text or the start amount at the current time.
bool firstDue(YTimerPart* p) {
    const YTimeSpec& now = YTimeCurrent();
    if (p->start.flags & YTS_RELATIVE) {
        p->due = now;
        YTimeAdvance(&p->due, p->start);
        return true;
    }
    p->due = YTimeSpecScan(p->startText ? p->startText : "");
    return p->due.flags & YTS_VALID;
}

// Queues the event unless one is pending: whether an event carries this period.
bool timerrunQueueEvent(void* object) {
    const YTimerPart* p = part(object);
    if (p->elapsed) return true;
    YEventRecord r;
    r.type = YEV_OBJECT;
    r.bits = YEB_SELECT;
    r.id = idOf(object);
    if (YEvQueueAdd(YQUEUE_INTERNAL, &r, 0, nullptr)) return true;
    YReport('E', "Could not store event in queue");
    return false;
}
} // namespace

void YTimerStart(void* object) {
    YTimerPart* p = part(object);
    if (!(p->start.flags & YTS_VALID) || !(p->incr.flags & YTS_VALID)) return clearActive(object);
    YTimeNow();
    p->remaining = p->count;
    exactLeftMs.erase(idOf(object));
    if (!firstDue(p)) return clearActive(object);
    if (p->start.flags & YTS_EXACT) return waitExact(object, exactMs(p->start));
    const YTimeSpec& now = YTimeCurrent();
    bool stopped = false;
    if (!(p->incr.flags & YTS_EXACT))
        for (int n = 0; !stopped && eventsLeft(p) && YTimeUntil(now, p->due) < 0; ++n) {
            stopped = n == kMostPeriods || !YTimeAdvance(&p->due, p->incr);
            countDown(p);
        }
    const int until = YTimeUntil(now, p->due);
    if (stopped || !eventsLeft(p) || until < 0) return clearActive(object);
    YTimerSchedule(object, until, 0);
}

void YTimerSchedule(void* object, int seconds, int thousandths) {
    if (seconds <= 0 && thousandths <= 0) return YTimerFire(object);
    const int ms = std::min(seconds, kLongestWakeSeconds) * 1000 + std::max(thousandths, 0);
    YiTimerWake(object, static_cast<unsigned>(ms));
}

void YTimerFire(void* object) {
    YTimerPart* p = part(object);
    const bool carried = timerrunQueueEvent(object);
    bool stopped = false;
    if (p->incr.flags & YTS_EXACT) {
        if (carried) countElapsed(p);
        stopped = exactMs(p->incr) <= 0;
        countDown(p);
    } else {
        const YTimeSpec& now = YTimeCurrent();
        int n = 0;
        do {
            if (carried) countElapsed(p);
            stopped = n++ == kMostPeriods || !YTimeAdvance(&p->due, p->incr);
            countDown(p);
        } while (!stopped && eventsLeft(p) && YTimeUntil(now, p->due) < 1);
    }
    if (stopped || !eventsLeft(p)) return clearActive(object);
    if (p->incr.flags & YTS_EXACT) return waitExact(object, exactMs(p->incr));
    YTimerSchedule(object, YTimeUntil(YTimeCurrent(), p->due), 0);
}

void YTimerCancel(void* object) {
    exactLeftMs.erase(idOf(object));
    YiTimerWake(object, 0);
}

void YTimerExpired(PK_ID id) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YTimerClassRec)) return;
    void* object = held.object();
    const YTimerPart* p = part(object);
    if (!(p->flags & YTF_ACTIVE) || !eventsLeft(p)) return;
    if (auto left = exactLeftMs.find(id); left != exactLeftMs.end()) {
        const int ms = left->second;
        exactLeftMs.erase(left);
        return waitExact(object, ms);
    }
    YTimeNow();
    YTimerSchedule(object, YTimeUntil(YTimeCurrent(), p->due), 0);
}
