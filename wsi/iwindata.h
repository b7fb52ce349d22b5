// The window-system record of an object (its header's first word points to it; its size
// comes from the class record). The flag word comes first: the object layer reads it.
#pragma once

#include <cstdint>

#include "pk.h"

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
