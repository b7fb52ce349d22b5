// Helpers shared by the typed assignment modules.
#pragma once

#include "object/core/class.h"
#include "pk.h"

namespace yassign {

constexpr const char* kModule = "object/assign";

// A live object of the class (seen through links), or a link object whatever it stands for.
bool isClassOrLink(PK_ID id, const YClassRecord* cls);

// Resolves a pending label path of the owner and drops the path; 0 when it does not resolve.
PK_ID resolvePath(PK_ID owner, uint32_t handle);

// Stores an identifier into a reference slot: the owner's reference to it is taken before
// the reference to the old one goes.
void storeRef(PK_ID* slot, PK_ID id, PK_ID owner);

// Makes an unnamed object of the class in the owner's module that the owner holds one
// reference to; `name` goes to the class's create as the create arguments' text.
PK_ID newUnnamed(YClassRecord* cls, PK_ID owner, const char* name);

} // namespace yassign
