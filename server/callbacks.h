// What the mapping layer uses of the driver's bound callbacks and input gating: binding the
// callback table to a dialog, the focus the window hooks saw, and the windows attached to
// the turn.
#pragma once

#include "pk.h"

// Binds the server's callback table to dialog ("Missing callback functions" when refused).
void bind_callbacks(PK_ID dialog);
// The focus object the window hooks saved when it lies at or below object, else 0.
PK_ID focus_object_check(PK_ID object);
// Enters (value not 0) or removes the object's window among those attached to the turn:
// 1, or 0 when no memory is left.
int attached_window_set(PK_ID object, int value);
