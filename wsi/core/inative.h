// What each side of the seam does to native windows for the portable request code: make,
// destroy, enable, repaint and place a peer, and put the subclass procedure on a control.
// Win32 calls the system (wsimsw/visual/iobject.cpp); the headless side hands out made-up handles
// and records what it was asked (wsiheadless/inative.cpp).
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

struct YiNativeOps {
    // Makes the peer of a create request: through WM_MDICREATE sent to the MDI client
    // `body->parent` when `mdi`, else as a window with control ID `controlId` (0: none). The
    // window, or 0 when none was made.
    uintptr_t (*create)(const YiCreateBody* body, bool mdi, uint16_t controlId);
    // Destroys a peer; an MDI child through WM_MDIDESTROY to its MDI client `mdiClient`.
    void (*destroy)(uintptr_t window, uintptr_t mdiClient);
    void (*enable)(uintptr_t window, bool on);
    void (*invalidate)(uintptr_t window); // repaint with the background erased
    // SetWindowPos.
    void (*place)(uintptr_t window, uintptr_t after, int x, int y, int cx, int cy, unsigned flags);
    // Puts the subclass procedure on a native control: its own procedure before.
    uintptr_t (*subclass)(uintptr_t window);
    // The program's instance handle.
    uintptr_t (*instance)();
    // Gives a control the three-dimensional look of the 3-D control library, when loaded.
    void (*look3d)(uintptr_t window);
    // The modifier byte of the keyboard now: Shift 0x14, Alt 0x01, Ctrl 0x02.
    uint8_t (*keyModifiers)();
    // Measures a peer: its rectangle (left, top, width, height) relative to the client area
    // of its parent, a top-level window's relative to the work area. False when it cannot be
    // measured.
    bool (*measure)(uintptr_t window, int32_t rect[4]);
    // Gives a peer the keyboard focus: false when it could not take it.
    bool (*focus)(uintptr_t window);
    // Shows (without activating) or hides a peer; the caller counts it as a self-move.
    void (*show)(uintptr_t window, bool on);
    // Sets or clears style bits of a peer.
    void (*style)(uintptr_t window, uint32_t bits, bool on);
    // Shows the right cursor again: the window under the mouse is asked for its cursor and
    // told the mouse moved.
    void (*refreshCursor)();
    // The system's sizes of the parts of a frame.
    void (*frameMetrics)(struct YiFrameMetrics* metrics);
    // Makes a top-level peer the active window.
    void (*activate)(uintptr_t window);
    // The owner of a top-level peer (0: none), and a new owner for it.
    uintptr_t (*owner)(uintptr_t window);
    void (*setOwner)(uintptr_t window, uintptr_t owner);
    // The object behind the focus window of this program, when that window is `within` or
    // inside it (0: anywhere); 0 when there is none.
    PK_ID (*focusObject)(uintptr_t within);
    // A screen point in the client coordinates of a window: false when there is no window.
    bool (*toClient)(uintptr_t window, int32_t point[2]);
    // The room for top-level windows: the work area, else the screen (width, height).
    void (*workArea)(int32_t size[2]);
};
const YiNativeOps& YiNative();

// Each side's window-system class slots: applied to the class records before the classes
// inherit their slots.
struct YiClassSlots {
    struct YClassRecord* cls;
    int (*handler)(YiTask* task);
    intptr_t (*filter)(void* object, YiFilterArgs* args);
    intptr_t (*inqval)(void* object, uint32_t attribute, intptr_t arg);
};
