// The window-system slots of class `object` and the way a subclassed control's messages
// reach its class's filter.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

int YiObjectHandler(YiTask* task);
intptr_t YiObjectInqval(void* object, uint32_t attribute, intptr_t arg);
// The filter of `object` for the messages of its subclassed control (a native module).
intptr_t YiObjectFilter(void* object, YiFilterArgs* args);
#ifdef _WIN32
#include <windows.h>
// The window procedure put on every native control of an object.
LRESULT CALLBACK YiSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
#endif

// The class `resrc`: a request from an outer entry point (flags exactly 1) is refused
// quietly; the rest goes to `thing`.
int YiResrcHandler(YiTask* task);

// The peers of the resources with native handles on a side that makes none for the class
// (colours, fonts and cursors headless): marked realized by create and not realized by
// destroy, nothing made.
int YiPeerStandInHandler(YiTask* task);

struct YiClassSlots;
// Puts a table of class slots into the class records (null entries leave the slot).
void YiClassSlotsPut(const YiClassSlots* rows, unsigned count);
// The portable slots: those of `object`, `resrc` and the stand-ins.
void YiClassSlotsPortable();
// The rows of the portable table.
const YiClassSlots* YiPortableSlots(unsigned* count);
// The handler the portable table gives the nearest class of `cls` it lists (for sides that
// put their own handler in front).
int (*YiPortableHandlerOf(const struct YClassRecord* cls))(YiTask*);
