// The window class's window side as its modules see each other: the module data they share,
// the modal chain of dialog boxes, focus, geometry reports and the menu bar. The window
// handler, the frame messages and the system menu live on the Win32 side
// (wsimsw/windows/iwindow.h).
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/iwindata.h"

// Module data of the window class.
inline PK_ID YiLastActiveWindow = 0;     // the top-level window activated last, 0 for none
inline uintptr_t YiCurrentMdiClient = 0; // the MDI client of the MDI frame activated last
inline uintptr_t YiWindowToTop = 0;      // brought to the top when the program is activated
inline PK_ID YiMdiChildLaidOut = 0;      // the maximized MDI child of a frame being laid out

// The modal chain: the dialog boxes shown modally, the last one current.
// Begins modality for a dialog box: the windows it covers are disabled.
void YiWindowBeginModal(PK_ID window);
// Ends modality for a dialog box: what it covered is enabled and activated again.
void YiWindowEndModal(PK_ID window);
// Around a message box: disables what a message box covers; the owner to use (the last active
// top-level window's native window, or 0).
uintptr_t YiWindowBeginModalBox();
void YiWindowEndModalBox();
// Every window of the chain owned by `window` is given that window's owner.
void YiWindowReownModal(uintptr_t window);
// The current modal window, 0 for none.
PK_ID YiModalCurrent();

// Gives the focus to the window's focus child, else its first child that takes the focus;
// nothing while the window is iconic.
void YiWindowSetFocus(void* object);
// Builds (true) or takes down (false) the menu bar of a window.
void YiWindowMenuBar(void* object, bool build);

// The replay of a window's recorded frame event, after the native side has acted on the
// frame; 0 for an event the group box takes.
struct YiTask;
int YiWindowReplay(YiTask* task);
