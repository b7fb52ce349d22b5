// The event senders: how a class filter turns a window message into an engine event. Each
// sender fills an object event record, lets the object's class look at it (and veto it),
// restarts the idle time of the object's dialog and puts the record on the dialog queue.
// The same on both sides of the seam; nothing here talks to the window system.
#pragma once

#include <cstdint>

#include "pk.h"

// Every sender takes the object as its locked record, as the filters hold it, and answers 1
// when the record was queued; 0 when the class dropped it (its window-system inquiry of
// `.SetupEvent` answered 0), the queue refused it, or there was no object.
//
// The class's inquiry gets the record (YEventRecord*, object/core/evservices.h) as its argument
// and may change it before it is queued.

// An event without further data.
int YiQueueEvent(uint32_t bits, void* object);
// An event about one entry of the object (a list line, a menu item).
int YiQueueEventIndex(uint32_t bits, void* object, uint16_t index);
// An event about one cell (row i, column j).
int YiQueueEventCell(uint32_t bits, void* object, uint16_t i, uint16_t j);
// An event with a 32-bit argument (a scroll origin).
int YiQueueEventValue(uint32_t bits, void* object, uint32_t value);
// An event that names a second object (the accelerator of a key) and the three modifier
// bits of the keyboard; higher modifier bits are dropped.
int YiQueueEventObject(uint32_t bits, void* object, PK_ID second, unsigned modifiers);
// An event at a position in the object (a click).
int YiQueueEventPos(uint32_t bits, void* object, int16_t x, int16_t y);

// Stops the idle timer of `dialog`, so that every event restarts its idle time: called once
// for each event the class let through, before it is queued, with the object's dialog (not
// for an object outside any dialog). The default is the dialogs' own (YiDialogStopIdle).
using YiDialogTimerStopFunc = void (*)(PK_ID dialog);
extern YiDialogTimerStopFunc YiStopDialogIdleTimer;
