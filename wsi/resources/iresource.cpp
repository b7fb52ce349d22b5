// The resource object behind a resource slot (see iresource.h).
#include "wsi/resources/iresource.h"

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/thing.h"
#include "object/core/types.h"

PK_ID YiResourceId(PK_ID id) {
    // 0 and dead IDs come back unchanged; only live IDs are passed to YLinkTarget.
    if (!id || !YObjectIsLive(id)) return id;
    return YLinkTarget(id);
}

YObjectLockGuard YiResourceLock(PK_ID id) {
    return YObjectLockGuard::ifLive(YiResourceId(id));
}

void YiResourceTellDialog(void* object) {
    // The dialog is found by asking the object's class for YA_dialog. A result of 0 means no one
    // is told.
    const auto dialog = static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_dialog, 0));
    if (dialog) YObjectRefChanged(dialog, YHeader(object)->id);
}
