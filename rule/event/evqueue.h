// Event records and the two event queues: the internal queue (0: dialog start and finish,
// attribute changes, external events) and the dialog queue (1: user input from the window
// system). Records travel packed back to back in a fixed ring buffer per queue; callers
// build and read them in the decoded form (object/core/evservices.h, with the object store's
// table of operations). Events from other threads go through the external-event ring
// (evext.cpp), which the GUI thread drains into the internal queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "object/core/evnames.h"
#include "object/core/evservices.h"
#include "pk.h"

// Packed lengths. Pointer fields (the attached block, string payloads) take a pointer's
// width, so the lengths are 42 and 88 bytes in 32-bit builds and larger in 64-bit ones.
constexpr unsigned YEV_VALUE_LEN = 5 + sizeof(void*);
constexpr unsigned YEV_OBJECT_LEN = 38 + sizeof(void*);
constexpr unsigned YEV_CHANGED_LEN = 10;
constexpr unsigned YEV_EXTERNAL_LEN = 7 + (1 + YEXT_MAXARGS) * YEV_VALUE_LEN;
constexpr unsigned YEV_DELETE_LEN = 10;

// The block a type-1 record may carry (clipboard and drag-and-drop data); the record owns
// it once queued. Its data is freed with it unless the kind is YEV_BLOCK_SHARED.
struct YEventBlock {
    uint32_t head;
    uint32_t kind;
    void* data;
};
constexpr uint32_t YEV_BLOCK_SHARED = 301;

// The template from which the window system fills a type-1 record: position and the two
// further words -1, all else 0.
YEventRecord YEventTemplate();

// Packs a record into its byte form (returns its length, 0 for an unknown type) and back.
unsigned YEventPack(const YEventRecord* record, uint8_t* bytes);
void YEventUnpack(const uint8_t* bytes, YEventRecord* record);
unsigned YEventLength(uint8_t type);

// Queue size.
constexpr uint32_t YQUEUE_SIZE = 56320;

struct YEventQueue {
    uint8_t* buffer;
    uint32_t count;
    uint32_t size;
    uint32_t write;
    uint32_t read;
};
extern YEventQueue YEventQueues[2];

int YEvQueueInit();
int YEvQueueReady();
int YEvQueuePut(int queue, const YEventRecord* record);
int YEvQueueGet(int queue, YEventRecord* record);
const uint8_t* YEvQueuePeek(int queue);
int YEvQueueAddRecord(int queue, const YEventRecord* record, int flags, const uint16_t* attrs);
int YEvQueueChangedRecord(PK_ID id, PK_Attribute attr);
int YEvQueueDelete(int queue, PK_ID id);
void YEvQueuePurgeDead(PK_ID dead);
// Frees what a record owns: the attached block of type 1, the strings of type 3.
void YEventRelease(YEventRecord* record);
// Releases every queued record and empties both queues; the free gives the buffers back
// too (shut-down).
void YEvQueueReset();
void YEvQueueFree();

// Trace and event log file (evlog.cpp).
void YEvQueueTrace(const YEventRecord* record, unsigned kind);
int YEvQueueRecordFile(const char* name);
int YEvQueueIsRecording();
void YEvQueueLogLine(const YEventRecord* record, int flags, const uint16_t* attrs);

// External events (evext.cpp).
int YExtEventPut(PK_ID id, const YValue* value, int count, const YValue* args, int wake);
void YExtEventDrain();
int YEvQueueExternal(PK_ID id, const YValue* value, int count, const YValue* args);
// Wakes the GUI thread after an external event was put; called on the producer's thread.
// The window system installs its wake-up message; tests install a condition variable.
using YExtWakeFunc = void (*)(int wake);
YExtWakeFunc YExtEventSetWake(YExtWakeFunc wake);
unsigned YExtEventPending(); // entries waiting in the ring
void YExtEventReset();       // empties the ring and its lost counter (tests)
