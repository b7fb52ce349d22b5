// Helpers shared by the modules of member definitions.
#pragma once

#include <cstdint>

#include "object/dispatch.h"
#include "object/userdata.h"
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

} // namespace yuser
