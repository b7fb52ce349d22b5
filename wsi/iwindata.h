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
    YIWD_TOLD = 0x200,     // a canvas's function knows its window (from attach to destroy)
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
    uintptr_t client;    // the client window, or a window's MDI client
    uint8_t windowFlags; // 0 for a nodebox that is no window, else the window's kind
};

// Kinds of window, kept in the nodebox's window flags: bit 0 every window, bit 1 MDI, bit 2 a
// child window.
enum : uint8_t {
    YIWF_WINDOW = 0x1,   // a window object
    YIWF_MDI = 0x2,      // an MDI frame, or with YIWF_CHILD an MDI child
    YIWF_CHILD = 0x4,    // a child window
    YIWK_TOP = 0x1,      // a top-level window
    YIWK_MDIFRAME = 0x3, // a top-level window with an MDI client
    YIWK_CHILD = 0x5,    // a child window inside a window that is no MDI frame
    YIWK_MDICHILD = 0x7, // a child window inside an MDI frame's client
};

// A rectangle in pixels: left, top, width, height.
struct YiRect {
    int32_t x, y, cx, cy;
};

// The record of a window object: a nodebox (whose client is an MDI frame's MDI client), then
// what the window side keeps of the frame.
struct YiFrameWindowData {
    YiNodeboxData nodebox;
    uintptr_t menuBar;      // the menu bar, 0 for none
    PK_ID prevModal;        // the modal window shown before this one (modal chain)
    PK_ID focusChild;       // the child that gets the focus when the window does
    PK_ID maximizedChild;   // an MDI frame's maximized MDI child
    PK_ID icon;             // the icon object in use, 0 for the frame icon
    PK_ID returnButtons[2]; // the Return entry's buttons, the first set one takes the key
    int16_t minTrack[2];    // minimum track size in pixels
    int16_t maxTrack[2];    // maximum track size in pixels, 0x7FFF unlimited
    int16_t normal[6];      // x, y, width, height, xauto, yauto while not maximized
    uint32_t collected;     // move and resize events held during a size-move loop
    uint8_t active;         // the system reports the window active
    uint8_t sizeMove;       // the user is moving or sizing the window
    uint8_t behindModal;    // placed behind the modal window at creation
    // Where the peer stood when the object and the system last agreed on it (placed by the
    // engine, or its move taken in): the outer rectangle as measured and the client inside.
    YiRect knownOuter, knownClient;
    uint8_t known; // the two above are set
};

// The records of a plain or group-box object (or one of a class derived from it); null for
// others.
YiPlainData* YiPlainDataOf(void* object);
YiAggregData* YiAggregDataOf(void* object);
YiNodeboxData* YiNodeboxDataOf(void* object);
YiFrameWindowData* YiFrameWindowDataOf(void* object);

// The window-system part of a module (its first word is the flag word of every object).
struct YModuleWsi {
    uint32_t flags; // YWSI_REALIZED, YWSI_STARTED, YWSI_RUNNING ...
    uint32_t word;
    char* fileLocation; // owned, or null
    uint32_t activations;
    uint8_t last;
};

// A dialog's idle timer: the time still to wait once the running timer has expired, and the
// running timer (0: none).
struct YiIdleTimer {
    uint64_t remainingMs = 0;
    uintptr_t id = 0;
};

// The record of a dialog: the module's record, then the idle timer that stops while events
// come and, when it runs out, deactivates the dialog.
struct YiDialogData {
    YModuleWsi module;
    YiIdleTimer idle;
};

// The record of a dialog; null for objects of other classes.
YiDialogData* YiDialogDataOf(void* object);

class YiControlImpl;

// The record of a `control`: the implementation its window-system requests go to (null until
// its create request; wsi/controls/icontrol.h).
struct YiControlData {
    uint32_t flags; // the object layer's YWSI_ bits, then YICT_ bits
    YiControlImpl* impl;
};
// Bits of its flag word beside the object layer's.
enum : uint32_t {
    YICT_FOCUSMARK = 0x100, // a child told the control it took the focus (`.focus`)
};

// The record of a list box: the line the user works on (0-based, -1 none), set from the
// selection and used by double clicks.
struct YiListboxData {
    YiPlainData plain;
    int32_t currentLine;
};

// The record of a list box; null for objects of other classes.
YiListboxData* YiListboxDataOf(void* object);

// The record of a spin box: its up-down control (0 none).
struct YiSpinboxData {
    YiAggregData aggreg;
    uintptr_t updown;
};

// A cell position of a table field's window side, [0,0] for none.
struct YiTableMark {
    uint16_t row, col;
};

struct YiTableState;

// The record of a table field: the anchor of an extended selection, the two corners of the
// last selected block and the cell kept with them; the object layer clears them when lines
// move or go. The rest belongs to the window side: its state while the window exists
// (wsi/items/itable.h).
struct YiTablefieldData {
    YiPlainData plain;
    YiTableMark anchor, blockFrom, blockTo, kept;
    YiTableState* state;
};

struct YiImageList;

// The record of a notebook: its tabs' image-list cache (null: none yet) and the page shown.
struct YiNotebookData {
    YiAggregData aggreg;
    YiImageList* images;
    PK_ID shownPage;
};

// The record of a note page: the child that gets the focus when the page is shown.
struct YiNotepageData {
    YiNodeboxData nodebox;
    PK_ID focusChild;
};
