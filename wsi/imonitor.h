// The monitors: three replaceable hooks through which window messages reach the engine.
// Slot 1 sees every message the pump takes from the queue, slot 2 every message of a
// subclassed native control, slot 3 every message of an engine frame window. A replacement
// (the dialog server's) filters first and then calls the default of its slot.
#pragma once

#include <cstdint>

#include "pk.h"

// A window message as the engine passes it around: the window, the message and its two
// parameters.
struct YiMsg {
    uintptr_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// The window system's private messages; none of 0x6FFA..0x6FFF is offered to applications.
enum : uint32_t {
    YIM_TREESELECT = 0x6FFA,    // a tree view posts it to itself
    YIM_WAKEUP = 0x6FFC,        // wakes the waiting pump (posted to the hidden user window)
    YIM_GETWINDOWID = 0x6FFD,   // the nearest enclosing window object answers its object ID
    YIM_GETWINDOWHWND = 0x6FFE, // the nearest enclosing window object answers its window
    YIM_GETOBJECTID = 0x6FFF,   // any engine window answers the object ID behind it
};

// Monitor slots.
enum : int {
    YI_APP_MONITOR = 1,      // (0, the message taken from the queue)
    YI_OBJ_MONITOR = 2,      // (object ID, a message of its native control)
    YI_OBJFRAME_MONITOR = 3, // (object ID or 0, a message of an engine frame window)
};

// A monitor answers what the window procedure answers.
using YiMonitor = intptr_t (*)(PK_ID object, YiMsg* msg);

// Puts `monitor` in slot `type`; null puts the slot's default back. Another type raises
// BadValue and answers 0.
int YiSetMonitor(int type, YiMonitor monitor);
// Calls the monitor of a slot (0 for a slot that does not exist).
intptr_t YiMonitorCall(int type, PK_ID object, YiMsg* msg);

// The engine's key filter and accelerator translation (wsi/core/iaccel.cpp): 1 when a key went to
// an accelerator's target.
int YiAccelKeyFilter(YiMsg* msg);

// Default of slot 1: the quit message shuts the engine down and ends the program; the steps that
// may take the message first (YiPumpHook.appTranslate), else translation and dispatch to its window
// by the side's message source.
intptr_t YiAppMonitor(PK_ID object, YiMsg* msg);
// Default of slot 2: the message goes to the filter of the object's class, with the
// control's own window procedure (wsi/visual/iobject.cpp).
intptr_t YiObjMonitor(PK_ID object, YiMsg* msg);
// Default of slot 3: the frame messages of an engine frame window (each side's own; the
// headless side has no frames and answers 0).
intptr_t YiObjFrameMonitor(PK_ID object, YiMsg* msg);
