// What the modules of the item list share: storage, references and queued updates.
#pragma once

#include "object/visual/popitems.h"

namespace ypop {

// Queues an update of the window-system half unless the message is a load's.
void queue(YMessage* msg, PK_Attribute attribute, int i = 0);
// Moves a counted text reference.
void setRef(PK_ID* slot, PK_ID id, PK_ID owner);
// Drops an item's text and releases its userdata; its follow bits cleared.
void releaseItem(PK_ID owner, YPoptextItem* item);
// Storage for n items: false after the failure (nothing changed).
bool reserve(const YPoptextList& l, unsigned n);
// Storage cut to n items (freed at 0).
void fitStorage(const YPoptextList& l, unsigned n);
// A stored userdata as read: a link as the object behind it (its import connected first
// when needed), with that object's datatype.
YValue userdataOut(const YTypedSlot& slot);
// A new active item: stored and, unless quiet, queued and shown.
void setActive(YMessage* msg, const YPoptextOps& ops, unsigned a, bool quiet);

} // namespace ypop
