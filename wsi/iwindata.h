// The window-system record of an object (its header's first word points to it; its size
// comes from the class record). The flag word comes first: the object layer reads it.
#pragma once

#include <cstdint>

#include "object/module.h"
#include "pk.h"
#include "wsi/itimer.h"

// The record of every class derived from `object`.
struct YiWindowData {
    uint32_t flags;     // YWSI_REALIZED: the native peer exists
    uintptr_t window;   // the peer
    uintptr_t prevProc; // the window procedure of a subclassed native control
    PK_ID ownCursor;    // the cursor whose peer was made for the object's `.cursor`
    PK_ID effCursor;    // the cursor shown over the window
    uint16_t wsiId;     // 0: none
    uint32_t look3d;    // three-dimensional look
};

// The record of an object of a class derived from `object`; null for others.
YiWindowData* YiWindowDataOf(void* object);

// Flag bits of the layer's own next to the YWSI_ bits of the object layer.
enum : uint32_t {
    YIWD_MDICHILD = 0x100, // the peer is an MDI child: destroyed through its MDI client
};

// The record of an operable object: two words the layer keeps for operable objects (0 at
// create).
struct YiOperableData {
    YiWindowData window;
    uint32_t word;
    uint8_t byte;
};

// The record of a visible object (a class derived from `plain`).
struct YiPlainData {
    YiOperableData operable;
    uint32_t tooltip;      // a tool is registered for the peer
    int32_t dragX, dragY;  // where a drag may start
    uintptr_t dragTimer;   // running while a drag may start
    void* dropTarget;      // the registered drop target, or null
    void* scratch;         // freed at destroy
    int16_t width, height; // the computed size
};

// The record of a container: the radio button and the check box its group is entered at
// (0: the group's first tab stop).
struct YiAggregData {
    YiPlainData plain;
    PK_ID rememberedRadio;
    PK_ID rememberedCheck;
};

// The record of a nodebox (a group box's window side, and the base of windows and note
// pages): a frame window holding the client window in which the children live.
struct YiNodeboxData {
    YiAggregData aggreg;
    int16_t clientWidth, clientHeight;
    uintptr_t client; // the client window, or a window's MDI client
    uint8_t windowFlags;
};

// Window flags of a nodebox.
enum : uint8_t {
    YIWF_WINDOW = 0x1,   // a window object
    YIWF_MDIFRAME = 0x2, // a frame with an MDI client
    YIWF_MDICHILD = 0x4, // an MDI child
};

// The records of a plain or group-box object (or one of a class derived from it); null for
// others.
YiPlainData* YiPlainDataOf(void* object);
YiAggregData* YiAggregDataOf(void* object);
YiNodeboxData* YiNodeboxDataOf(void* object);

// The record of a dialog: the module's record, then the idle timer that stops while events
// come and, when it runs out, deactivates the dialog.
struct YiDialogData {
    YModuleWsi module;
    YiIdleTimer idle;
};

// The record of a dialog; null for objects of other classes.
YiDialogData* YiDialogDataOf(void* object);
