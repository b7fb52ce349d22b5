// Deferred window-system updates: changes of realized objects wait in a queue and reach
// the window-system layer in one call per object. Also the questions the window-system
// layer asks the object store about a native peer.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

// The status of a queued update: the window-system handler that takes it marks it done or
// failed; a waiting one is left to the handlers of the parent classes.
enum : uint8_t {
    YUPD_WAITING = 0,
    YUPD_DONE = 1,
    YUPD_FAILED = 255,
};

struct YWsiUpdate {
    uint16_t attribute;
    int16_t i;
    int16_t j;
    uint8_t status; // YUPD_WAITING, YUPD_DONE or YUPD_FAILED
    PK_ID id;
};

// Flags of YObjectNotifyChange.
enum : uint32_t {
    YNOTIFY_NOEVENT = 0x1,   // no attribute-changed event ...
    YNOTIFY_EVENT = 0x2,     // ... unless this bit is set as well
    YNOTIFY_UPDATE = 0x8000, // queue a window-system update
};

// Queues a change of a locked object's attribute when the object is realized: the queue
// position (from 1), or 0 when nothing was queued. A change of another object, or a full
// queue, hands the waiting updates over first.
int YWsiQueueUpdate(void* object, PK_Attribute attribute, int i, int j);
struct YMessage;
// Marks a set message's value changed and, unless the message is quiet, queues the update of
// its attribute.
void YWsiMarkChanged(YMessage* msg);
// Hands every queued update to the window-system layer, one call per run of one object.
// Asked again while it runs (by a window-system handler) it does nothing: what the handlers
// queue meanwhile waits for the next flush.
void YWsiFlushUpdates();
// Hands the queued updates over, then lets the window system dispatch its pending messages
// once when it is running.
void YWsiFlush();
// Whether the engine has started the window system (set by the engine's start and end).
void YWsiSetRunning(bool running);
bool YWsiRunning();

// The attribute model's hook after a change of a locked object. With YNOTIFY_UPDATE the
// change is queued: an integer index gives the pair (i, 0), an index value (i, j), any other
// value (0, 0); without an index value (null) the pair of the last one is used again. Then
// the attribute-changed event is posted with the index and the second value, unless
// YNOTIFY_NOEVENT is set without YNOTIFY_EVENT. Answers the event's result when one was
// posted, else the queue position.
int YObjectNotifyChange(void* object, PK_Attribute attr, const YValue* index, const YValue* second,
                        uint32_t flags);

// How an object relates to a native peer: 0 for classes without instances; 1 for an object
// that is no instance, and for an instance whose dialog is missing or not editable;
// otherwise 2 when the instance is part of the edited dialog (no label or a label of the
// dialog's module, and either it lives in the dialog itself or its parent is not its own
// module object), else 0.
int YObjectPeerMode(void* object);
