// Inside the `resrc` class: the part accessor and its attribute handlers.
#pragma once

#include "file/error.h"
#include "object/core/resrc.h"

namespace yresrc {
inline constexpr const char* kModule = "object/resrc";

inline YResrcPart* part(void* object) {
    return &static_cast<YResrcObject*>(object)->resrc;
}
} // namespace yresrc

// `.parent`, `.label` and `.self` of a resource: 1 done, 0 failed, -1 not handled here.
int YResrcSetAttr(YMessage* msg);
int YResrcGetAttr(YMessage* msg);
