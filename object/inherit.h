// Models and instances: what the dispatch layer asks of the inheritance of attribute values.
#pragma once

#include <cstdint>

#include "pk.h"

// Flags of an object's inherit part.
enum : uint32_t {
    YIF_DEFINED = 0x1,    // a default object that has been defined
    YIF_HIERMODEL = 0x4,  // its children are built from its model's
    YIF_LABELXMOD = 0x80, // its label was taken over from an exported model in another module
};

// Defines a default object under a name; 0 on failure.
int YInheritDefine(PK_ID id, const char* name);
// The inherit flags of an object of an instance-capable class (0 for others).
uint32_t YInheritFlags(PK_ID id);
// Gives a new instance-capable object without a model its order of user attributes.
void YUserAttrInitOrder(PK_ID id);
