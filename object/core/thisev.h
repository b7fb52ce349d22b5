// The `thisevclass` class: the one standard object through which rules read the event
// being delivered. Every attribute is read-only and answers from the current event record.
// Halves: object/core/thisev*.cpp.
#pragma once

#include <cstdint>

#include "object/core/thing.h"
#include "pk.h"

struct YEventRecord;

struct YThisevRecord {
    YObjectHeader header;
    const YEventRecord* record; // the event being delivered, or null
    int16_t count;              // event kinds of the record, -1 until counted
};

// Points the object at the event now delivered (null: none).
void YThisevAttach(const YEventRecord* record);
// The event of `record` has ended: the data copies its `.value` handed out are freed, and
// the object no longer points at it.
void YThisevEventEnd(const YEventRecord* record);
PK_ID YThisevObject();
PK_ID YThisevCreate(PK_ID module);
void YThisevReset(); // the engine's end: copies freed, the object forgotten

int YThisevClassFunc(YMessage* msg);
