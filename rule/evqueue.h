// What the object store needs of the event queues and the rule interpreter. The queues
// themselves come with the event loop; until then these calls keep their contracts with
// the least behaviour (nothing is queued while no dialog runs). The table of operations
// can be replaced, so tests can watch what the store asks.
#pragma once

#include <cstdint>

#include "object/value.h"
#include "pk.h"

struct YValueList;

// An object event record (kind 1): what an object raised, with the event's index and list.
struct YObjectEvent {
    uint8_t kind = 1;
    uint32_t bits = 0; // event bits
    PK_ID id = 0;
    PK_ID second = 0; // accelerator
    int16_t i = 0, j = 0;
    int16_t x = 0, y = 0;
    YValueList* list = nullptr;
};

// Queue numbers.
enum : int { YQUEUE_INTERNAL = 0, YQUEUE_DIALOG = 1 };

struct YEventOps {
    // Puts an event record on a queue; non-zero on success.
    int (*add)(int queue, const void* record, int flags, void* arg);
    // Queues an attribute-changed record when the object's dialog is started.
    int (*changed)(PK_ID id, PK_Attribute attr, const YValue* index, const YValue* value);
    // Cancels queued records that name a dead or dying object.
    void (*purge)(PK_ID id);
    // Clears identifiers of dead or dying objects in every p-code frame.
    void (*forgetDead)();
};
extern YEventOps YEventServices;
extern const YEventOps YEventServicesDefault;

inline int YEvQueueAdd(int queue, const void* record, int flags, void* arg) {
    return YEventServices.add(queue, record, flags, arg);
}
inline int YEvQueueChanged(PK_ID id, PK_Attribute attr, const YValue* index, const YValue* value) {
    return YEventServices.changed(id, attr, index, value);
}
inline void YEvQueuePurge(PK_ID id) {
    YEventServices.purge(id);
}
inline void YPcodeForgetDead() {
    YEventServices.forgetDead();
}
