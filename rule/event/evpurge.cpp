// Purge after a destroy: queued records that name a dead or dying object are cancelled
// (type 10, kept in place with their length) or have the reference cleared. A cancelled
// record gives back what it owns at once, since the reader skips it.
#include "file/error.h"
#include "object/core/slot.h"
#include "rule/event/evqueue.h"

namespace {
constexpr const char* kModule = "rule/evqueue";

bool gone(PK_ID id) {
    return !YObjectIsLive(id) || YObjectIsDying(id);
}

void cancel(YEventRecord* r) {
    YEventRelease(r);
    r->id = 0;
    r->type = YEV_CANCELLED;
}

void purgeObject(YEventRecord* r, PK_ID dead) {
    if (gone(r->id) || r->id == dead) {
        cancel(r);
        return;
    }
    if (r->accel && gone(r->accel)) {
        r->accel = 0;
        cancel(r);
    }
}

void purgeExternal(YEventRecord* r) {
    bool objectValue = YTypeIsObject(r->event.type);
    if (objectValue && r->event.v.id && gone(r->event.v.id)) r->event.v.id = 0;
    for (YValue& arg : r->args)
        if (YTypeIsObject(arg.type) && arg.v.id && gone(arg.v.id)) arg.v.id = 0;
    if ((objectValue && !r->event.v.id) || gone(r->id)) cancel(r);
}

bool evpurgeNames(const YEventRecord& r, PK_ID dead) {
    if (r.type == YEV_CANCELLED) return false;
    if (r.id == dead || r.accel == dead) return true;
    if (r.type != YEV_EXTERNAL) return false;
    if (YTypeIsObject(r.event.type) && r.event.v.id == dead) return true;
    for (const YValue& arg : r.args)
        if (YTypeIsObject(arg.type) && arg.v.id == dead) return true;
    return false;
}

// One record in place: decoded, purged and packed again when it changed.
void purgeAt(uint8_t* at, PK_ID dead) {
    YEventRecord r;
    YEventUnpack(at, &r);
    switch (r.type) {
    case YEV_OBJECT: purgeObject(&r, dead); break;
    case YEV_CHANGED:
    case YEV_DELETE:
        if (gone(r.id) || r.id == dead) cancel(&r);
        break;
    case YEV_EXTERNAL: purgeExternal(&r); break;
    default: return;
    }
    if (r.type == YEV_CANCELLED) {
        at[0] = YEV_CANCELLED;
        return;
    }
    if (evpurgeNames(r, dead)) YInternalError(kModule, __LINE__, "purge");
    YEventPack(&r, at);
}
} // namespace

void YEvQueuePurgeDead(PK_ID dead) {
    for (YEventQueue& q : YEventQueues) {
        if (!q.buffer) continue;
        uint32_t at = q.read;
        for (uint32_t left = q.count; left; --left) {
            if (q.buffer[at] == YEV_WRAP) at = 0;
            purgeAt(q.buffer + at, dead);
            at += q.buffer[at + 1];
        }
    }
}
