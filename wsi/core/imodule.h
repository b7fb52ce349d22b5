// The window-system halves of the top of an object tree: `module` and `dialog`, whose peer is
// the set of peers of their top-level objects, and the one setup object. A dialog also keeps
// an idle timer that deactivates it when no event came for its `.timeout`.
#pragma once

#include <cstdint>

#include "pk.h"
#include "wsi/itask.h"

int YiModuleHandler(YiTask* task);
intptr_t YiModuleInqval(void* object, uint32_t attribute, intptr_t arg);
// A timer expiry offered to the timer objects of a locked module (or dialog): 1 when one of
// them took it.
int YiModuleTimer(void* module, uintptr_t timer);
// Where the objects of a locked module (or dialog) take their cursor from (`.XCursor`): the
// setup object for a dialog; the module's parent, and for a module loaded for an import (its
// parent is its definition) the module that holds the definition; 0 for a top-level module.
PK_ID YiModuleCursorSource(void* module);

int YiDialogHandler(YiTask* task);

// Windows are sized the old way (the setup object's `opt_win31_sizing`).
inline bool YiWin31Sizing = false;

int YiSetupclassHandler(YiTask* task);
intptr_t YiSetupclassInqval(void* object, uint32_t attribute, intptr_t arg);

// Before every untimed wait: the idle timer of every shown, running dialog with a `.timeout`
// that has none running starts.
void YiDialogStartTimers();
// Every event on an object of `dialog` stops its idle timer (the next wait starts it again).
void YiDialogStopIdle(PK_ID dialog);
// At the window system's end: the peers of every dialog, the last first.
void YiDialogPeersDestroyAll();
