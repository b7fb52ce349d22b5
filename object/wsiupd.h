// Deferred window-system updates: changes of realized objects wait in a queue and reach
// the window-system layer in one call per object.
#pragma once

#include <cstdint>

#include "pk.h"

struct YWsiUpdate {
    uint16_t attribute;
    int16_t i;
    int16_t j;
    uint8_t status; // 0 waiting, 1 done, 255 failed
    PK_ID id;
};

// Queues a change of a locked object's attribute when the object is realized: the queue
// position (from 1), or 0 when nothing was queued. A change of another object, or a full
// queue, hands the waiting updates over first.
int YWsiQueueUpdate(void* object, PK_Attribute attribute, int i, int j);
// Hands every queued update to the window-system layer.
void YWsiFlush();
// Hands every queued update to the window-system layer, without a pass over its messages.
void YWsiFlushUpdates();
// How an object relates to a native peer: 0, 1 or 2 (see the window-system layer).
int YObjectPeerMode(void* object);
