// Requests to the window-system halves of the classes. Every entry point of the seam builds
// one YiTask and hands it to the object's class handler, which does what it knows and passes
// the rest to its parent class's handler, up to `thing`, which only reports.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "wsi/imonitor.h"

struct YParseEventRecord;
struct YWsiUpdate;

// Request codes.
enum : uint16_t {
    YIT_CREATE = 1,
    YIT_ATTACH,
    YIT_UNMAP,
    YIT_DESTROY,
    YIT_SETVAL,
    YIT_GETVAL,
    YIT_GEOMETRY,
    YIT_MOVED,
    YIT_NOTIFY,
    YIT_REPLAY,
    YIT_ACCEL,
    YIT_RESCHANGED,
    YIT_QUERYBOX,
    YIT_SETTOOLKITDATA,
    YIT_GETTOOLKITDATA,
};

// Create flags (the request's flags).
enum : uint32_t {
    YICF_ENTRY = 0x1,       // the request came through an outer entry point
    YICF_MDICHILD = 0x2,    // made through the MDI client of the parent window
    YICF_DEFAULTPOS = 0x4,  // x and y are the system's default position
    YICF_HIDDEN = 0x8,      // made without WS_VISIBLE
    YICF_KEEPZORDER = 0x10, // the z-order is left alone
    YICF_NOATTACH = 0x20,   // no attach step
    YICF_NOCLIPCHILD = 0x40,
    YICF_3DLOOK = 0x80,         // three-dimensional look
    YICF_KEEPSENSITIVE = 0x200, // unmap leaves the really-sensitive flag
};

// Setval result flags (the request's flags after the handler).
enum : uint32_t {
    YISF_RELAYOUT = 0x40000,     // an aggregate lays its children out again
    YISF_PARENTLAYOUT = 0x80000, // recompute from the parent's layout
    YISF_SIZE = 0x100000,        // the size changed
    YISF_FRAME = 0x400000,       // the frame changed
    YISF_GEOMETRY = 0x5C0000,
    YISF_DESTROYONLY = 0x800000, // with YISF_RECREATE: destroy, do not make again
    YISF_RECREATE = 0x1000000,   // the peer must be destroyed and made again
};

// Flags of a moved request.
enum : uint32_t {
    YIMF_ATTRS = 0x4000000,  // the move becomes the object's position attributes
    YIMF_EDITED = 0x8000000, // an edited peer in edit mode
};

// SetWindowPos flags the layer uses.
enum : uint16_t {
    YI_SWP_NOSIZE = 0x1,
    YI_SWP_NOMOVE = 0x2,
    YI_SWP_NOZORDER = 0x4,
    YI_SWP_NOACTIVATE = 0x10,
    YI_SWP_FRAMECHANGED = 0x20,
    YI_SWP_NOCOPYBITS = 0x100,
    YI_SWP_CLEARED = 0x117, // a geometry that moves, sizes and raises nothing
};

// Where and how big a peer is, in pixels relative to the parent's client area, with the
// units of the layout it came from.
struct YiGeometry {
    int16_t unitX, unitY;         // position units
    int16_t sizeUnitX, sizeUnitY; // size units
    int32_t parentWidth, parentHeight;
    int32_t x, y, cx, cy;
    uint16_t swpFlags;
};
// The geometry that changes nothing.
constexpr YiGeometry YiGeometryCleared() {
    return YiGeometry{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, YI_SWP_CLEARED};
}

// What a native window is made with; shaped like the system's MDI create block, whose last
// field reaches the new window's first message.
struct YiCreateBlock {
    const char* className;
    const char* title;
    uintptr_t instance;
    int32_t x, y, cx, cy;
    uint32_t style;
    uintptr_t param; // the WSI id
};

// Body of create and attach.
struct YiCreateBody {
    YiGeometry geometry;
    uintptr_t window; // the new peer
    uintptr_t predecessor;
    uintptr_t parent;
    uint32_t exStyle;
    uint32_t removeStyle; // style bits taken away after the class chose its style
    YiCreateBlock block;
    uintptr_t classWords[3]; // a nodebox: its client window's class name, parameter, style
};

// Window styles the layer sets itself.
enum : uint32_t {
    YI_WS_CHILD = 0x40000000,
    YI_WS_CLIPSIBLINGS = 0x04000000,
    YI_WS_VISIBLE = 0x10000000,
    YI_WS_DISABLED = 0x08000000,
};
constexpr int32_t YI_CW_USEDEFAULT = static_cast<int32_t>(0x80000000u);

// A request. Each code reads and fills its own part; the others stay as they are.
struct YiTask {
    uint16_t code;
    void* object;        // locked
    uint32_t flags;      // create flags, geometry flags, setval result flags
    YiCreateBody create; // create, attach
    YiGeometry geometry; // geometry, moved
    // setval
    YWsiUpdate* updates;
    int count;
    // getval, toolkit data
    uint32_t attribute;
    uint32_t index;
    YValue value;
    uintptr_t datum; // toolkit data: stored or answered
    uint32_t options;
    // moved: the message and the control's previous window procedure
    YiMsg* msg;
    uintptr_t prevProc;
    // notify
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    intptr_t result;
    YParseEventRecord* record; // replay: the replayed event
    uint32_t key;              // accel, with `msg`
    uintptr_t window;          // querybox: the window to show over, 0 for none
};

// Arguments of a class's window-message filter.
struct YiFilterArgs {
    YiMsg* msg;
    uintptr_t prevProc; // the control's own window procedure
    uint32_t flags;
};
constexpr uint32_t YIFA_SUBCLASSED = 0x20000000; // a message of a subclassed native control

// Sends a request to the object's class handler.
int YiSend(YiTask* task);
// Sends a request to a given class handler.
int YiSendTo(int (*handler)(YiTask*), YiTask* task);
// A request for `object`, everything else cleared.
YiTask YiTaskFor(uint16_t code, void* object, uint32_t flags);
