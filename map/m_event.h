// The emulated focus: which object holds or is due to receive the focus, giving it, and the
// searches for a focusable object.
#pragma once

#include "pk.h"

void focus_remember(PK_ID object);
// Gives the focus back to the remembered object when it lies inside window.
int focus_restore(PK_ID window);
// The emulated write of `focus` (value must be a boolean).
int obj_set_focus(PK_ID object, const PK_Value* value);
// The emulated read of `focus` (a boolean value).
int obj_has_focus(PK_ID object, PK_Value* out);
// The object that holds the focus in the object's window.
int obj_get_focusobj(PK_ID object, PK_ID* out);
// The next focusable object after object in its group box or window (0 for none).
int obj_next_focusable(PK_ID object, PK_ID* out);
// The first sensitive, navigable descendant of container (0 for none).
int obj_find_child(PK_ID container, PK_ID* out);
