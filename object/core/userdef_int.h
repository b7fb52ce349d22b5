// Helpers shared by the modules of member definitions.
#pragma once

#include <cstdint>

#include "object/core/dispatch.h"
#include "object/core/userdata.h"
#include "pk.h"

namespace yuser {

// Replaces the storage of a member by fresh storage of a form (indexed with `count`
// unset elements, an empty shadow, or a keyed table of `keyType`); the extras stay. 0
// after AllocFail, the member unchanged.
int reshape(PK_ID owner, YUserAttrEntry* e, uint32_t shape, PK_Type keyType, uint16_t count);
// Takes the shadow settings of a model's member (relative flag, object, index, attribute).
int copyShadow(PK_ID owner, YUserAttrEntry* e, YUserAttrEntry* from, PK_ID model);
// Get and set of `.shadowobject`, `.shadowattr`, `.shadowindex`, `.shadowinstance`.
int shadowMeta(YMessage* msg);
// Get and set of `.size`, `.repos_id`, `.convformat`; get of `.itemcount`, `.index` and
// `.real_shadowobject`: 1 handled, 0 failed, -1 not for this class.
int extraMeta(YMessage* msg);
// The extras block of a member, made when it has none; null after AllocFail.
YUserAttrExtras* extrasOf(YUserAttrEntry* e);
// Removes the member at a position of the object's own array with its letter of the item
// order (a local copy has none), its values and its label; the array shrinks when it
// holds many free entries.
void removeEntry(void* object, int at);
// Removes the members that a failed definition appended after the first `before` ones (a
// new member or a local copy), so that the object stays as it was.
void dropNew(void* object, int before);

} // namespace yuser
