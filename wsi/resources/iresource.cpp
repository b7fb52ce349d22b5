// The resource object behind a resource slot (see iresource.h).
#include "wsi/resources/iresource.h"

#include "object/core/class.h"
#include "object/core/link.h"
#include "object/core/types.h"

PK_ID YiResourceId(PK_ID id) {
    if (!id || !YObjectIsLive(id)) return id;
    return YLinkTarget(id);
}

YObjectLockGuard YiResourceLock(PK_ID id) {
    return YObjectLockGuard::ifLive(YiResourceId(id));
}
