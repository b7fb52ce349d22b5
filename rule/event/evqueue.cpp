// The two event queues: fixed ring buffers of packed records. A record that does not fit
// before the end of the buffer leaves a wrap marker and goes to offset 0; a full queue
// loses the record with a warning and QueueFull.
#include "rule/event/evqueue.h"

#include <cstdlib>

#include "file/alloc.h"
#include "file/error.h"
#include "file/trace.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/thisev.h"
#include "rule/event/event.h"

// Zero-filled, so both buffers stay null until YEvQueueInit; YEvQueueReady and YEvQueueReset test
// these buffers before use.
YEventQueue YEventQueues[2] = {};

namespace {
constexpr const char* kModule = "rule/evqueue";

// Any number other than the two queue constants is reported as an internal error before the array
// is indexed.
YEventQueue* queueOf(int q) {
    if (q != YQUEUE_INTERNAL && q != YQUEUE_DIALOG) YInternalError(kModule, __LINE__, "queue");
    return &YEventQueues[q];
}

// Returns 0 so that YEvQueuePut can hand the failure straight back; the record is not stored.
int full(int q) {
    YReport('W', "Queue %d full", q);
    Y_RAISE(YE_QueueFull, 0);
    return 0;
}

// Sets or clears the cut-pending mark of an operable object that is alive.
void markCut(PK_ID id, bool on) {
    // Only a live object that can be locked, has a flags word and whose class has YCF_OPERABLE is
    // touched; anything else is silently ignored.
    if (!id || !YObjectIsLive(id)) return;
    void* object = YObjectTryLock(id);
    if (!object) return;
    auto* flags = static_cast<uint32_t*>(YHeader(object)->wsi);
    if (flags && (YHeader(object)->cls->flags & YCF_OPERABLE)) {
        if (on)
            *flags |= YWSI_CUTPENDING;
        else
            *flags &= ~uint32_t{YWSI_CUTPENDING};
    }
    YObjectUnlock(id, object);
}
} // namespace

// A buffer that already exists is kept, so a second call only resets the offsets and count; it
// returns 0 as soon as either allocation fails.
int YEvQueueInit() {
    for (YEventQueue& q : YEventQueues) {
        if (!q.buffer) q.buffer = static_cast<uint8_t*>(YMemAlloc(YQUEUE_SIZE));
        if (!q.buffer) {
            YReport('F', "error initializing event queues");
            return 0;
        }
        q.size = YQUEUE_SIZE;
        q.count = q.write = q.read = 0;
    }
    return 1;
}

// Reset runs first so that blocks and strings owned by queued records are freed while the buffers
// can still be read; clearing each queue afterwards makes YEvQueueReady false.
void YEvQueueFree() {
    YEvQueueReset();
    for (YEventQueue& q : YEventQueues) {
        YMemFree(q.buffer);
        q = YEventQueue{};
    }
}

int YEvQueueReady() {
    return YEventQueues[0].buffer && YEventQueues[1].buffer;
}

// YEvQueueGet drains the external ring into the internal queue on each call, so records that
// arrive that way are released here too.
void YEvQueueReset() {
    for (int q = 0; q < 2; ++q) {
        YEventRecord r;
        while (YEventQueues[q].buffer && YEvQueueGet(q, &r)) YEventRelease(&r);
    }
}

// Returns 0 without raising for a type whose length is 0 or when the queue has no buffer; a full
// queue raises QueueFull.
int YEvQueuePut(int queue, const YEventRecord* record) {
    YEventQueue* q = queueOf(queue);
    unsigned len = YEventLength(record->type);
    if (!len || !q->buffer) return 0;
    for (;;) {
        // With records queued, write only reaches read after a wrap has set write to 0 while read
        // is at 0.
        if (q->write == q->read && q->count != 0) return full(queue);
        if (q->write >= q->read) {
            // The 2 spare bytes keep room for a wrap marker behind every record. With size 56320,
            // write 56300, read 1000 and len 50, 56300+50+2 is not below 56320, so a marker goes
            // at 56300, write becomes 0, and the record is stored at 0 because 0+50 < 1000.
            if (q->write + len + 2 < q->size) break;
            q->buffer[q->write] = YEV_WRAP;
            // The marker's length byte is 2, the same place where YEvQueueGet reads each record's
            // stride.
            q->buffer[q->write + 1] = 2;
            q->write = 0;
            continue;
        }
        // The strict comparison keeps write from landing on read, which would make a part-filled
        // queue look full.
        if (q->write + len < q->read) break;
        return full(queue);
    }
    // YEvQueueGet advances by byte 1 of each packed record, so the packed form must hold its own
    // length there.
    YEventPack(record, q->buffer + q->write);
    q->write += len;
    ++q->count;
    return 1;
}

