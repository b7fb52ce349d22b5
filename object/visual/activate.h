// YM_ACTIVATE of the visible classes: after a module's imports are bound, each
// child of an object finds its model again. With the message's mode word set a child goes
// with its own model, whose instance list takes it back when the model lies in another
// module; otherwise the message names a partner object, and each child is paired with the
// partner's child at the same place, which becomes its model.
#pragma once

#include <vector>

#include "pk.h"

struct YMessage;

// Activates the children of the message's object that belong to its module. `theirs` holds
// the partner's children (empty in the own-model mode or without a partner of the object's
// class); children beyond them are activated alone.
void YActivateChildren(const std::vector<PK_ID>& children, const std::vector<PK_ID>& theirs,
                       const YMessage* msg);
// The partner that YM_ACTIVATE names, when it is of the class of the message's object; else 0.
PK_ID YActivatePartner(const YMessage* msg);
