// The resource object (colour, font, cursor, tile, accelerator ...) that a visible object's
// slot names, as the window system uses it. A slot may hold a link to a resource of an
// imported module: using it connects the import first, and the window system takes the
// object behind the link. Once the import is connected, the rebinding of its links puts the
// real object into the slot itself.
#pragma once

#include "object/core/slot.h"
#include "pk.h"

// The object a resource slot names: the ID itself, or for a link the object behind it (its
// import connected first); 0 when the link's import cannot be connected.
PK_ID YiResourceId(PK_ID id);
// That object locked; empty for 0, a dead ID or a link that stays unconnected.
YObjectLockGuard YiResourceLock(PK_ID id);
// Tells the objects of a resource's dialog that it changed, so that they take it again.
void YiResourceTellDialog(void* object);