// Cancelled records still occupy space and are counted, so they are stepped over and dropped here.
// Wrap markers are not counted and only send read back to 0.
int YEvQueueGet(int queue, YEventRecord* record) {
    YEventQueue* q = queueOf(queue);
    YExtEventDrain();
    while (q->count != 0) {
        if (q->buffer[q->read] == YEV_WRAP) q->read = 0;
        const uint8_t* at = q->buffer + q->read;
        q->read += at[1];
        --q->count;
        if (at[0] == YEV_CANCELLED) continue;
        YEventUnpack(at, record);
        // Clears the cut-pending mark that YEvQueueAddRecord set when the cut event was queued.
        if (record->type == YEV_OBJECT && (record->bits & YEB_CUT)) markCut(record->id, false);
        return 1;
    }
    return 0;
}

// Walks the queue without consuming anything or draining external events, and returns the packed
// bytes of the first record that is not cancelled, or null.
const uint8_t* YEvQueuePeek(int queue) {
    YEventQueue* q = queueOf(queue);
    uint32_t read = q->read;
    for (uint32_t left = q->count; left; --left) {
        if (q->buffer[read] == YEV_WRAP) read = 0;
        if (q->buffer[read] != YEV_CANCELLED) return q->buffer + read;
        read += q->buffer[read + 1];
    }
    return nullptr;
}

int YEvQueueAddRecord(int queue, const YEventRecord* record, int flags, const uint16_t* attrs) {
    if (!YEvQueueReady()) return 0;
    // Events from other threads that are already waiting are queued before this record.
    YExtEventDrain();
    // Internal-queue records are never traced, logged or cut-marked.
    if (queue == YQUEUE_INTERNAL) return YEvQueuePut(queue, record);
    if (queue != YQUEUE_DIALOG) YInternalError(kModule, __LINE__, "queue");
    if (record->type == YEV_OBJECT) {
        // The object stays marked as cut-pending until YEvQueueGet takes the record off the queue.
        if (record->bits & YEB_CUT) markCut(record->id, true);
        YEvQueueTrace(record, YT_WE);
        if (YEvQueueIsRecording()) YEvQueueLogLine(record, flags, attrs);
    }
    return YEvQueuePut(queue, record);
}

// Queues nothing unless the object's module object is live, can be locked and has YWSI_RUNNING. It
// returns 1 even when the record could not be queued.
int YEvQueueChangedRecord(PK_ID id, PK_Attribute attr) {
    PK_ID dialog = YIdModuleObject(id);
    void* object = YObjectIsLive(dialog) ? YObjectTryLock(dialog) : nullptr;
    if (!object) return 1;
    bool started = YWsiFlags(object) & YWSI_RUNNING;
    YObjectUnlock(dialog, object);
    if (!started) return 1;
    YEventRecord r;
    r.type = YEV_CHANGED;
    r.id = id;
    r.attribute = attr;
    YEvQueueAddRecord(YQUEUE_INTERNAL, &r, 0, nullptr);
    return 1;
}

int YEvQueueDelete(int queue, PK_ID id) {
    // A dead or dying object gets no delete record; the result is 1 either way.
    if (!YObjectIsLive(id) || YObjectIsDying(id)) return 1;
    YEventRecord r;
    r.type = YEV_DELETE;
    r.id = id;
    YEvQueueAddRecord(queue, &r, 0, nullptr);
    return 1;
}

void YEventRelease(YEventRecord* record) {
    YThisevEventEnd(record);
    // The block pointer is nulled after freeing, so a second release of the same record frees
    // nothing again.
    if (record->type == YEV_OBJECT && record->block) {
        auto* block = static_cast<YEventBlock*>(record->block);
        if (block->kind != YEV_BLOCK_SHARED) YMemFree(block->data);
        YMemFree(block);
        record->block = nullptr;
    }
    if (record->type != YEV_EXTERNAL) return;
    // String payloads are freed with std::free, and each value is reset to empty so that it is not
    // freed twice.
    auto releaseValue = [](YValue* v) {
        if (v->type == DT_string) std::free(v->v.s);
        *v = YValue{};
    };
    releaseValue(&record->event);
    for (YValue& arg : record->args) releaseValue(&arg);
}

// --- the object store's view ----------------------------------------------------------------

namespace {
// Adapts the table's signature; the index and the new value are not used.
int evqueueChanged(PK_ID id, PK_Attribute attr, const YValue*, const YValue*) {
    return YEvQueueChangedRecord(id, attr);
}
void forgetNothing() {}
} // namespace

// The entries are, in order: add, changed, purge, forget-dead and deliver.
const YEventOps YEventServicesDefault = {YEvQueueAddRecord, evqueueChanged, YEvQueuePurgeDead,
                                         forgetNothing, YEventDeliverNow};
YEventOps YEventServices = YEventServicesDefault;
