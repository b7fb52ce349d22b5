// What the object store needs of the event queues and the rule interpreter: the decoded
// event record and a replaceable table of operations that rule/ fills (rule/event/evqueue.cpp),
// so the store reaches the queues without depending on them and tests can watch what the
// store asks.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

// Record types.
enum : uint8_t {
    YEV_OBJECT = 1,   // an object raised events
    YEV_CHANGED = 2,  // an attribute of an object changed
    YEV_EXTERNAL = 3, // an external event with a value and up to 8 arguments
    YEV_CANCELLED = 10,
    YEV_DELETE = 11, // deferred delete
    YEV_WRAP = 255,  // wrap marker {255, 2}
};

constexpr int YEXT_MAXARGS = 8;

// A decoded event record. The fields of one type are meaningful; the rest stay 0.
struct YEventRecord {
    uint8_t type = YEV_OBJECT;
    uint8_t length = 0; // set by the queue when packed or read
    // type 1
    uint32_t bits = 0;
    PK_ID id = 0;    // object of types 1, 2, 3 and 11
    PK_ID accel = 0; // accelerator of a key event
    uint16_t word14 = 0;
    int16_t i = 0, j = 0; // index, second index
    int16_t x = 0, y = 0; // position (-1 when none)
    int16_t extra[2] = {0, 0};
    uint32_t value = 0;
    uint16_t del = 0; // delete flag of a finish record
    uint8_t modifiers = 0;
    void* block = nullptr; // YEventBlock*, owned once queued
    // type 2
    PK_Attribute attribute = 0;
    // type 3: string payloads are heap copies owned by the record
    uint8_t argc = 0;
    YValue event;
    YValue args[YEXT_MAXARGS];
};
// What the `.SetupEvent` query hands an object's class for a type-1 record about to be
// delivered: the class names the callback and content function that apply to the event
// (0 none) and fills their argument records.
struct YSetupEventRequest {
    const YEventRecord* record;
    PK_ID* callback;
    PK_ID* content;
    PK_CallBackArgs* callbackArgs;
    PK_ContentArgs* contentArgs;
};

// The name the object store uses for a type-1 record.
using YObjectEvent = YEventRecord;

// Queue numbers.
enum : int { YQUEUE_INTERNAL = 0, YQUEUE_DIALOG = 1 };

// Flags of YEvQueueAdd: what the event log line shows.
enum : int { YEVQ_INDEX = 0x1, YEVQ_PAIR = 0x2, YEVQ_POS = 0x4 };

// The table of operations.
struct YEventOps {
    // Puts an event record on a queue; non-zero on success.
    int (*add)(int queue, const YEventRecord* record, int flags, const uint16_t* attrs);
    // Queues an attribute-changed record when the object's dialog is started.
    int (*changed)(PK_ID id, PK_Attribute attr, const YValue* index, const YValue* value);
    // Cancels queued records that name a dead or dying object.
    void (*purge)(PK_ID id);
    // Clears identifiers of dead or dying objects in every p-code frame.
    void (*forgetDead)();
    // Delivers an object's start (1) or finish (0) event at once, not through a queue.
    void (*deliverNow)(PK_ID id, int start);
};
extern YEventOps YEventServices;
extern const YEventOps YEventServicesDefault;

inline int YEvQueueAdd(int queue, const YEventRecord* record, int flags, const uint16_t* attrs) {
    return YEventServices.add(queue, record, flags, attrs);
}
inline int YEvQueueChanged(PK_ID id, PK_Attribute attr, const YValue* index, const YValue* value) {
    return YEventServices.changed(id, attr, index, value);
}
inline void YEvQueuePurge(PK_ID id) {
    YEventServices.purge(id);
}
// Purges put off while many objects die at once (the texts a list lets go): one sweep at the
// end does what a sweep per death would, since each sweep cancels the records of every dead or
// dying object. Meanwhile nothing may read the queues or make objects. Nested ones do nothing.
class YEvPurgeDeferral {
  public:
    YEvPurgeDeferral() : purge_(YEventServices.purge) {
        if (purge_ == note) {
            purge_ = nullptr;
            return;
        }
        YEventServices.purge = note;
        dead_ = 0;
    }
    ~YEvPurgeDeferral() {
        if (!purge_) return;
        YEventServices.purge = purge_;
        if (dead_) purge_(dead_);
    }
    YEvPurgeDeferral(const YEvPurgeDeferral&) = delete;
    YEvPurgeDeferral& operator=(const YEvPurgeDeferral&) = delete;

  private:
    static void note(PK_ID id) { dead_ = id; }
    static inline PK_ID dead_ = 0;
    void (*purge_)(PK_ID);
};
inline void YPcodeForgetDead() {
    YEventServices.forgetDead();
}
inline void YEvDeliverNow(PK_ID id, int start) {
    if (YEventServices.deliverNow) YEventServices.deliverNow(id, start);
}
