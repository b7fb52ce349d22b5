// Callback functions that objects name (see callback.h); the function class answers
// `.SetupEvent` for them (object/decl/funcevent.cpp).
#include "object/core/callback.h"

#include "object/core/slot.h"
#include "object/core/types.h"

PK_ID YFunctionBehind(PK_ID stored) {
    if (stored && YObjectIsLive(stored) && YObjectDatatype(stored) == DT_link)
        return static_cast<PK_ID>(YObjectQuery(stored, YA_link, 0));
    return stored;
}
